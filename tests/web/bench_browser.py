#!/usr/bin/python3
"""Figures of the game in Chromium, printed for the README:
  - a first visit: what it downloads as tools/serve_site.py sends it
    (gzip for what a host would compress; the title's tune included), and
    the time from the navigation's start to the title picture;
  - click-to-sound: PRESSES misses in a game, each timed from the moment
    the press was sent to the moment the recording of the private
    PulseAudio sink heard the start of its sound, with every core kept busy
    by a loop at normal priority (the music blocked, so that the sound is
    the press's own);
  - the CPU time of Chromium's processes for the page (its renderer, the
    audio service, the GPU process that composites the page, the browser)
    during 20 s of a game with a press a second, in per cent of one core.
    tests/web/bench_browser.py SITE_DIR LINUX_BUILD_DIR [PRESSES]"""
import os
import statistics
import sys
import time
from pathlib import Path

ARGS, sys.argv = sys.argv[1:], sys.argv[:1]
import test_browser  # noqa: E402
import webtest  # noqa: E402
from test_browser import GamePage, busy_loops, miss_heard_after  # noqa: E402
from webtest import Browser, PulseServer, Recorder, SiteServer  # noqa: E402


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def page_processes(profile):
    """Chromium's processes for this profile (the browser's and those it
    started), by the part each plays."""
    kinds = {}
    for pid in webtest.descendants(webtest.pids_using(str(profile))):
        try:
            # Chromium's children rewrite their command line as one string.
            command = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b" ", b"\0").split(b"\0")
        except OSError:
            continue
        if command[0].endswith(b"chromedriver") or not command[0]:
            continue
        kind = "browser"
        for arg in command:
            if arg.startswith(b"--type="):
                kind = arg[7:].decode()
            if arg.startswith(b"--utility-sub-type="):
                kind = arg[19:].decode()
        kinds.setdefault(kind, []).append(pid)
    return kinds


def first_visit(page, browser):
    page.load(block_music=False)
    title_ms = browser.js("return window.__titleAt")
    time.sleep(3.0)  # the title's tune
    downloaded = browser.js("""
        return performance.getEntriesByType('navigation').concat(
          performance.getEntriesByType('resource')).reduce((s, e) => s + e.transferSize, 0);""")
    print(f"first visit: {downloaded / 1e6:.2f} MB downloaded; the title after {title_ms:.0f} ms")


def cpu_during_a_game(page, profile):
    mark = len(page.seen())
    page.press((200, 150), finger=False)
    page.wait_seen(["pair*"], mark)
    time.sleep(1.0)
    kinds = page_processes(profile)
    before = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
    started = time.monotonic()
    for _ in range(20):  # a press a second, as a child plays
        time.sleep(1.0)
        page.press(test_browser.MISS, finger=False)
    elapsed = time.monotonic() - started
    after = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
    shares = {k: 100 * (after[k] - before[k]) / elapsed for k in before}
    print("CPU during a game, % of one core: "
          + ", ".join(f"{k} {v:.1f}" for k, v in sorted(shares.items())))


def click_to_sound(page, recorder, presses):
    mark = len(page.seen())
    page.press((200, 150), finger=False)
    page.wait_seen(["pair*"], mark)
    time.sleep(1.5)  # past the start jingle
    loops = busy_loops()
    try:
        times = [miss_heard_after(page, recorder) for _ in range(presses)]
    finally:
        for loop in loops:
            webtest.stop_process(loop)
    heard = [t for t in times if isinstance(t, float)]
    print("click-to-sound, ms, every core busy: " + " ".join(
        f"{t:.0f}" if isinstance(t, float) else "unheard" for t in times)
        + (f"; median {statistics.median(heard):.0f}, worst {max(heard):.0f}" if heard else ""))


def main():
    if len(ARGS) < 2:
        sys.exit(__doc__)
    site, build = Path(ARGS[0]).resolve(), Path(ARGS[1]).resolve()
    presses = int(ARGS[2]) if len(ARGS) > 2 else 7
    test_browser.BUILD_DAT = build / "game" / "dat"
    cg = build / "game" / "cg"
    refs = {"title": webtest.reference(*webtest.picture(cg / "start.bmp")[:2], (0, 0, 400, 300),
                                       leave_out=())}
    refs["cry"] = webtest.reference(
        *webtest.picture(build / "assets" / "embedded" / "cry.bmp")[:2], (0, 0, 400, 300))
    for n in test_browser.PAIRS:
        refs[f"pair{n}"] = webtest.pair_reference(cg, n)
    with webtest.work_folder("bench") as work:
        pulse = PulseServer(work / "pulse")
        recorder = server = browser = None
        try:
            recorder = Recorder(pulse)
            server = SiteServer(site)
            profile = work / "profile"
            browser = Browser(profile, env=pulse.env)
            page = GamePage(browser, refs, server.url)
            first_visit(page, browser)
            cpu_during_a_game(page, profile)
            page.load(block_music=True)
            click_to_sound(page, recorder, presses)
        finally:
            if browser:
                browser.stop()
            for part in (server, recorder, pulse):
                if part:
                    part.stop()


if __name__ == "__main__":
    main()
