// The page as an app: its files kept for play without a network (sw.js),
// its storage asked to be kept, and one game at a time in a browser. A
// second tab or window of the game says that the game is open already,
// offers to bring that one to the front, and starts its own game once the
// first one is closed, so two games never write over each other's best
// score. The program itself is started here (fit.js's startProgram).
"use strict";
(function () {
  const kNotice = "このゲームは ほかの タブで ひらいて います。\n" +
    "The game is already open in another tab or window.";
  const kFrontButton = "そちらへ / Show it";
  // Per copy of the site: one host may serve several.
  const kName = "mofron " + new URL(".", location.href).pathname;

  const workers = navigator.serviceWorker; // none outside a secure context
  const startedUnder = workers ? workers.controller : null;
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(kName) : null;
  const status = document.getElementById("status");
  const forever = new Promise(() => {});
  const app = (window.mofronApp = {
    // "starting", then "playing", "waiting" (another page plays) or
    // "taking-over" (a new build, before this page starts again).
    state: "starting",
    persisted: null,
    frontAsked: 0,
    // The build the page's files came from, as the service worker names it.
    build() {
      const worker = workers && workers.controller;
      if (!worker) return Promise.resolve(null);
      return new Promise((resolve) => {
        const reply = new MessageChannel();
        reply.port1.onmessage = (event) => resolve(event.data);
        worker.postMessage("version", [reply.port2]);
      });
    },
  });

  // A page whose files a newer build took over since it loaded would mix
  // old and new files: it starts again instead.
  let newBuild = false;
  let reloading = false;
  if (workers) {
    workers.addEventListener("controllerchange", () => {
      if (startedUnder) newBuild = true;
      if (app.state === "taking-over") {
        reloading = true;
        location.reload();
      }
    });
  }

  // At each start a new build, if the site has one, is fetched in the
  // background (the browser also looks now and then).
  function register() {
    if (!workers) return; // played online only
    workers
      .register("sw.js", { updateViaCache: "none" })
      .then((registration) => startedUnder && registration.update())
      .catch(() => {}); // offline, or no worker on this host
  }

  async function keepStorage() {
    try {
      app.persisted = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (error) {
      app.persisted = false; // no Storage API: the browser keeps what it likes
    }
  }

  // A whole new build fetched on an earlier visit waits while an old page
  // is open. This page holds the game and nothing of it runs yet: the new
  // build takes over now and the page starts again from it.
  async function newBuildWaiting() {
    if (!startedUnder) return false;
    const registration = await workers.getRegistration().catch(() => null);
    if (!registration || !registration.waiting) return false;
    app.state = "taking-over";
    registration.waiting.postMessage("take-over");
    return true;
  }

  async function play() {
    if (await newBuildWaiting()) {
      // Should the new build not take over, the old one plays.
      await new Promise((resolve) => setTimeout(resolve, 5000));
      if (reloading) return;
    }
    app.state = "playing";
    keepStorage();
    if (channel) {
      channel.onmessage = (event) => {
        if (event.data !== "front") return;
        ++app.frontAsked;
        window.focus(); // where the browser lets a page come forward
      };
    }
    if (window.mofronPage.canPlay) window.mofronPage.startProgram();
  }

  let loading = [];
  function showNotice() {
    app.state = "waiting";
    loading = [...status.childNodes];
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = kFrontButton;
    button.addEventListener("click", () => channel && channel.postMessage("front"));
    status.replaceChildren(document.createTextNode(kNotice), button);
    status.classList.add("status-notice");
    status.hidden = false;
  }

  function hideNotice() {
    status.replaceChildren(...loading);
    status.classList.remove("status-notice");
  }

  // The game is held for as long as the page is open. Without Web Locks
  // (browsers before 2022, or site data blocked) each page plays.
  function claimGame() {
    const playAnyway = () => app.state === "starting" && play();
    if (!navigator.locks) {
      playAnyway();
      return;
    }
    navigator.locks.request(kName, { ifAvailable: true }, (lock) => {
      if (lock) {
        play();
        return forever;
      }
      showNotice();
      navigator.locks.request(kName, () => {
        if (newBuild) {
          location.reload();
          return null;
        }
        hideNotice();
        play();
        return forever;
      });
      return null;
    }).catch(playAnyway);
  }

  register();
  claimGame();
})();
