#!/usr/bin/python3
"""The page around the game, in a real Chromium, without the program: how
it fits the picture to a table of windows and devices and follows their
changes, that nothing scrolls, zooms, selects or opens a menu, the
fullscreen button, and the plain message of a browser without WebAssembly.
    tests/web/test_page.py SOURCE_DIR BUILD_DIR
BUILD_DIR is a Linux build whose target `sounds` is made (the site's
assets are made from it into a temporary folder)."""
import subprocess
import sys
import time
import unittest
from pathlib import Path

import webtest
from webtest import Browser, SiteServer

BUILD = Path(sys.argv.pop(2)).resolve() if len(sys.argv) > 2 else None
SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
CORNER = 64  # the fullscreen button's corner

# name: (CSS width, CSS height, device pixels per CSS pixel, mobile)
VIEWPORTS = {
    "small window": (640, 480, 1, False),
    "desktop window": (1280, 900, 1, False),
    "full HD": (1920, 1080, 1, False),
    "laptop at 125 %": (1536, 730, 1.25, False),
    "tiny window": (300, 200, 1, False),
    "phone portrait": (390, 844, 3, True),
    "phone landscape": (844, 390, 3, True),
    "small phone": (320, 568, 2, True),
    "tablet landscape": (1180, 820, 2, True),
    "tablet portrait": (820, 1180, 2, True),
}


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work_context = webtest.work_folder("page")
        cls.work = cls.work_context.__enter__()
        cls.server = None
        try:
            site = cls.work / "site"
            subprocess.run([str(SOURCE / "packaging/web/make-site-assets"), str(SOURCE), str(BUILD),
                            str(site)], check=True, stdout=subprocess.DEVNULL)
            # The program itself is not needed: a stand-in paints the canvas.
            (site / "mofron.js").write_text(
                "const c = document.getElementById('screen').getContext('2d');"
                "c.fillStyle = '#8cf'; c.fillRect(0, 0, 400, 300);")
            cls.server = SiteServer(site)
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.server:
            cls.server.stop()
        cls.work_context.__exit__(None, None, None)

    def open(self, name, extra=()):
        browser = Browser(self.work / name, extra=extra)
        self.addCleanup(browser.stop)
        browser.driver.get(self.server.url)
        return browser

    def layout(self, browser):
        return browser.js("""
            const r = document.getElementById('screen').getBoundingClientRect();
            const b = document.getElementById('fullscreen').getBoundingClientRect();
            const s = document.getElementById('screen');
            return { box: [r.left, r.top, r.width, r.height], button: [b.left, b.top, b.width, b.height],
                     crisp: s.classList.contains('crisp'), smooth: s.classList.contains('smooth'),
                     rendering: getComputedStyle(s).imageRendering,
                     inner: [innerWidth, innerHeight, devicePixelRatio] };""")

    def check_fits(self, browser, width, height, ratio):
        # fit.js places the picture at the animation frame after a change.
        deadline = time.monotonic() + 5
        while True:
            browser.driver.execute_async_script(
                "const done = arguments[0];"
                "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
            got = self.layout(browser)
            if got["inner"][:2] == [width, height]:
                break
            if time.monotonic() > deadline:
                self.fail(f"the window did not become {width} x {height}: {got}")
        left, top, w, h = got["box"]
        self.assertLessEqual(left + w, width + 0.01)
        self.assertLessEqual(top + h, height + 0.01)
        self.assertEqual(got["inner"], [width, height, ratio])
        self.assertGreaterEqual(min(left, top), 0)
        self.assertAlmostEqual(w / h, 4 / 3, places=3)
        bx, by, bw, bh = got["button"]
        self.assertGreaterEqual(min(bw, bh), 48)
        apart = left + w <= bx + 0.01 or top >= by + bh - 0.01
        largest = max(min(width / 400, (height - CORNER) / 300),
                      min((width - CORNER) / 400, height / 300))
        if largest > 0:
            self.assertTrue(apart, f"the button {got['button']} covers the picture {got['box']}")
        self.assertNotEqual(got["crisp"], got["smooth"])
        if got["crisp"]:
            # Whole device pixels, so no picture pixel is drawn wider than
            # another (to the 1/64 px the browser lays pages out in).
            per_pixel = w * ratio / 400
            self.assertAlmostEqual(per_pixel, round(per_pixel), delta=0.001)
            self.assertGreaterEqual(w, 0.85 * 400 * largest - 0.01)
            self.assertEqual(got["rendering"], "pixelated")
            self.assertAlmostEqual(left * ratio, round(left * ratio), delta=0.02)
            self.assertAlmostEqual(top * ratio, round(top * ratio), delta=0.02)
        else:
            self.assertAlmostEqual(w, 400 * largest, delta=0.01)
            self.assertEqual(got["rendering"], "auto")
        return got

    def test_fits_every_viewport_and_follows_its_changes(self):
        browser = self.open("viewports")
        # The program (here its stand-in) is loaded and draws.
        browser.wait_for("return document.getElementById('screen').getContext('2d')"
                         ".getImageData(200, 150, 1, 1).data[2] === 0xff", 10, what="the program")
        seen = set()
        for name, (width, height, ratio, mobile) in VIEWPORTS.items():
            with self.subTest(viewport=name):
                browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                            deviceScaleFactor=ratio, mobile=mobile)
                got = self.check_fits(browser, width, height, ratio)
                seen.add("crisp" if got["crisp"] else "smooth")
                scrolled = browser.js("""
                    window.scrollTo(500, 500);
                    const e = document.scrollingElement;
                    return [scrollX, scrollY, e.scrollWidth <= innerWidth,
                            e.scrollHeight <= innerHeight];""")
                self.assertEqual(scrolled, [0, 0, True, True])
        self.assertEqual(seen, {"crisp", "smooth"}, "the table holds both kinds of window")

    def test_a_child_cannot_scroll_zoom_select_or_open_a_menu(self):
        browser = self.open("touch")
        browser.cdp("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3,
                    mobile=True)
        got = browser.js("""
            const s = document.getElementById('screen');
            const styles = [document.documentElement, document.body, s].map(getComputedStyle);
            const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
            s.dispatchEvent(menu);
            const drag = new DragEvent('dragstart', { bubbles: true, cancelable: true });
            s.dispatchEvent(drag);
            const viewport = document.querySelector('meta[name=viewport]').content;
            return { touch: styles.map((c) => c.touchAction), select: styles.map((c) => c.userSelect),
                     menu: menu.defaultPrevented, drag: drag.defaultPrevented,
                     scale: visualViewport.scale, width: innerWidth, viewport };""")
        self.assertEqual(got["touch"], ["none"] * 3)
        self.assertEqual(got["select"], ["none"] * 3)
        self.assertTrue(got["menu"], "a long press or right click opens the menu")
        self.assertTrue(got["drag"], "the picture can be dragged away")
        self.assertEqual((got["scale"], got["width"]), (1, 390))
        self.assertIn("user-scalable=no", got["viewport"])
        # A pinch: the page stays at its scale.
        browser.cdp("Input.synthesizePinchGesture", x=200, y=400, scaleFactor=2.0,
                    gestureSourceType="touch")
        self.assertEqual(browser.js("return visualViewport.scale"), 1)

    def test_fullscreen_button_enters_and_leaves(self):
        browser = self.open("fullscreen")
        enabled = browser.js("return document.fullscreenEnabled")
        button = browser.driver.find_element("css selector", "#fullscreen")
        if not enabled:
            self.assertFalse(button.is_displayed())
            return
        button.click()
        browser.wait_for("return document.fullscreenElement === document.documentElement", 5,
                         what="fullscreen")
        self.assertNotEqual(browser.js("return document.activeElement.id"), "fullscreen")
        button.click()
        browser.wait_for("return document.fullscreenElement === null", 5, what="leaving fullscreen")

    def test_a_browser_without_webassembly_or_web_audio_is_told_plainly(self):
        missing = {"WebAssembly": "delete window.WebAssembly;",
                   "Web Audio": "delete window.AudioContext; delete window.webkitAudioContext;"}
        for name, script in missing.items():
            with self.subTest(missing=name):
                browser = Browser(self.work / "without", extra=())
                try:
                    browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=script)
                    browser.driver.get(self.server.url)
                    text = browser.wait_for(
                        "const s = document.getElementById('status');"
                        f"return s.getClientRects().length && s.textContent.includes('{name}')"
                        " && s.textContent", 10, what="the message")
                    loaded = browser.js("return !!document.querySelector('script[src=\"mofron.js\"]')")
                    self.assertFalse(loaded, "the program was loaded where it cannot run")
                finally:
                    browser.stop()
                self.assertIn("このブラウザではあそべません", text)
                self.assertIn("This browser cannot play the game", text)

if __name__ == "__main__":
    if SOURCE is None or BUILD is None:
        sys.exit(__doc__)
    unittest.main(verbosity=2)
