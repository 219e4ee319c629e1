// The game's files kept in the browser, so that it starts with no network
// after the first visit. packaging/web/make-service-worker writes sw.js:
// this code after two lines naming one build whole, VERSION (the game's
// version and a digest of every file) and FILES (each file of the site with
// its SHA-256, as a fetch's integrity).
//
// A new build is fetched in the background into a cache of its own and
// waits until no page of the old one is open: it then takes over whole and
// the old cache is removed, so a page never mixes files of two builds.
/* global VERSION, FILES */

// Several copies of the site may share a host (an address): each keeps its
// caches under its own folder's name.
const kPrefix = "mofron " + self.registration.scope + " ";
const kCache = kPrefix + VERSION;

function url(name) {
  return new URL(name, self.location.href).href;
}

// A file of this build from the network, only as the build has it: a file
// changed on the host meanwhile fails the fetch (and so the install, which
// the browser tries again later).
async function fetchChecked(name) {
  const response = await fetch(new Request(url(name), { cache: "no-cache", integrity: FILES[name] }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  return response;
}

async function storeAll() {
  const cache = await caches.open(kCache);
  try {
    await Promise.all(Object.keys(FILES).map(async (name) => cache.put(url(name), await fetchChecked(name))));
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
}

async function removeOldCaches() {
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n)));
}

self.addEventListener("install", (event) => event.waitUntil(storeAll()));

self.addEventListener("activate", (event) => {
  // Claiming matters at the first visit (its page then plays on from the
  // cache); later a new build activates only once no old page is left.
  event.waitUntil(removeOldCaches().then(() => self.clients.claim()));
});

self.addEventListener("message", (event) => {
  // A page that holds the game and starts before a waiting build.
  if (event.data === "take-over") self.skipWaiting();
  else if (event.data === "version" && event.ports[0]) event.ports[0].postMessage(VERSION);
});

// The site's file a request names, or null for anything else.
function fileOf(request) {
  const address = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (address.origin !== scope.origin || !address.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(address.pathname.slice(scope.pathname.length)) || "index.html";
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

// The cached file; where the browser evicted it, fetched again and kept
// when it is still this build's. Else the host has a newer build, which the
// browser's next look at sw.js installs: meanwhile the page gets the host's
// file as it is, since this build can no longer be had whole.
async function cached(name) {
  const cache = await caches.open(kCache);
  const kept = await cache.match(url(name));
  if (kept) return kept;
  try {
    const response = await fetchChecked(name);
    await cache.put(url(name), response.clone());
    return response;
  } catch (error) {
    return fetch(url(name));
  }
}

// What a media element's "Range: bytes=A-B" asks for, cut from the whole.
async function part(whole, range) {
  const body = await whole.blob();
  const size = body.size;
  const asked = /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  let first = -1;
  let last = size - 1;
  if (asked && asked[1] !== "") {
    first = Number(asked[1]);
    if (asked[2] !== "") last = Math.min(Number(asked[2]), size - 1);
  } else if (asked && asked[2] !== "") {
    first = Math.max(0, size - Number(asked[2]));
  }
  if (first < 0 || first > last) {
    return new Response(null, { status: 416, headers: { "Content-Range": `bytes */${size}` } });
  }
  return new Response(body.slice(first, last + 1), {
    status: 206,
    headers: {
      "Content-Type": whole.headers.get("Content-Type") || "application/octet-stream",
      "Content-Range": `bytes ${first}-${last}/${size}`,
      "Content-Length": String(last - first + 1),
    },
  });
}

// After an eviction the cache fills again: each file a page asks for at
// once, the rest whenever a page of the game opens.
async function refill() {
  const cache = await caches.open(kCache);
  const kept = new Set((await cache.keys()).map((request) => request.url));
  const missing = Object.keys(FILES).filter((name) => !kept.has(url(name)));
  await Promise.all(missing.map((name) => fetchChecked(name).then(
    (response) => cache.put(url(name), response), () => {})));
}

async function answer(request, name) {
  const whole = await cached(name);
  const range = request.headers.get("Range");
  return range && whole.status === 200 ? part(whole, range) : whole;
}

self.addEventListener("fetch", (event) => {
  const name = event.request.method === "GET" ? fileOf(event.request) : null;
  if (!name) return;
  event.respondWith(answer(event.request, name));
  if (event.request.mode === "navigate") event.waitUntil(refill());
});
