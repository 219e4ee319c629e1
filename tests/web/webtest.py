"""What the browser tests share: a private PulseAudio server and a recording
of its null sink, the site's server, Chromium driven through chromedriver
with a private profile, and the game's pictures to compare the canvas with.
Everything started here is stopped by its process id, also when a test
fails."""
import contextlib
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import numpy
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SOURCE = Path(__file__).resolve().parents[2]
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
RATE = 44100  # the recording's frames per second, stereo 16-bit
SILENCE = 100  # of 32767: what a null sink's silence stays below
PICTURE = (400, 300)


def stop_process(process, timeout=5.0):
    """Ends a process we started: politely, then for good."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def pids_using(marker):
    """The processes whose command line holds MARKER (a folder only our own
    processes are given, such as a private profile)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            command = (entry / "cmdline").read_bytes()
        except OSError:
            continue
        if marker.encode() in command:
            found.append(int(entry.name))
    return found


def descendants(roots):
    """ROOTS and every process below them."""
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry.name))
    found, todo = [], list(roots)
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def alive(pid):
    """Whether the process runs (an ended one its parent has not yet
    collected does not)."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def stop_pids(pids, timeout=5.0):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, sig)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and any(alive(p) for p in pids):
            time.sleep(0.05)
        pids = [p for p in pids if alive(p)]
        if not pids:
            return


class PulseServer:
    """A private PulseAudio server with one null sink, "out"."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        os.chmod(self.folder, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=str(self.folder),
                        PULSE_RUNTIME_PATH=str(self.folder / "pulse"),
                        PULSE_STATE_PATH=str(self.folder / "state"),
                        PULSE_CONFIG_PATH=str(self.folder / "config"))
        for name in ("PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.log = open(self.folder / "pulse.log", "wb")
        self.process = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--load=module-null-sink sink_name=out", "--load=module-native-protocol-unix"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0:
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("the private PulseAudio server did not start: "
                           + (self.folder / "pulse.log").read_text(errors="replace")[-2000:])

    def stop(self):
        stop_process(self.process)
        self.log.close()


class Recorder:
    """The null sink's monitor, recorded from start to stop, with the wall
    clock of every read: a sample was heard no later than the read that
    brought it."""

    def __init__(self, pulse):
        self.process = subprocess.Popen(
            ["parec", "-d", "out.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=2", "--latency-msec=5"],
            env=pulse.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.data = bytearray()
        self.stamps = []  # (wall clock, bytes so far)
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.process.stdout.read(4096)
            if not chunk:
                return
            now = time.time()
            with self.lock:
                self.data += chunk
                self.stamps.append((now, len(self.data)))

    def stop(self):
        stop_process(self.process)
        self.thread.join(timeout=5)

    def snapshot(self):
        """(mono samples, stamps) so far: the louder channel of each frame."""
        with self.lock:
            data = bytes(self.data[: len(self.data) // 4 * 4])
            stamps = list(self.stamps)
        frames = numpy.frombuffer(data, dtype="<i2").astype(numpy.int32).reshape(-1, 2)
        return numpy.abs(frames).max(axis=1), stamps

    @staticmethod
    def heard_at(frame, stamps):
        """The latest wall-clock time frame FRAME can have been heard: the
        quickest read at or after it, less the frames that came after it."""
        low = None
        for when, total in reversed(stamps):
            if total / 4 <= frame:
                break
            start = when - total / 4 / RATE
            low = start if low is None else min(low, start)
        return None if low is None else low + frame / RATE


def first_heard_frame(stamps, after):
    """The first frame of the recording that can have been heard after the
    wall-clock time AFTER."""
    for index, (when, total) in enumerate(stamps):
        if when > after:
            frame = stamps[index - 1][1] // 4 if index else 0
            while (Recorder.heard_at(frame, stamps) or after) < after:
                frame += RATE // 1000
            return frame
    return None


def heard_whole_at(recorder, after, peaks, window_frames, within_windows=100):
    """When a sound whose envelope is PEAKS (one peak per WINDOW_FRAMES)
    started to be heard after the wall-clock time AFTER, heard whole: the
    first place within WITHIN_WINDOWS windows where every window the sound
    fills holds at least 40 % of the level the sound has there. Other
    sounds mixed over it (the clock's tick) only add, so they never hide
    it. None when it is nowhere, or a hole breaks it."""
    samples, stamps = recorder.snapshot()
    start = first_heard_frame(stamps, after)
    if start is None:
        return None
    recorded = envelope(samples[start:], window_frames).astype(float)
    active = numpy.nonzero(peaks > 0.1 * peaks.max())[0]
    for at in range(min(within_windows, len(recorded) - len(peaks) + 1)):
        ratio = recorded[at + active] / peaks[active]
        level = numpy.median(ratio)
        if level * peaks.max() > 10 * SILENCE and ratio.min() >= 0.4 * level:
            return Recorder.heard_at(start + at * window_frames, stamps)
    return None


def envelope(samples, window_frames):
    """The peak of each whole window of WINDOW_FRAMES frames."""
    whole = len(samples) // window_frames * window_frames
    return numpy.asarray(samples[:whole]).reshape(-1, window_frames).max(axis=1)


class SiteServer:
    def __init__(self, site, port=0):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", str(SOURCE / "tools" / "serve_site.py"), str(site), "--quiet",
             "--port", str(port)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if " at http://" not in line:
            self.stop()
            raise RuntimeError("the site's server did not start: " + line + self.process.stderr.read())
        self.url = line.rsplit(" at ", 1)[1].strip()

    def stop(self):
        stop_process(self.process)
        for pipe in (self.process.stdout, self.process.stderr):
            pipe.close()


class Browser:
    """Chromium with a private profile, through chromedriver. Headless, as
    the machine notes say it runs here; its sound goes to the given
    PulseAudio server."""

    def __init__(self, profile, env=None, window=(1024, 768), prefs=None, extra=(),
                 network_log=False):
        self.profile = str(profile)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--no-default-browser-check",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--password-store=basic", "--disable-dev-shm-usage",
                     f"--user-data-dir={self.profile}", f"--window-size={window[0]},{window[1]}",
                     *extra):
            options.add_argument(flag)
        if prefs:
            options.add_experimental_option("prefs", prefs)
        if network_log:  # the page's requests, read with network_log()
            options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.service = Service(executable_path=CHROMEDRIVER, env=env or dict(os.environ))
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_script_timeout(30)

    def stop(self):
        """Quits, then ends whatever of ours is left, by process id: the
        driver, the browser and every process they started."""
        driver = getattr(self.service, "process", None)
        ours = descendants(([driver.pid] if driver else []) + pids_using(self.profile))
        with contextlib.suppress(Exception):
            self.driver.quit()
        stop_process(driver)
        stop_pids([pid for pid in ours if alive(pid)])

    def network_log(self):
        """Every request since the last call: (the URL of the document that
        made it, the URL it asked for)."""
        messages = (json.loads(entry["message"])["message"]
                    for entry in self.driver.get_log("performance"))
        return [(m["params"].get("documentURL", ""), m["params"]["request"]["url"])
                for m in messages if m["method"] == "Network.requestWillBeSent"]

    # --- the page
    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, timeout=30.0, poll=0.02, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(script)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {timeout} s for {what or script}")
            time.sleep(poll)

    def wait_ready(self, timeout=30.0):
        self.wait_for("return !!(window.mofron && window.mofron.ready)", timeout,
                      what="the title (window.mofron.ready)")

    def canvas_box(self):
        """The picture's box on the page, in CSS pixels."""
        return self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];")

    def canvas_rgb(self):
        """The 400 x 300 picture as RGB bytes, as the program drew it."""
        encoded = self.js("""
            const screen = document.getElementById('screen');
            const copy = document.createElement('canvas');
            copy.width = screen.width; copy.height = screen.height;
            const c = copy.getContext('2d');
            c.drawImage(screen, 0, 0);
            const rgba = c.getImageData(0, 0, copy.width, copy.height).data;
            const rgb = new Uint8Array(rgba.length / 4 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4) {
              rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
            }
            let s = '';
            for (let i = 0; i < rgb.length; i += 0x8000)
              s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return btoa(s);""")
        import base64
        return base64.b64decode(encoded)

    def page_point(self, x, y):
        """Where picture pixel (x, y)'s middle lies on the page."""
        left, top, width, height = self.canvas_box()
        return left + (x + 0.5) * width / PICTURE[0], top + (y + 0.5) * height / PICTURE[1]

    def click(self, x, y):
        """A left mouse press and release on picture pixel (x, y)."""
        px, py = self.page_point(x, y)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            params = dict(type=kind, x=px, y=py, button="none" if kind == "mouseMoved" else "left")
            if kind != "mouseMoved":
                params.update(clickCount=1, buttons=1 if kind == "mousePressed" else 0)
            self.cdp("Input.dispatchMouseEvent", **params)

    def tap(self, x, y):
        """A finger's tap on picture pixel (x, y)."""
        px, py = self.page_point(x, y)
        point = dict(x=px, y=py, radiusX=4, radiusY=4, force=1, id=1)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def emulate(self, width, height, scale, mobile=True):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=scale, mobile=mobile,
                 screenOrientation=dict(type="portraitPrimary" if height > width
                                        else "landscapePrimary", angle=0 if height > width else 90))
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


# --- pictures
_pictures = {}


def picture(path):
    """A picture file as RGB bytes, with its size."""
    path = str(path)
    if path not in _pictures:
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                              text=True, check=True).stdout.split()
        rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        _pictures[path] = (rgb, int(size[0]), int(size[1]))
    return _pictures[path]


