#!/usr/bin/python3
"""The game in a real Chromium, end to end: the site served from 127.0.0.1,
each browser with a private profile, its sound played into a private
PulseAudio null sink and recorded.
    tests/web/test_browser.py SITE_DIR LINUX_BUILD_DIR [unittest arguments]
SITE_DIR is build-web/site; LINUX_BUILD_DIR holds the pictures and sounds
the game was built with (game/cg, game/dat, assets/embedded), to compare
the page's picture and sound with."""
import sys
import time
import unittest
import wave
from pathlib import Path

import numpy

import webtest
from webtest import Browser, PulseServer, Recorder, SiteServer

SITE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 2 else None
BUILD = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 and SITE else None

PAIRS = range(1, 10)
MISS = (100, 280)  # below every cell
QUIT = (20, 280)
LOUD = 300  # of 32767: well above a null sink's silence, far below any sound of the game
FIRST_VISIT_LIMIT = 3 * 1024 * 1024
# Notes when the title is first up, from the navigation's start.
TITLE_CLOCK = """
(function () {
  const t = setInterval(() => {
    if (window.mofron && window.mofron.ready) { window.__titleAt = performance.now(); clearInterval(t); }
  }, 5);
})();"""
# Keeps the text of every dialog the page shows.
DIALOG_LOG = """
window.__dialogs = [];
document.addEventListener('DOMContentLoaded', () => {
  const overlay = document.getElementById('overlay');
  new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes)
        if (node.classList && node.classList.contains('dialog'))
          window.__dialogs.push(node.textContent);
  }).observe(overlay, { childList: true, subtree: true });
});"""


def wave_peaks(path, window_seconds=0.01):
    """A wave file's peak (0 to 1) in each window."""
    with wave.open(str(path)) as w:
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
        raw = w.readframes(w.getnframes())
    if width == 1:
        samples = (numpy.frombuffer(raw, numpy.uint8).astype(numpy.int32) - 128) / 128
    else:
        samples = numpy.frombuffer(raw, "<i2").astype(numpy.int32) / 32768
    frames = numpy.abs(samples.reshape(-1, channels)).max(axis=1)
    size = max(1, int(rate * window_seconds))
    whole = len(frames) // size * size
    return frames[:whole].reshape(-1, size).max(axis=1)


class GamePage:
    """One page of the game in a browser, with the watcher of its picture."""

    def __init__(self, browser, refs, url):
        self.b, self.refs, self.url = browser, refs, url

    def load(self, block_music=False):
        b = self.b
        b.cdp("Network.enable")
        b.cdp("Network.setBlockedURLs", urls=["*/music/*"] if block_music else [])
        for script in (TITLE_CLOCK, DIALOG_LOG):
            b.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)
        b.driver.get(self.url)
        b.wait_ready()
        b.js(webtest.WATCHER, self.refs, 5, 0.08)

    def reload(self):
        self.b.driver.refresh()
        self.b.wait_ready()
        self.b.js(webtest.WATCHER, self.refs, 5, 0.08)

    def seen(self):
        return self.b.js("return window.__watch.seen")

    def now(self):
        return self.b.js("return window.__watch.now")

    def wait_seen(self, wanted, after, timeout=15.0):
        """The first picture of WANTED (names or a prefix ending in '*')
        that starts to show from entry AFTER of the watcher's list on:
        (name, page time in ms, entry)."""
        def matches(name):
            return any(name == w or (w.endswith("*") and name.startswith(w[:-1])) for w in wanted)
        deadline = time.monotonic() + timeout
        while True:
            for index, (name, at) in enumerate(self.seen()[after:], after):
                if matches(name):
                    return name, at, index
            if time.monotonic() > deadline:
                raise AssertionError(
                    f"{wanted} did not show within {timeout} s; the picture showed "
                    f"{self.seen()[after:]}, and now looks most like "
                    + str(self.b.js("return [window.__watch.now, window.__watch.value]")))
            time.sleep(0.03)

    def press(self, point, finger):
        (self.b.tap if finger else self.b.click)(*point)

    def answer(self, point, finger=False, since=None):
        """Presses on a whole pair: 'great', 'cry' (or 'ending' when the time
        ran out, since entry SINCE), and the watcher's entry after which to
        look on."""
        mark = len(self.seen()) if since is None else since
        self.press(point, finger)
        name, _, index = self.wait_seen(["great", "cry", "ending"], mark, timeout=5)
        return name, index + 1

    def next_pair(self, after):
        """The number of the next pair to show whole, and the entry after
        which to look on."""
        name, _, index = self.wait_seen(["pair*"], after)
        # The pair waits for a press once it has wiped in.
        time.sleep(0.45)
        return int(name[4:]), index + 1

    def score_lines(self):
        return self.b.js("""
            const m = window.mofron;
            if (!m || !m.FS || !m.scoreFile) return null;
            try { return m.FS.readFile(m.scoreFile, { encoding: 'utf8' }).split('\\r\\n'); }
            catch (e) { return 'unreadable: ' + e; }""")

    def dialog(self):
        """The dialog shown now: text, buttons, and how it looks."""
        return self.b.js("""
            const overlay = document.getElementById('overlay');
            const d = overlay.querySelector('.dialog');
            if (overlay.hidden || !d) return null;
            const text = d.querySelector('.dialog-text');
            const buttons = [...d.querySelectorAll('.dialog-button')].map((b) => {
              const r = b.getBoundingClientRect();
              return { text: b.textContent, width: r.width, height: r.height };
            });
            return { text: text ? text.textContent : d.textContent, buttons,
                     font: getComputedStyle(d).fontFamily };""")

    def dismiss_dialog(self, key=None):
        if key:
            for kind in ("keyDown", "keyUp"):
                self.b.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=key,
                           windowsVirtualKeyCode={"Enter": 13, "Escape": 27}[key])
        else:
            self.b.driver.find_element("css selector", "#overlay .dialog-button").click()
        self.b.wait_for("return document.getElementById('overlay').hidden", 5,
                        what="the dialog to close")


class BrowserGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work_context = webtest.work_folder("browser")
        cls.work = cls.work_context.__enter__()
        cls.pulse = cls.recorder = cls.server = None
        try:
            cls.pulse = PulseServer(cls.work / "pulse")
            cls.recorder = Recorder(cls.pulse)
            cls.server = SiteServer(SITE)
        except Exception:
            cls.tearDownClass()
            raise
        cg, embedded = BUILD / "game" / "cg", BUILD / "assets" / "embedded"
        full = (0, 0, 400, 300)
        cls.refs = {"title": webtest.reference(*webtest.picture(cg / "start.bmp")[:2], full, leave_out=())}
        for name in ("great", "cry"):
            cls.refs[name] = webtest.reference(*webtest.picture(embedded / f"{name}.bmp")[:2], full)
        # Left of the result's texts.
        cls.refs["ending"] = webtest.reference(*webtest.picture(embedded / "ending.bmp")[:2],
                                               (0, 0, 220, 300), leave_out=())
        for n in PAIRS:
            cls.refs[f"pair{n}"] = webtest.pair_reference(cg, n)

    @classmethod
    def tearDownClass(cls):
        for part in (cls.server, cls.recorder, cls.pulse):
            if part:
                part.stop()
        cls.work_context.__exit__(None, None, None)

    def open_page(self, name, **options):
        profile = self.work / name
        browser = Browser(profile, env=self.pulse.env, **options)
        self.addCleanup(browser.stop)
        return GamePage(browser, self.refs, self.server.url), browser

    def play_misses_to_the_end(self, page, finger=False):
        """Misses on every pair until the result screen; how many counted."""
        misses = 0
        mark = len(page.seen()) - 1  # a pair may be showing already
        for _ in range(200):
            name, _, index = page.wait_seen(["pair*", "ending"], mark, timeout=10)
            if name == "ending":
                return misses
            time.sleep(0.45)
            answer, mark = page.answer(MISS, finger, since=index + 1)
            if answer == "ending":
                return misses
            self.assertEqual(answer, "cry")
            misses += 1
        self.fail("no result screen after 200 misses")

    def test_a_whole_game_heard_and_its_best_score_kept(self):
        """Title, a click heard whole, a miss and a hit, the result and its
        dialog, the score file; the best kept after a reload and after the
        browser starts again with the same profile."""
        page, browser = self.open_page("whole-game")
        page.load(block_music=True)  # the start jingle alone, so a hole shows
        title_ms = browser.js("return window.__titleAt")
        self.assertEqual(page.now(), "title")
        shot = browser.canvas_rgb()
        start, width, _ = webtest.picture(BUILD / "game" / "cg" / "start.bmp")
        self.assertLess(webtest.difference(shot, 400, start, width, (0, 0, 400, 300)), 0.08)
        downloaded = browser.js("""
            return performance.getEntriesByType('navigation').concat(
              performance.getEntriesByType('resource')).reduce((s, e) => s + e.transferSize, 0);""")
        self.assertGreater(downloaded, 100000)
        self.assertLessEqual(downloaded, FIRST_VISIT_LIMIT)
        print(f"\nfirst visit: {downloaded / 1e6:.2f} MB downloaded, title after {title_ms:.0f} ms",
              file=sys.stderr)

        time.sleep(1.0)  # quiet before the press
        mark = len(page.seen())
        pressed = time.time()
        page.press((200, 150), finger=False)
        first_pair, _ = page.next_pair(mark)
        self.assertIn(first_pair, PAIRS)
        time.sleep(1.5)  # the jingle's end
        self.check_heard_whole(pressed, BUILD / "game" / "dat" / "start.wav")

        # A miss, then a hit on the next pair.
        answer, after = page.answer(MISS)
        self.assertEqual(answer, "cry")
        pair, _ = page.next_pair(after)
        _, (x, y, w, h) = webtest.difference_cell(BUILD / "game" / "cg", pair)
        answer, _ = page.answer((x + w // 2, y + h // 2))
        self.assertEqual(answer, "great")
        started_at = page.seen()[mark][1]
        misses = 1 + self.play_misses_to_the_end(page)
        ended_at = page.wait_seen(["ending"], mark)[1]
        seconds = (ended_at - started_at) / 1000
        # Timers are never early: without the misses the game would last 50 s.
        self.assertLess(seconds, 50 - misses / 2, f"{misses} misses, game of {seconds:.1f} s")
        self.assertGreaterEqual(misses, 5)

        # A new best is written as soon as the result shows.
        lines = page.score_lines()
        self.assertIsInstance(lines, list, lines)
        self.assertEqual((lines[1], lines[3]), ("1", "1"), lines)

        # The quit choice: the farewell dialog over a game that keeps drawing.
        page.press(QUIT, finger=False)
        browser.wait_for("return !document.getElementById('overlay').hidden", 10,
                         what="the farewell dialog")
        dialog = page.dialog()
        self.assertEqual(dialog["text"], "おねしょしちゃってごめんね")
        self.assertIn("MofronGame", dialog["font"])
        self.assertEqual(len(dialog["buttons"]), 1)
        self.assertGreaterEqual(min(dialog["buttons"][0]["width"], dialog["buttons"][0]["height"]), 48)
        frames = {bytes(browser.canvas_rgb()) for _ in range(6) if time.sleep(0.1) is None}
        self.assertGreater(len(frames), 1, "the result screen stood still under the dialog")
        page.dismiss_dialog("Enter")
        lines = page.score_lines()
        self.assertEqual(lines[1], "1", lines)
        self.assertEqual(lines[3:5], ["1", str(misses)], lines)

        page.reload()
        self.assertEqual(page.score_lines()[1], "1", "the best score after a reload")
        browser.stop()
        page, browser = self.open_page("whole-game")
        page.load()
        self.assertEqual(page.score_lines()[1], "1", "the best score after the browser's restart")

    def check_heard_whole(self, pressed, jingle):
        """The press's sound starts promptly, and for as long as the jingle
        sounds the recording is never silent."""
        samples, stamps = self.recorder.snapshot()
        first = None
        loud = numpy.nonzero(samples > LOUD)[0]
        for index in loud:
            heard = Recorder.heard_at(int(index), stamps)
            if heard is not None and heard > pressed:
                first = int(index)
                break
        self.assertIsNotNone(first, "the press was not heard")
        latency_ms = (Recorder.heard_at(first, stamps) - pressed) * 1000
        print(f"first press heard {latency_ms:.0f} ms after it", file=sys.stderr)
        self.assertLess(latency_ms, 1000)
        expected = wave_peaks(jingle)
        active = numpy.nonzero(expected > 0.03)[0]
        recorded = webtest.envelope(samples[first:], webtest.RATE // 100)
        # Two windows' slack at either end for the start's alignment.
        holes = [int(k) for k in active[2:-2] if k < len(recorded) and recorded[k] < LOUD // 3]
        self.assertGreater(len(recorded), active[-1], "the recording ends inside the jingle")
        self.assertEqual(holes, [], "silent 10 ms windows inside the start jingle")

    def test_storage_refused_plays_and_says_so_once(self):
        page, browser = self.open_page(
            "no-storage", prefs={"profile.default_content_setting_values.cookies": 2})
        page.load()
        self.assertEqual(page.now(), "title")
        if page.dialog():
            page.dismiss_dialog()
        mark = len(page.seen())
        page.press((200, 150), finger=False)
        page.wait_seen(["pair*"], mark)
        misses = self.play_misses_to_the_end(page)
        self.assertGreaterEqual(misses, 5)
        time.sleep(1.0)
        if page.dialog():
            page.dismiss_dialog()
        dialogs = browser.js("return window.__dialogs")
        self.assertEqual(len(dialogs), 1, dialogs)
        self.assertRegex(dialogs[0], r"[ぁ-んァ-ン一-龯]")
        self.assertRegex(dialogs[0], r"[A-Za-z]{4,}")

    def test_viewports_fit_whole_and_a_tap_lands_on_its_pixel(self):
        page, browser = self.open_page("viewports")
        page.load()
        viewports = {"phone portrait": (390, 844, 3), "phone landscape": (844, 390, 3),
                     "tablet landscape": (1180, 820, 2)}
        for name, (width, height, scale) in viewports.items():
            with self.subTest(viewport=name):
                browser.emulate(width, height, scale)
                page.reload()
                self.check_fits(browser, width, height)
                mark = len(page.seen())
                page.press((200, 150), finger=True)
                self.check_taps_on_cell_edges(page, mark)

    def check_fits(self, browser, width, height):
        left, top, w, h = browser.canvas_box()
        inner = browser.js("return [innerWidth, innerHeight, visualViewport.scale]")
        self.assertEqual(inner, [width, height, 1])
        self.assertGreaterEqual(min(left, top), 0)
        self.assertLessEqual(left + w, width + 0.01)
        self.assertLessEqual(top + h, height + 0.01)
        self.assertAlmostEqual(w / h, 4 / 3, places=2)
        # Large: at least 85 % of the largest that fits beside the button.
        largest = max(min(width / 400, (height - 64) / 300), min((width - 64) / 400, height / 300))
        self.assertGreaterEqual(w, 0.85 * 400 * largest)
        button = browser.js("const r = document.getElementById('fullscreen').getBoundingClientRect();"
                            "return [r.left, r.top, r.width, r.height];")
        overlap_x = min(left + w, button[0] + button[2]) - max(left, button[0])
        overlap_y = min(top + h, button[1] + button[3]) - max(top, button[1])
        self.assertFalse(overlap_x > 0 and overlap_y > 0, "the fullscreen button covers the picture")
        scrolled = browser.js("""
            window.scrollTo(300, 300);
            const e = document.scrollingElement;
            return [scrollX, scrollY, e.scrollWidth <= innerWidth, e.scrollHeight <= innerHeight,
                    getComputedStyle(document.getElementById('screen')).touchAction];""")
        self.assertEqual(scrolled, [0, 0, True, True, "none"])

    def check_taps_on_cell_edges(self, page, mark):
        """Two picture pixels inside the difference's cell hits, two outside
        misses: first across a side edge, then across a top or bottom one."""
        cg = BUILD / "game" / "cg"
        for across in ("x", "y"):
            for inside in (False, True):
                pair, _ = page.next_pair(mark)
                (col, row), (x, y, w, h) = webtest.difference_cell(cg, pair)
                if across == "x":
                    edge, step = (x, -1) if col > 1 else (x + w - 1, 1)
                    point = (edge - 2 * step if inside else edge + 2 * step, y + h // 2)
                else:
                    edge, step = (y, -1) if row > 1 else (y + h - 1, 1)
                    point = (x + w // 2, edge - 2 * step if inside else edge + 2 * step)
                answer, mark = page.answer(point, finger=True)
                self.assertEqual(answer, "great" if inside else "cry",
                                 f"tap at picture pixel {point}, pair {pair}, cell {col},{row}")


if __name__ == "__main__":
    if SITE is None or BUILD is None:
        sys.exit(__doc__)
    unittest.main(verbosity=2)
