#!/usr/bin/python3
"""The game in a real Chromium, end to end: the site served from 127.0.0.1,
each browser with a private profile, its sound played into a private
PulseAudio null sink and recorded.
    tests/web/test_browser.py SITE_DIR LINUX_BUILD_DIR [unittest arguments]
SITE_DIR is build-web/site; LINUX_BUILD_DIR holds the pictures and sounds
the game was built with (game/cg, game/dat, assets/embedded), to compare
the page's picture and sound with."""
import re
import os
import shutil
import statistics
import subprocess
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
BUILD_DAT = BUILD / "game" / "dat" if BUILD else None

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


def busy_loops():
    """A loop at normal priority on every core."""
    return [subprocess.Popen(["bash", "-c", "while :; do :; done"]) for _ in range(os.cpu_count())]


def game_references(build):
    """The pictures of a game the page's watcher tells apart, from the Linux
    build BUILD's files."""
    cg, embedded = build / "game" / "cg", build / "assets" / "embedded"
    full = (0, 0, 400, 300)
    refs = {"title": webtest.reference(*webtest.picture(cg / "start.bmp")[:2], full, leave_out=())}
    for name in ("great", "cry"):
        refs[name] = webtest.reference(*webtest.picture(embedded / f"{name}.bmp")[:2], full)
    # Left of the result's texts.
    refs["ending"] = webtest.reference(*webtest.picture(embedded / "ending.bmp")[:2],
                                       (0, 0, 220, 300), leave_out=())
    for n in PAIRS:
        refs[f"pair{n}"] = webtest.pair_reference(cg, n)
    return refs


