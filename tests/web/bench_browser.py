#!/usr/bin/python3
"""Figures of the game in Chromium, printed for the README:
  - click-to-sound: PRESSES fresh page loads, each first press on the title
    timed from the moment it was sent to the moment the recording of the
    private PulseAudio sink heard it, with every core kept busy by a loop at
    normal priority (the page's first press also makes its audio context);
  - the CPU time of the page's renderer and of Chromium's audio service
    (and of its GPU process, which composites the page) during 20 s of a
    game, in per cent of one core.
    tests/web/bench_browser.py SITE_DIR LINUX_BUILD_DIR [PRESSES]
The music is blocked for the presses, so that the first sound is the
press's own."""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy

import webtest
from test_browser import GamePage, LOUD
from webtest import Browser, PulseServer, Recorder, SiteServer


def busy_loops():
    return [subprocess.Popen(["bash", "-c", "while :; do :; done"]) for _ in range(os.cpu_count())]


def press_to_sound(page, recorder):
    page.reload()
    time.sleep(1.0)  # quiet before the press
    pressed = time.time()
    page.press((200, 150), finger=False)
    time.sleep(1.0)
    samples, stamps = recorder.snapshot()
    for index in numpy.nonzero(samples > LOUD)[0]:
        heard = Recorder.heard_at(int(index), stamps)
        if heard is not None and heard > pressed:
            return (heard - pressed) * 1000
    raise AssertionError("a press was not heard")


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def page_processes(profile):
    """Chromium's processes for this profile, by the part each plays."""
    kinds = {}
    for pid in webtest.pids_using(str(profile)):
        command = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
        if command[0].endswith(b"chromedriver"):
            continue
        kind = "browser"
        for arg in command:
            if arg.startswith(b"--type="):
                kind = arg[7:].decode()
            if arg.startswith(b"--utility-sub-type="):
                kind = arg[19:].decode()
        kinds.setdefault(kind, []).append(pid)
    return kinds


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site, build = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    presses = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with webtest.work_folder("bench") as work:
        pulse = PulseServer(work / "pulse")
        recorder = Recorder(pulse)
        server = SiteServer(site)
        browser = loops = None
        try:
            profile = work / "profile"
            browser = Browser(profile, env=pulse.env)
            refs = {"title": webtest.reference(*webtest.picture(build / "game/cg/start.bmp")[:2],
                                               (0, 0, 400, 300), leave_out=())}
            page = GamePage(browser, refs, server.url)
            page.load(block_music=True)
            loops = busy_loops()
            times = [press_to_sound(page, recorder) for _ in range(presses)]
            for loop in loops:
                webtest.stop_process(loop)
            loops = None
            print("click-to-sound, ms, every core busy: "
                  + " ".join(f"{t:.0f}" for t in times)
                  + f"; median {statistics.median(times):.0f}, worst {max(times):.0f}")

            page.load(block_music=False)
            page.press((200, 150), finger=False)
            time.sleep(2.0)
            kinds = page_processes(profile)
            before = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
            started = time.monotonic()
            for _ in range(20):  # a press a second, as a child plays
                time.sleep(1.0)
                page.press((100, 280), finger=False)
            elapsed = time.monotonic() - started
            after = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
            shares = {k: 100 * (after[k] - before[k]) / elapsed for k in before}
            print("CPU during a game, % of one core: "
                  + ", ".join(f"{k} {v:.1f}" for k, v in sorted(shares.items())))
        finally:
            for loop in loops or []:
                webtest.stop_process(loop)
            if browser:
                browser.stop()
            server.stop()
            recorder.stop()
            pulse.stop()


if __name__ == "__main__":
    main()