def as_image(rgb, width):
    return numpy.frombuffer(rgb, dtype=numpy.uint8).reshape(-1, width, 3).astype(numpy.int16)


def difference(shot, shot_width, other, other_width, box, other_at=(0, 0)):
    """Mean absolute difference (0 to 1) of two RGB pictures over BOX
    (x, y, w, h) of the shot, OTHER placed at OTHER_AT on the shot."""
    x, y, w, h = box
    a = as_image(shot, shot_width)[y:y + h, x:x + w]
    ox, oy = x - other_at[0], y - other_at[1]
    b = as_image(other, other_width)[oy:oy + h, ox:ox + w]
    if a.shape != (h, w, 3) or b.shape != (h, w, 3) or min(ox, oy) < 0:
        raise ValueError(f"the region {box} lies outside a picture")
    return float(numpy.abs(a - b).mean() / 255)


@contextlib.contextmanager
def work_folder(name):
    folder = Path(tempfile.mkdtemp(prefix=f"mofron-{name}-"))
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# --- watching the picture from inside the page
# The game's frames change every 20 ms and an answer's picture shows for
# about 150 ms: too quick to catch by reading the canvas from here. A
# watcher in the page compares every frame with the pictures the test names,
# at a grid of points, and notes when each one starts to show.
WATCHER = """
window.__watch = { refs: arguments[0], step: arguments[1], threshold: arguments[2],
                   seen: [], now: null };
(function () {
  const w = window.__watch;
  const copy = document.createElement('canvas');
  copy.width = 400; copy.height = 300;
  const c = copy.getContext('2d', { willReadFrequently: true });
  function look() {
    const screen = document.getElementById('screen');
    c.drawImage(screen, 0, 0);
    const rgba = c.getImageData(0, 0, 400, 300).data;
    let best = null, bestValue = 1;
    for (const name in w.refs) {
      const ref = w.refs[name];
      let sum = 0, count = 0;
      for (let k = 0; k < ref.points.length; ++k) {
        const p = ref.points[k] * 4, q = k * 3;
        sum += Math.abs(rgba[p] - ref.rgb[q]) + Math.abs(rgba[p + 1] - ref.rgb[q + 1]) +
               Math.abs(rgba[p + 2] - ref.rgb[q + 2]);
        count += 3;
      }
      const value = sum / count / 255;
      if (value < bestValue) { bestValue = value; best = name; }
    }
    const now = bestValue < w.threshold ? best : null;
    if (now !== w.now && now !== null) w.seen.push([now, performance.now()]);
    w.now = now;
    w.value = bestValue;
  }
  w.timer = setInterval(look, 10);
})();
"""