def miss_heard_after(page, recorder, presses=None):
    """A miss on the next pair, and the milliseconds from the press until
    its sound started to be heard: where the first 40 ms of its envelope
    first show whole in the recording. (With every core busy Chromium's own
    audio threads wait their turn, and the recording may have holes later
    in the sound.) Where it was not heard, what the recording holds. The
    wall-clock time the press was sent is added to PRESSES, if given."""
    _, mark = page.next_pair(len(page.seen()) - 1)
    pressed = time.time()
    if presses is not None:
        presses.append(pressed)
    answer, _ = page.answer(MISS, since=mark)
    if answer != "cry":
        return f"the press was answered by {answer}"
    # On a machine loaded beyond its busy loops, the page itself may run
    # a second late.
    time.sleep(max(0.0, pressed + 2.5 - time.time()))
    window = webtest.RATE // 200
    onset = wave_peaks(BUILD_DAT / "gya1.wav", 0.005)[:8]
    heard = webtest.heard_whole_at(recorder, pressed, onset, window, within_windows=480)
    if heard is not None:
        return (heard - pressed) * 1000
    samples, stamps = recorder.snapshot()
    start = webtest.first_heard_frame(stamps, pressed)
    shown = webtest.envelope(samples[start:], 10 * window) if start is not None else []
    return f"a miss's sound was not heard; 50 ms peaks after the press: {list(shown)}"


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
        cls.refs = game_references(BUILD)

    @classmethod
    def tearDownClass(cls):
        for part in (cls.server, cls.recorder, cls.pulse):
            if part:
                part.stop()
        # Every browser profile, the sound server's folder and the damaged
        # site are in the work folder: nothing may still run from it.
        left = [pid for pid in webtest.pids_using(str(cls.work)) if webtest.alive(pid)]
        cls.work_context.__exit__(None, None, None)
        if left:
            raise AssertionError(f"processes left behind: {left}")

    def open_page(self, name, **options):
        profile = self.work / name
        browser = Browser(profile, env=self.pulse.env, **options)
        self.addCleanup(browser.stop)
        return GamePage(browser, self.refs, self.server.url), browser

    def play_misses_to_the_end(self, page, finger=False):
        """Misses on every pair until the result screen: how many were seen
        to count, and whether one more may have counted (the last press
        landing as the clock ran out, its miss picture never shown)."""
        misses = 0
        mark = len(page.seen()) - 1  # a pair may be showing already
        for _ in range(200):
            name, _, index = page.wait_seen(["pair*", "ending"], mark, timeout=10)
            if name == "ending":
                return misses, 0
            time.sleep(0.45)
            answer, mark = page.answer(MISS, finger, since=index + 1)
            if answer == "ending":
                return misses, 1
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
        self.check_heard_whole(pressed, BUILD / "game" / "dat")

        # A miss, then a hit on the next pair.
        answer, after = page.answer(MISS)
        self.assertEqual(answer, "cry")
        pair, _ = page.next_pair(after)
        _, (x, y, w, h) = webtest.difference_cell(BUILD / "game" / "cg", pair)
        answer, _ = page.answer((x + w // 2, y + h // 2))
        self.assertEqual(answer, "great")
        started_at = page.seen()[mark][1]
        misses, unsure = self.play_misses_to_the_end(page)
        misses += 1
        ended_at = page.wait_seen(["ending"], mark)[1]
        seconds = (ended_at - started_at) / 1000
        # The clock runs 50 s less a second for each miss, never early.
        self.assertGreaterEqual(misses, 5)
        self.assertLess(abs(seconds - (50 - misses - unsure / 2)), 2.5,
                        f"{misses} misses (maybe {unsure} more), a game of {seconds:.1f} s")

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
        self.assertEqual(lines[3], "1", lines)
        self.assertIn(lines[4], (str(misses), str(misses + unsure)), lines)

        page.reload()
        self.assertEqual(page.score_lines()[1], "1", "the best score after a reload")
        browser.stop()
        page, browser = self.open_page("whole-game")
        page.load()
        self.assertEqual(page.score_lines()[1], "1", "the best score after the browser's restart")

    def check_heard_whole(self, pressed, dat):
        """The press's click is the first sound after it, at its full
        level; the start jingle follows it on the same channel and, for as
        long as it sounds, the recording is never silent."""
        samples, stamps = self.recorder.snapshot()
        first = next((int(i) for i in numpy.nonzero(samples > LOUD)[0]
                      if (Recorder.heard_at(int(i), stamps) or 0) > pressed), None)
        self.assertIsNotNone(first, "the press was not heard")
        latency_ms = (Recorder.heard_at(first, stamps) - pressed) * 1000
        print(f"first press heard {latency_ms:.0f} ms after it", file=sys.stderr)
        self.assertLess(latency_ms, 1000)
        recorded = webtest.envelope(samples[first:], webtest.RATE // 100).astype(float)
        jingle = wave_peaks(dat / "start.wav")
        self.assertGreater(len(recorded), len(jingle) + 60, "the recording ends inside the jingle")
        # The jingle's start: where its envelope fits the recording best,
        # within 0.6 s of the click.
        fits = [numpy.corrcoef(recorded[at:at + len(jingle)], jingle)[0, 1] for at in range(60)]
        at = int(numpy.argmax(fits))
        self.assertGreater(fits[at], 0.8,
                           f"the start jingle is not in the recording: {recorded[:len(jingle) + 60]}")
        active = numpy.nonzero(jingle > 0.03)[0]
        gain = numpy.median(recorded[at + active] / jingle[active])
        holes = [int(k) for k in active if recorded[at + k] < 0.25 * gain * jingle[k]]
        self.assertEqual(holes, [], "10 ms windows of the start jingle missing or faint")
        # The click (1.wav) is heard whole before it, at its own level.
        click = wave_peaks(dat / "1.wav")
        self.assertGreater(recorded[: len(click)].max(), 0.5 * gain * click.max(),
                           f"the first press's click is faint or missing: {recorded[:at + 2]}")

    def test_storage_refused_plays_and_says_so_once(self):
        """Site data blocked: the notice is up once, in Japanese and
        English, and the game plays as ever. Its misses, pressed while every
        core is busy, time click-to-sound."""
        page, browser = self.open_page(
            "no-storage", prefs={"profile.default_content_setting_values.cookies": 2})
        page.load(block_music=True)  # the game's sounds alone, to time them
        self.assertEqual(page.now(), "title")
        notice = page.dialog()
        self.assertIsNotNone(notice, "no notice that the score cannot be kept")
        self.assertRegex(notice["text"], r"[ぁ-んァ-ン一-龯]")
        self.assertRegex(notice["text"], r"[A-Za-z]{4,}")
        page.dismiss_dialog()
        mark = len(page.seen())
        page.press((200, 150), finger=True)
        page.wait_seen(["pair*"], mark)
        time.sleep(1.5)  # past the start jingle
        loops = busy_loops()
        try:
            delays = [self.miss_heard_after(page) for _ in range(7)]
        finally:
            for loop in loops:
                webtest.stop_process(loop)
        print(f"\nclick-to-sound, every core busy, ms: {' '.join(f'{d:.0f}' for d in delays)}; "
              f"median {statistics.median(delays):.0f}, worst {max(delays):.0f}", file=sys.stderr)
        self.assertEqual(len(browser.js("return window.__dialogs")), 1,
                         browser.js("return window.__dialogs"))

    def miss_heard_after(self, page):
        heard = miss_heard_after(page, self.recorder)
        self.assertIsInstance(heard, float, heard)
        return heard

    def test_a_missing_or_damaged_picture_shows_the_error(self):
        """The title's picture left out of the site's data, or spoilt in
        it: the page says so in the error box, in place of a blank or
        frozen page."""
        def missing(site, loader, start, end):
            # The data's list names another file in its place.
            (site / "mofron.js").write_text(loader.replace('"/game/cg/start.bmp"',
                                                           '"/game/cg/start.old"'), "utf-8")

        def damaged(site, loader, start, end):
            with open(site / "mofron.data", "r+b") as data:
                data.seek(start)
                data.write(b"not a picture".ljust(end - start, b"\0"))

        browser = None
        for spoil in (missing, damaged):
            with self.subTest(spoil.__name__):
                site = self.work / f"{spoil.__name__}-site"
                shutil.copytree(SITE, site)
                loader = (site / "mofron.js").read_text(encoding="utf-8")
                entry = re.search(r'"filename":\s*"/game/cg/start\.bmp",\s*"start":\s*(\d+),'
                                  r'\s*"end":\s*(\d+)', loader)
                self.assertIsNotNone(entry, "no cg/start.bmp in the site's data")
                spoil(site, loader, int(entry.group(1)), int(entry.group(2)))
                server = SiteServer(site)
                self.addCleanup(server.stop)
                if browser is None:
                    _, browser = self.open_page("spoilt")
                browser.driver.get(server.url)
                text = browser.wait_for("""
                    const d = document.querySelector('#overlay:not([hidden]) .dialog');
                    return d && d.textContent;""", 30, what="the error box")
                self.assertIn("start.bmp", text)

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
