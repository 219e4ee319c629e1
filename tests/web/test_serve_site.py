#!/usr/bin/python3
"""The site's static server: types, compression, folders, and nothing
outside the site. Run: tests/web/test_serve_site.py SOURCE_DIR"""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1) if len(sys.argv) > 1 else Path(__file__).parents[2])
SERVER = SOURCE / "tools" / "serve_site.py"

FILES = {
    "index.html": b"<!DOCTYPE html><title>x</title>" + b"<p>game</p>" * 200,
    "style.css": b"body { margin: 0 }\n" * 100,
    "fit.js": b"'use strict';\n" * 100,
    "mofron.wasm": b"\0asm\1\0\0\0" + bytes(4000),
    "mofron.data": bytes(range(256)) * 40,
    "music/rei.mp3": b"ID3" + bytes(3000),
    "fonts/game.woff2": b"wOF2" + bytes(500),
    "fonts/game.ttf": b"\0\1\0\0" + bytes(500),
    "icons/icon-32.png": b"\x89PNG\r\n\x1a\n" + bytes(100),
    "sub/index.html": b"<p>sub</p>",
}


class ServeSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.outside = tempfile.TemporaryDirectory()
        root = Path(cls.outside.name)
        (root / "secret.txt").write_text("not part of the site")
        cls.site = root / "site"
        for name, body in FILES.items():
            (cls.site / name).parent.mkdir(parents=True, exist_ok=True)
            (cls.site / name).write_bytes(body)
        cls.server = subprocess.Popen(
            ["/usr/bin/python3", str(SERVER), str(cls.site), "--quiet"],
            stdout=subprocess.PIPE, text=True)
        try:
            line = cls.server.stdout.readline()
            cls.port = int(line.rsplit(":", 1)[1].strip("/\n"))
        except Exception:
            cls.stop_server()
            raise

    @classmethod
    def stop_server(cls):
        cls.server.terminate()
        try:
            cls.server.wait(timeout=5)
        except subprocess.TimeoutExpired:
            cls.server.kill()
            cls.server.wait()

    @classmethod
    def tearDownClass(cls):
        cls.stop_server()
        cls.outside.cleanup()

    def get(self, path, **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", path, headers=headers)
            response = connection.getresponse()
            return response, response.read()
        finally:
            connection.close()

    def test_types_and_bytes(self):
        types = {
            "index.html": "text/html; charset=utf-8",
            "style.css": "text/css; charset=utf-8",
            "fit.js": "text/javascript; charset=utf-8",
            "mofron.wasm": "application/wasm",
            "mofron.data": "application/octet-stream",
            "music/rei.mp3": "audio/mpeg",
            "fonts/game.woff2": "font/woff2",
            "fonts/game.ttf": "font/ttf",
            "icons/icon-32.png": "image/png",
        }
        for name, expected in types.items():
            with self.subTest(name=name):
                response, body = self.get("/" + name)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type"), expected)
                self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                self.assertEqual(response.getheader("X-Content-Type-Options"), "nosniff")
                self.assertIsNone(response.getheader("Content-Encoding"))
                self.assertEqual(body, FILES[name])

    def test_compressible_files_go_gzipped_only_when_accepted(self):
        cases = [("index.html", True), ("style.css", True), ("fit.js", True),
                 ("mofron.wasm", True), ("mofron.data", True), ("fonts/game.ttf", True),
                 ("music/rei.mp3", False), ("fonts/game.woff2", False),
                 ("icons/icon-32.png", False)]
        for name, compressed in cases:
            with self.subTest(name=name):
                response, body = self.get("/" + name, **{"Accept-Encoding": "br, gzip;q=0.8"})
                self.assertEqual(response.status, 200)
                if compressed:
                    self.assertEqual(response.getheader("Content-Encoding"), "gzip")
                    self.assertEqual(response.getheader("Vary"), "Accept-Encoding")
                    self.assertEqual(int(response.getheader("Content-Length")), len(body))
                    self.assertLess(len(body), len(FILES[name]))
                    self.assertEqual(gzip.decompress(body), FILES[name])
                else:
                    self.assertIsNone(response.getheader("Content-Encoding"))
                    self.assertEqual(body, FILES[name])

    def test_a_changed_file_is_served_new(self):
        path = self.site / "fit.js"
        path.write_bytes(b"'new';\n" * 50)
        stat = path.stat()
        os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 10**9))
        try:
            _, body = self.get("/fit.js", **{"Accept-Encoding": "gzip"})
            self.assertEqual(gzip.decompress(body), b"'new';\n" * 50)
        finally:
            path.write_bytes(FILES["fit.js"])

    def test_a_copy_still_good_is_not_sent_again(self):
        for name in ("fit.js", "music/rei.mp3"):  # gzipped, and as it is
            with self.subTest(name=name):
                response, _ = self.get("/" + name, **{"Accept-Encoding": "gzip"})
                modified = response.getheader("Last-Modified")
                response, body = self.get("/" + name, **{"Accept-Encoding": "gzip",
                                                         "If-Modified-Since": modified})
                self.assertEqual((response.status, body), (304, b""))
                response, body = self.get("/" + name, **{"Accept-Encoding": "gzip",
                                                         "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT"})
                self.assertEqual(response.status, 200)
                self.assertGreater(len(body), 0)

    def test_folders(self):
        response, body = self.get("/")
        self.assertEqual((response.status, body), (200, FILES["index.html"]))
        response, body = self.get("/sub/?v=1", **{"Accept-Encoding": "gzip"})
        self.assertEqual(gzip.decompress(body), FILES["sub/index.html"])
        response, _ = self.get("/sub")
        self.assertEqual(response.status, 301)
        self.assertEqual(response.getheader("Location"), "/sub/")
        response, _ = self.get("/music/")
        self.assertEqual(response.status, 404, "no folder listing")

    def test_nothing_outside_the_site(self):
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/nothing.js"):
            with self.subTest(path=path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"not part of the site", body)


class ServeSiteRefusalTest(unittest.TestCase):
    def test_a_folder_without_a_page_is_refused_clearly(self):
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run(["/usr/bin/python3", str(SERVER), empty],
                                    capture_output=True, text=True, timeout=10)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("has no index.html", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
