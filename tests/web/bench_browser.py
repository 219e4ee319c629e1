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
  - where the time of each press goes, in the page's clock: from the press
    sent through the DevTools protocol to the event the browser made of it,
    from there to the page's handler, from there to the first block handed
    to the audio worklet, and from there to the sound heard in the
    recording (the worklet, Chromium's output and PulseAudio); and
    click-to-sound from the browser's own event, as a real press starts;
  - the CPU time of Chromium's processes for the page (its renderer, the
    audio service, the GPU process that composites the page, the browser)
    during 20 s of a game with a press a second, in per cent of one core,
    and the renderer's by thread. The test's watcher of the picture (which
    reads the canvas 100 times a second) is stopped meanwhile: it is the
    test's, not the page's.
    tests/web/bench_browser.py SITE_DIR LINUX_BUILD_DIR [PRESSES]"""
import contextlib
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


# Stamps, in the wall clock of the page (ms), of every press (when the
# browser made the event, and when the page's handler ran) and of every
# message to the audio worklet with bytes to play.
PAGE_STAMPS = """
window.__stamps = { presses: [], blocks: [] };
(function () {
  const wall = () => performance.timeOrigin + performance.now();
  document.addEventListener('pointerdown', (event) =>
    window.__stamps.presses.push([performance.timeOrigin + event.timeStamp, wall()]), true);
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message) {
    if (message && message.bytes) window.__stamps.blocks.push(wall());
    return post.apply(this, arguments);
  };
})();"""


def cpu_seconds(pid, task=None):
    stat = f"/proc/{pid}/task/{task}/stat" if task else f"/proc/{pid}/stat"
    fields = Path(stat).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def threads(pids):
    """{(pid, thread id): thread name} of every thread of PIDS."""
    found = {}
    for pid in pids:
        for task in Path(f"/proc/{pid}/task").iterdir():
            try:
                found[(pid, task.name)] = (task / "comm").read_text().strip()
            except OSError:
                continue
    return found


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
        kinds.setdefault(kind, set()).add(pid)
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
    page.b.js("clearInterval(window.__watch.timer)")
    time.sleep(1.0)
    kinds = page_processes(profile)
    renderer = threads(kinds.get("renderer", ()))
    before = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
    before_threads = {}
    for t in renderer:
        with contextlib.suppress(OSError):
            before_threads[t] = cpu_seconds(*t)
    started = time.monotonic()
    for _ in range(20):  # a press a second, as a child plays
        time.sleep(1.0)
        page.press(test_browser.MISS, finger=False)
    elapsed = time.monotonic() - started
    after = {k: sum(cpu_seconds(p) for p in pids) for k, pids in kinds.items()}
    shares = {k: 100 * (after[k] - before[k]) / elapsed for k in before}
    print("CPU during a game, % of one core: "
          + ", ".join(f"{k} {v:.1f}" for k, v in sorted(shares.items())))
    by_name = {}
    for t, name in renderer.items():
        if t not in before_threads:
            continue
        try:
            used = cpu_seconds(*t) - before_threads[t]
        except OSError:  # a thread that ended meanwhile
            continue
        by_name[name] = by_name.get(name, 0) + 100 * used / elapsed
    print("the renderer's threads, % of one core: "
          + ", ".join(f"{n} {v:.1f}" for n, v in sorted(by_name.items(), key=lambda i: -i[1])
                      if v >= 0.1))


def click_to_sound(page, recorder, presses):
    mark = len(page.seen())
    page.press((200, 150), finger=False)
    page.wait_seen(["pair*"], mark)
    time.sleep(1.5)  # past the start jingle
    loops = busy_loops()
    sent = []
    try:
        times = [miss_heard_after(page, recorder, sent) for _ in range(presses)]
    finally:
        for loop in loops:
            webtest.stop_process(loop)
    heard = [t for t in times if isinstance(t, float)]
    print("click-to-sound, ms, every core busy: " + " ".join(
        f"{t:.0f}" if isinstance(t, float) else "unheard" for t in times)
        + (f"; median {statistics.median(heard):.0f}, worst {max(heard):.0f}" if heard else ""))
    stamps = page.b.js("return window.__stamps")
    parts = []
    for at, took in zip(sent, times):
        made, handled = next(((m / 1000, h / 1000) for m, h in stamps["presses"] if h / 1000 >= at),
                             (None, None))
        block = next((b / 1000 for b in stamps["blocks"] if handled and b / 1000 >= handled), None)
        if block is None or not isinstance(took, float):
            continue
        parts.append([(made - at) * 1000, (handled - made) * 1000, (block - handled) * 1000,
                      took - (block - at) * 1000])
    if parts:
        print("where it went, ms (median, worst): " + "; ".join(
            f"{name} {statistics.median(p[i] for p in parts):.0f}, {max(p[i] for p in parts):.0f}"
            for i, name in enumerate((
                "the press sent (DevTools protocol) to the browser's event",
                "that event to the page's handler", "the handler to the first block handed to "
                "the audio worklet", "that block to the sound heard"))))
        from_event = [p[1] + p[2] + p[3] for p in parts]
        print(f"click-to-sound from the browser's own press event, ms: median "
              f"{statistics.median(from_event):.0f}, worst {max(from_event):.0f}")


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
            browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=PAGE_STAMPS)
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
