#!/usr/bin/python3
"""The web game as an app, in a real Chromium: offline after the first
visit, a new build taking over whole, installable, one game per browser
across tabs, storage evicted, and no request leaving the page's origin.
    tests/web/test_app.py SITE_DIR LINUX_BUILD_DIR [unittest arguments]
SITE_DIR is build-web/site (with its sw.js); LINUX_BUILD_DIR holds the
pictures and sounds the game was built with."""
import base64
import hashlib
import json
import re
import shutil
import socket
import struct
import subprocess
import sys
import time
import unittest
from pathlib import Path

SITE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 2 else None
BUILD = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 and SITE else None


# test_browser reads arguments of its own when imported.
unittest_arguments, sys.argv[1:] = sys.argv[1:], []
import test_browser  # noqa: E402
sys.argv[1:] = unittest_arguments
import webtest  # noqa: E402
from test_browser import MISS, GamePage  # noqa: E402
from webtest import Browser, PulseServer, Recorder, SiteServer  # noqa: E402

MAKE_WORKER = webtest.SOURCE / "packaging" / "web" / "make-service-worker"
# Every breach of the page's Content-Security-Policy, kept for the test.
CSP_LOG = """
window.__violations = [];
document.addEventListener('securitypolicyviolation',
  (e) => window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));"""
