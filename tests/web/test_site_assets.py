#!/usr/bin/python3
"""What packaging/web/make-site-assets puts in the site: the page, the icons,
the cut face, its licence and the music. Run:
    tests/web/test_site_assets.py SOURCE_DIR BUILD_DIR
BUILD_DIR is a Linux build whose target `sounds` is made."""
import base64
import hashlib
import json
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
from html.parser import HTMLParser
from pathlib import Path

from fontTools.ttLib import TTFont

BUILD = Path(sys.argv.pop(2)).resolve() if len(sys.argv) > 2 else None
SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).parents[2]
MAKE = SOURCE / "packaging" / "web" / "make-site-assets"
MAKE_WORKER = SOURCE / "packaging" / "web" / "make-service-worker"
FACE = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"


def png_header(path):
    data = Path(path).read_bytes()[:33]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, colour


def strings_drawn_by_the_game():
    """Every double-quoted literal with a non-ASCII character in game/."""
    found = set()
    for path in sorted((SOURCE / "game").glob("*.[ch]*")):
        for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', path.read_text(encoding="utf-8")):
            if any(ord(c) > 0x7F for c in literal):
                found.add(literal)
    return found


class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.urls, self.ids, self.tags = [], {}, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append((tag, attrs))
        for key in ("src", "href"):
            if key in attrs:
                self.urls.append(attrs[key])
        if "id" in attrs:
            self.ids[attrs["id"]] = (tag, attrs)


class SiteAssetsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.site = Path(cls.temp.name) / "site"
        cls.run_make()

    @classmethod
    def run_make(cls):
        subprocess.run([str(MAKE), str(SOURCE), str(BUILD), str(cls.site)], check=True,
                       stdout=subprocess.DEVNULL, timeout=600)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_page_is_japanese_with_the_title_and_the_elements_the_program_uses(self):
        html = (self.site / "index.html").read_text(encoding="utf-8")
        self.assertRegex(html, r'<html lang="ja">')
        self.assertIn("<title>モフロンちゃんのさがしっこ？</title>", html)
        links = Links()
        links.feed(html)
        expected = {"stage": "main", "screen": "canvas", "overlay": "div",
                    "fullscreen": "button", "status": "p"}
        for element_id, tag in expected.items():
            self.assertIn(element_id, links.ids)
            self.assertEqual(links.ids[element_id][0], tag)
        canvas = links.ids["screen"][1]
        self.assertEqual((canvas["width"], canvas["height"]), ("400", "300"))
        self.assertIn("hidden", links.ids["overlay"][1])
        viewport = [a["content"] for t, a in links.tags if t == "meta" and a.get("name") == "viewport"]
        self.assertEqual(len(viewport), 1)
        for part in ("width=device-width", "initial-scale=1", "user-scalable=no"):
            self.assertIn(part, viewport[0])
        icons = {a["rel"]: a["href"] for t, a in links.tags if t == "link" and "icon" in a["rel"]}
        self.assertEqual(icons["apple-touch-icon"], "icons/icon-180.png")

    def test_every_link_is_relative_and_every_file_linked_is_made(self):
        pages = {"index.html": (self.site / "index.html").read_text(encoding="utf-8")}
        links = Links()
        links.feed(pages["index.html"])
        css = (self.site / "style.css").read_text(encoding="utf-8")
        urls = links.urls + re.findall(r'url\("?([^")]+)"?\)', css)
        self.assertGreater(len(urls), 5)
        for url in urls:
            with self.subTest(url=url):
                self.assertNotRegex(url, r"^(/|[a-z]+:)", "only relative URLs work under any sub-path")
                self.assertTrue((self.site / url).is_file(), f"{url} is not in the site")

    def test_icons_are_the_sizes_linked_and_the_touch_icon_is_opaque(self):
        for size in (32, 180, 192, 512):
            with self.subTest(size=size):
                width, height, colour = png_header(self.site / "icons" / f"icon-{size}.png")
                self.assertEqual((width, height), (size, size))
        opaque = subprocess.run(["identify", "-format", "%[opaque]",
                                 str(self.site / "icons/icon-180.png")],
                                capture_output=True, text=True, check=True).stdout
        self.assertEqual(opaque.lower(), "true")

    def test_manifest_names_the_app_and_an_icon_file_for_every_size(self):
        manifest = json.loads((self.site / "manifest.webmanifest").read_text(encoding="utf-8"))
        self.assertEqual((manifest["name"], manifest["lang"], manifest["start_url"],
                          manifest["scope"], manifest["display"], manifest["orientation"]),
                         ("モフロンちゃんのさがしっこ？", "ja", "./", "./", "fullscreen", "landscape"))
        for key in ("theme_color", "background_color"):
            self.assertRegex(manifest[key], r"^#[0-9a-f]{6}$")
        named = set()
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                width, height, _ = png_header(self.site / icon["src"])
                self.assertEqual(icon["sizes"], f"{width}x{height}")
                named.add((icon["purpose"], width))
                if icon["purpose"] == "maskable":  # a launcher's mask shows no hole
                    opaque = subprocess.run(["identify", "-format", "%[opaque]",
                                             str(self.site / icon["src"])],
                                            capture_output=True, text=True, check=True).stdout
                    self.assertEqual(opaque.lower(), "true")
        self.assertEqual(named, {(p, s) for p in ("any", "maskable") for s in (192, 512)})
        html = (self.site / "index.html").read_text(encoding="utf-8")
        self.assertIn('<link rel="manifest" href="manifest.webmanifest">', html)
        self.assertIn('<meta name="apple-mobile-web-app-capable" content="yes">', html)

    def test_service_worker_lists_every_file_by_digest_under_one_build_name(self):
        with tempfile.TemporaryDirectory() as temp:
            site = Path(temp) / "site"
            shutil.copytree(self.site, site)

            def make():
                name = subprocess.run([str(MAKE_WORKER), str(site), "1.2.3"], check=True,
                                      capture_output=True, text=True).stdout.strip()
                code = (site / "sw.js").read_text(encoding="utf-8")
                listed = json.loads(re.search(r"^const FILES = (\{.*?\});$", code, re.M | re.S)[1])
                self.assertIn(f'const VERSION = "{name}";', code)
                return name, listed

            name, listed = make()
            self.assertRegex(name, r"^1\.2\.3\+[0-9a-f]{12}$")
            files = {p.relative_to(site).as_posix(): p for p in site.rglob("*")
                     if p.is_file() and p.name != "sw.js"}
            self.assertEqual(set(listed), set(files))
            for file, integrity in listed.items():
                digest = base64.b64encode(hashlib.sha256(files[file].read_bytes()).digest()).decode()
                self.assertEqual(integrity, f"sha256-{digest}", file)
            self.assertEqual(make()[0], name, "the same files, the same build")
            (site / "fonts" / "LICENSE.txt").write_text("changed", encoding="utf-8")
            self.assertNotEqual(make()[0], name, "a changed file makes a new build")
            checked = subprocess.run(["node", "--check", str(site / "sw.js")],
                                     capture_output=True, text=True)
            self.assertEqual(checked.returncode, 0, checked.stderr)

    def test_face_holds_every_character_drawn_with_the_original_outlines(self):
        texts = strings_drawn_by_the_game()
        self.assertIn("モフロンちゃんのさがしっこ？", texts)
        self.assertIn("正解数", texts)
        wanted = set("".join(texts)) | {chr(c) for c in range(0x20, 0x7F)}
        original = TTFont(FACE)
        original_cmap = original.getBestCmap()
        for name in ("game.ttf", "game.woff2"):
            with self.subTest(font=name):
                font = TTFont(self.site / "fonts" / name)
                cmap = font.getBestCmap()
                missing = sorted(c for c in wanted if ord(c) not in cmap)
                self.assertEqual(missing, [])
                self.assertLess(len(cmap), 1000, "the face was not cut")
                for ch in "秒正⇒H9":
                    ours = font["glyf"][cmap[ord(ch)]]
                    theirs = original["glyf"][original_cmap[ord(ch)]]
                    self.assertEqual(ours.getCoordinates(font["glyf"])[0],
                                     theirs.getCoordinates(original["glyf"])[0], ch)
                    self.assertEqual(font["hmtx"][cmap[ord(ch)]], original["hmtx"][original_cmap[ord(ch)]])

    def test_face_is_renamed_and_carries_its_licence(self):
        font = TTFont(self.site / "fonts" / "game.woff2")
        self.assertEqual(font.flavor, "woff2")
        for record in font["name"].names:
            if record.nameID in (1, 3, 4, 6, 16, 17, 18):
                self.assertNotIn("IPA", record.toUnicode())
        self.assertEqual(font["name"].getDebugName(1), "MofronGame")
        licence = (self.site / "fonts" / "LICENSE.txt").read_text(encoding="utf-8")
        for text in ("Derived Program of the\nLicensed Program IPA P Gothic",
                     "IPA Font License Agreement v1.0", "Article 5 (Governing Law)",
                     "2.This Agreement shall be construed under the laws of Japan.",
                     "IPAフォントライセンスv1.0"):
            self.assertIn(text, licence)
        self.assertNotIn("GPL", licence)
        self.assertNotRegex(licence, r"(?m)^ \.$")

    def test_each_tune_is_rendered_whole_and_heard(self):
        tunes = sorted((BUILD / "game" / "dat").glob("*.mid"))
        self.assertEqual({t.stem for t in tunes}, {"mofro", "T_ssix05", "rei"})
        for tune in tunes:
            with self.subTest(tune=tune.stem), tempfile.TemporaryDirectory() as temp:
                reference = Path(temp) / "reference.wav"
                decoded = Path(temp) / "decoded.wav"
                subprocess.run(["fluidsynth", "-n", "-i", "-q", "-r", "44100", "-g", "0.5",
                                "-F", str(reference), SOUND_FONT, str(tune)],
                               check=True, stdout=subprocess.DEVNULL)
                subprocess.run(["lame", "--quiet", "--decode",
                                str(self.site / "music" / f"{tune.stem}.mp3"), str(decoded)],
                               check=True)
                with wave.open(str(reference)) as r, wave.open(str(decoded)) as d:
                    self.assertEqual((d.getframerate(), d.getnchannels()), (44100, 2))
                    self.assertAlmostEqual(d.getnframes() / 44100, r.getnframes() / 44100, delta=0.1)
                    samples = memoryview(d.readframes(d.getnframes())).cast("h")
                    reference_samples = memoryview(r.readframes(r.getnframes())).cast("h")
                peak = max(abs(min(samples)), max(samples))
                reference_peak = max(abs(min(reference_samples)), max(reference_samples))
                self.assertGreater(peak, 3000, "the tune is heard")
                self.assertAlmostEqual(peak / reference_peak, 1.0, delta=0.15)

    def test_a_second_run_remakes_only_what_changed(self):
        files = [p for p in self.site.rglob("*") if p.is_file()]
        before = {p: p.stat().st_mtime_ns for p in files}
        self.run_make()
        self.assertEqual({p: p.stat().st_mtime_ns for p in files}, before)
        (self.site / "music" / "rei.mp3").unlink()
        (self.site / "style.css").unlink()
        self.run_make()
        remade = {p.relative_to(self.site).as_posix() for p in files
                  if p.stat().st_mtime_ns != before[p]}
        self.assertEqual(remade, {"music/rei.mp3", "style.css"})
        self.assertTrue((self.site / "music" / "rei.mp3").stat().st_size > 10000)
        self.assertEqual((self.site / "style.css").read_bytes(),
                         (SOURCE / "packaging/web/style.css").read_bytes())

    def test_two_runs_at_once_on_one_build_make_whole_sites(self):
        # The site's tests make their sites from one build at the same time:
        # neither run may render into the other's scratch files.
        with tempfile.TemporaryDirectory() as temp:
            sites = [Path(temp) / name for name in ("one", "two")]
            runs = [subprocess.Popen([str(MAKE), str(SOURCE), str(BUILD), str(site)],
                                     stdout=subprocess.DEVNULL) for site in sites]
            self.assertEqual([run.wait(timeout=600) for run in runs], [0, 0])
            made = sorted(p.relative_to(self.site) for p in self.site.rglob("*")
                          if p.is_file() and p.parent.name in ("music", "icons"))
            self.assertTrue(any(p.suffix == ".mp3" for p in made))
            for site in sites:
                for name in made:
                    with self.subTest(site=site.name, file=str(name)):
                        self.assertEqual((site / name).read_bytes(), (self.site / name).read_bytes())
        self.assertEqual(list(BUILD.glob("site-assets*")), [], "scratch folders left behind")

    def test_without_the_tunes_it_says_what_to_build(self):
        with tempfile.TemporaryDirectory() as empty_build:
            result = subprocess.run([str(MAKE), str(SOURCE), empty_build, str(Path(empty_build) / "site")],
                                    capture_output=True, text=True, timeout=300)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("build its target 'sounds' first", result.stderr)


if __name__ == "__main__":
    if BUILD is None:
        sys.exit(__doc__)
    unittest.main(verbosity=2)