# Drawn over the pictures during a game: the title's banner on the first
# pair, and the clock face.
OVER_PICTURES = ((60, 120, 280, 80), (150, 268, 100, 32))


def _covered(x, y, boxes):
    return any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in boxes)


def reference(rgb, width, box, step=5, leave_out=OVER_PICTURES):
    """A picture's points for the watcher: every STEP-th pixel of BOX
    (x, y, w, h on the 400 x 300 picture; RGB is the picture placed there),
    but for what the game draws over its pictures."""
    x0, y0, w, h = box
    image = as_image(rgb, width)
    points, values = [], []
    for y in range(y0 + step // 2, y0 + h, step):
        for x in range(x0 + step // 2, x0 + w, step):
            if _covered(x, y, leave_out):
                continue
            points.append(y * PICTURE[0] + x)
            values.extend(int(v) for v in image[y - y0, x - x0])
    return {"points": points, "rgb": values}


def pair_reference(cg, n):
    """Pair N as the game shows it whole: N.bmp left, Na.bmp right."""
    left, lw, _ = picture(Path(cg) / f"{n}.bmp")
    right, rw, _ = picture(Path(cg) / f"{n}a.bmp")
    both = numpy.concatenate([as_image(left, lw), as_image(right, rw)], axis=1)
    return reference(both.astype(numpy.uint8).tobytes(), lw + rw, (0, 0, lw + rw, 300))


def difference_cell(cg, n):
    """The pair's difference as (column, row) of the game's cells and its
    box (x, y, w, h) in the left half."""
    left, width, _ = picture(Path(cg) / f"{n}.bmp")
    right, _, _ = picture(Path(cg) / f"{n}a.bmp")
    changed = numpy.abs(as_image(left, width) - as_image(right, width)).max(axis=2) > 20
    ys, xs = numpy.nonzero(changed)
    if len(xs) == 0:
        raise ValueError(f"pair {n} shows no difference")
    cx, cy = (xs.min() + xs.max()) // 2, (ys.min() + ys.max()) // 2
    col, row = (cx - 1) // 66 + 1, (cy - 1) // 75 + 1
    return (int(col), int(row)), ((col - 1) * 66 + 1, (row - 1) * 75 + 1, 66, 74)