# Waits until the service worker controls the page and holds the number of
# files given (for at most 20 s); answers its build's name and cache.
CACHED = """
const [wanted, done] = arguments;
const pause = () => new Promise((r) => setTimeout(r, 50));
(async () => {
  await navigator.serviceWorker.ready;
  while (!navigator.serviceWorker.controller) await pause();
  const build = await window.mofronApp.build();
  const until = performance.now() + 20000;
  for (;;) {
    const names = await caches.keys();
    const cache = names.find((n) => n.endsWith(' ' + build));
    const files = cache ? (await (await caches.open(cache)).keys()).length : 0;
    if (files >= wanted || performance.now() > until) return { build, names, files };
    await pause();
  }
})().then(done, (e) => done({ error: String(e) }));"""
# SHA-256 of every file in every cache of the origin, by cache|URL.
CACHE_DIGESTS = """
const done = arguments[arguments.length - 1];
(async () => {
  const found = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
      found[name + '|' + request.url] = btoa(String.fromCharCode(...digest));
    }
  }
  return found;
})().then(done, (e) => done({ error: String(e) }));"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def site_files(site):
    return {p.relative_to(site).as_posix(): p for p in sorted(site.rglob("*"))
            if p.is_file() and p.name != "sw.js"}


def png_size(path):
    data = Path(path).read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is no PNG")
    return struct.unpack(">II", data[16:24])


class AppTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work_context = webtest.work_folder("app")
        cls.work = cls.work_context.__enter__()
        cls.pulse = cls.recorder = None
        try:
            cls.pulse = PulseServer(cls.work / "pulse")
            cls.recorder = Recorder(cls.pulse)
        except Exception:
            cls.tearDownClass()
            raise
        cls.refs = test_browser.game_references(BUILD)

    @classmethod
    def tearDownClass(cls):
        for part in (cls.recorder, cls.pulse):
            if part:
                part.stop()
        cls.work_context.__exit__(None, None, None)

    # --- helpers
    def serve(self, site, port=0):
        server = SiteServer(site, port)
        self.addCleanup(server.stop)
        return server

    def browser(self, name, **options):
        browser = Browser(self.work / name, env=self.pulse.env, **options)
        self.addCleanup(browser.stop)
        browser.driver.set_script_timeout(60)
        return browser

    def open_game(self, browser, url):
        page = GamePage(browser, self.refs, url)
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=CSP_LOG)
        page.load()
        return page

    def cached(self, browser):
        wanted = len(site_files(SITE))
        state = browser.driver.execute_async_script(CACHED, wanted)
        self.assertNotIn("error", state)
        self.assertEqual(state["files"], wanted, state)
        return state

    def play_a_game_heard(self, page):
        """Presses start (its jingle heard), finds the first difference,
        then misses to the result, whose best score (1) is written."""
        time.sleep(0.5)
        mark = len(page.seen())
        pressed = time.time()
        page.press((200, 150), finger=False)
        pair, _ = page.next_pair(mark)
        time.sleep(1.5)  # the jingle's end
        self.check_heard(pressed, BUILD / "game" / "dat" / "start.wav")
        _, (x, y, w, h) = webtest.difference_cell(BUILD / "game" / "cg", pair)
        self.assertEqual(page.answer((x + w // 2, y + h // 2))[0], "great")
        misses, _ = test_browser.BrowserGameTest.play_misses_to_the_end(self, page)
        self.assertGreaterEqual(misses, 5)
        lines = page.score_lines()
        self.assertIsInstance(lines, list, lines)
        self.assertEqual(lines[1], "1", lines)

    def check_heard(self, pressed, jingle):
        """The jingle heard whole after the press (the press's click first)."""
        heard = webtest.heard_whole_at(self.recorder, pressed, test_browser.wave_peaks(jingle),
                                       webtest.RATE // 100)
        self.assertIsNotNone(heard, "the start jingle was not heard whole")

    # --- the tests
    def test_offline_after_the_first_visit_a_whole_game_heard_all_from_its_own_origin(self):
        server = self.serve(SITE)
        origin = server.url.rstrip("/")
        browser = self.browser("offline", network_log=True)
        page = self.open_game(browser, server.url)
        state = self.cached(browser)
        self.assertEqual(len([n for n in state["names"] if n.startswith("mofron ")]), 1, state)

        server.stop()
        # The tunes come from the cache too, in the parts a player asks for;
        # the game then plays without them, so that its jingle is heard alone.
        self.assertEqual(browser.driver.execute_async_script("""
            fetch('music/mofro.mp3', { headers: { Range: 'bytes=100-199' } })
              .then(async (r) => [r.status, r.headers.get('Content-Range').split('/')[0],
                                  (await r.arrayBuffer()).byteLength])
              .then(arguments[0], (e) => arguments[0](String(e)));"""),
            [206, "bytes 100-199", 100])
        browser.cdp("Network.setBlockedURLs", urls=["*/music/*"])
        page.reload()
        self.assertEqual(page.now(), "title")
        self.assertEqual(browser.driver.execute_async_script(
            "window.mofronApp.build().then(arguments[0])"), state["build"])
        self.play_a_game_heard(page)

        # What the game's pages asked for (the browser's own start page
        # aside), on both visits.
        requests = [url for document, url in browser.network_log() if document.startswith(origin)]
        self.assertGreater(len(requests), 20)
        foreign = [u for u in requests
                   if not (u.startswith(origin + "/") or u.startswith(f"blob:{origin}/"))]
        self.assertEqual(foreign, [])
        self.assertEqual(browser.js("return [document.cookie, window.__violations]"), ["", []])
        # The policy holds: a request elsewhere is refused in the page.
        browser.js("fetch('http://localhost:9/').catch(() => {})")
        browser.wait_for("return window.__violations.length > 0", 5, what="the policy's refusal")
        self.assertRegex(browser.js("return window.__violations[0]"), r"^connect-src")

    def test_a_new_build_takes_over_whole_after_one_restart(self):
        new = self.work / "new-site"
        shutil.copytree(SITE, new)
        program = (new / "mofron.js").read_text(encoding="utf-8")
        version = re.compile(r"""(window\.mofron\.version\s*=\s*["'])([^"']+)""")
        found = version.search(program)
        self.assertIsNotNone(found, "no version in mofron.js")
        old_version = found.group(2)
        (new / "mofron.js").write_text(version.sub(r"\g<1>9.9.9", program, count=1),
                                       encoding="utf-8")
        page_html = (new / "index.html").read_text(encoding="utf-8")
        (new / "index.html").write_text(page_html.replace("<head>", "<head><!-- new build -->"),
                                        encoding="utf-8")
        new_build = subprocess.run([str(MAKE_WORKER), str(new), "9.9.9"], check=True,
                                   capture_output=True, text=True).stdout.strip()
        self.assertRegex(new_build, r"^9\.9\.9\+[0-9a-f]{12}$")

        port = free_port()
        server = self.serve(SITE, port)
        browser = self.browser("update")
        self.open_game(browser, server.url)
        old_build = self.cached(browser)["build"]
        server.stop()
        server = self.serve(new, port)
        # The next visit still plays the old build whole, and fetches the new
        # one meanwhile (with no watcher of the picture, which would slow it).
        browser.driver.refresh()
        browser.wait_ready()
        self.assertEqual(browser.js("return [window.mofron.version, "
                                    "document.head.innerHTML.includes('new build')]"),
                         [old_version, False])
        waiting = """navigator.serviceWorker.getRegistration()
                       .then((r) => arguments[0](!!(r && r.waiting)))"""
        deadline = time.monotonic() + 30
        while not browser.driver.execute_async_script(waiting):
            self.assertLess(time.monotonic(), deadline, "the new build was not fetched")
            time.sleep(0.2)
        browser.stop()

        browser = self.browser("update")
        self.open_game(browser, server.url)
        self.assertEqual(browser.js("return [window.mofron.version, "
                                    "document.head.innerHTML.includes('new build')]"),
                         ["9.9.9", True])
        self.assertEqual(self.cached(browser)["build"], new_build)
        self.assertNotEqual(new_build, old_build)
        digests = browser.driver.execute_async_script(CACHE_DIGESTS)
        self.assertNotIn("error", digests)
        cache = next(iter(digests)).split("|")[0]
        expected = {f"{cache}|{server.url}{name}":
                    base64.b64encode(hashlib.sha256(path.read_bytes()).digest()).decode()
                    for name, path in site_files(new).items()}
        self.assertTrue(cache.endswith(" " + new_build), cache)
        self.assertEqual(digests, expected, "the only cache holds the new build's files")

    def test_installable_with_every_icon_named(self):
        server = self.serve(SITE)
        browser = self.browser("install")
        self.open_game(browser, server.url)
        self.cached(browser)
        self.assertEqual(browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = browser.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors"), [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["lang"], data["display"], data["orientation"]),
                         ("モフロンちゃんのさがしっこ？", "ja", "fullscreen", "landscape"))
        self.assertEqual((data["start_url"], data["scope"]), ("./", "./"))
        purposes = set()
        for icon in data["icons"]:
            with self.subTest(icon=icon["src"]):
                width, height = png_size(SITE / icon["src"])
                self.assertEqual(f"{width}x{height}", icon["sizes"])
                purposes.add((icon["purpose"], width))
        self.assertEqual(purposes, {(p, s) for p in ("any", "maskable") for s in (192, 512)})
        ios = browser.js("""
            const meta = (n) => (document.querySelector(`meta[name="${n}"]`) || {}).content;
            const touch = document.querySelector('link[rel="apple-touch-icon"]');
            return [meta('apple-mobile-web-app-capable'), meta('apple-mobile-web-app-title'),
                    touch && touch.getAttribute('href')];""")
        self.assertEqual(ios[:2], ["yes", data["short_name"]])
        self.assertEqual(png_size(SITE / ios[2]), (180, 180))

    def test_two_tabs_one_game(self):
        server = self.serve(SITE)
        browser = self.browser("tabs")
        first = self.open_game(browser, server.url)
        driver = browser.driver
        first_tab = driver.current_window_handle
        time.sleep(0.5)
        mark = len(first.seen())
        first.press((200, 150), finger=False)
        first.next_pair(mark)

        driver.switch_to.new_window("tab")
        second_tab = driver.current_window_handle
        driver.get(server.url)
        notice = browser.wait_for("""
            return window.mofronApp && window.mofronApp.state === 'waiting' &&
                   document.getElementById('status').textContent;""", 10, what="the notice")
        self.assertRegex(notice, r"ほかの タブ")
        self.assertFalse(browser.js("return !!document.querySelector('script[src=\"mofron.js\"]')"))
        driver.find_element("css selector", "#status button").click()

        driver.switch_to.window(first_tab)
        browser.cdp("Page.bringToFront")
        browser.wait_for("return window.mofronApp.frontAsked === 1", 5, what="the call to the front")
        # The first plays on.
        answer, _ = first.answer(MISS)
        self.assertEqual(answer, "cry")

        driver.close()
        driver.switch_to.window(second_tab)
        browser.cdp("Page.bringToFront")
        browser.wait_ready(30)
        self.assertEqual(browser.js("return window.mofronApp.state"), "playing")

    def test_evicted_storage_starts_afresh(self):
        server = self.serve(SITE)
        browser = self.browser("evicted")
        page = self.open_game(browser, server.url)
        self.cached(browser)
        browser.wait_for("return window.mofronApp.persisted !== null", 5, what="the storage's answer")
        self.assertIsInstance(browser.js("return window.mofronApp.persisted"), bool)
        # A best score kept (the shipped file as the player's), then the
        # browser evicts the origin's storage.
        browser.js("window.mofron.FS.writeFile(window.mofron.scoreFile, arguments[0])",
                   "\r\n7\r\n0\r\n7\r\n2\r\n")
        time.sleep(0.5)  # written back to the browser's storage
        page.reload()
        self.assertEqual(page.score_lines()[1], "7", "the best score kept")
        browser.cdp("Storage.clearDataForOrigin", origin=server.url.rstrip("/"),
                    storageTypes="indexeddb,cache_storage")
        page.reload()
        self.assertEqual(page.now(), "title")
        self.assertIsNone(page.dialog())
        lines = page.score_lines()
        self.assertTrue(isinstance(lines, str) or lines[1] == "0", lines)
        self.assertEqual(browser.js("return window.__violations"), [])
        self.cached(browser)  # the files kept again for play offline


if __name__ == "__main__":
    if SITE is None or BUILD is None:
        sys.exit(__doc__)
    unittest.main(verbosity=2)
