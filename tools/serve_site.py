#!/usr/bin/python3
"""Serves the web site (build-web/site) on this machine only.

    serve_site.py SITE_DIR [--port N] [--quiet]

Prints "serving SITE_DIR at http://127.0.0.1:PORT/" once it listens (port 0,
the default, takes a free one) and serves until stopped. Every file goes out
with its right type (a .wasm must be application/wasm for the browser to
compile it while it downloads) and "Cache-Control: no-cache", so a reload
after a new build never runs an old program. Text, the program and its data
are sent gzip-compressed to a browser that accepts it, as static hosts do;
the pictures, fonts and music are compressed already and go as they are.
A file the browser has as it is now (If-Modified-Since) is not sent again.
"""
import argparse
import email.utils
import gzip
import http.server
import io
import os
import sys
import threading
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".txt": "text/plain; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".mp3": "audio/mpeg",
    ".woff2": "font/woff2",
    ".ttf": "font/ttf",
}
COMPRESSED_TYPES = {".html", ".css", ".js", ".mjs", ".json", ".webmanifest",
                    ".wasm", ".data", ".txt", ".svg", ".ttf"}


class GzipCache:
    """Each file compressed once per version of it."""

    def __init__(self):
        self._lock = threading.Lock()
        self._entries = {}

    def get(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self._lock:
            body = self._entries.get(key)
        if body is None:
            body = gzip.compress(Path(path).read_bytes(), compresslevel=6, mtime=0)
            with self._lock:
                self._entries[key] = body
        return body


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # one connection for all of the page's files
    gzip_cache = GzipCache()
    quiet = False

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "No listing here")
        return None

    def _wants_gzip(self):
        accepted = self.headers.get("Accept-Encoding", "")
        return any(part.split(";")[0].strip() == "gzip" for part in accepted.split(","))

    def _unchanged_since(self, stat):
        since = self.headers.get("If-Modified-Since")
        if not since or self.headers.get("If-None-Match"):
            return False
        try:
            return int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's slash
            path = os.path.join(path, "index.html")
        extension = os.path.splitext(path)[1].lower()
        if (extension not in COMPRESSED_TYPES or not self._wants_gzip()
                or not os.path.isfile(path) or self.headers.get("Range")):
            return super().send_head()
        stat = os.stat(path)
        if self._unchanged_since(stat):
            # A browser's copy is still good: the service worker checks every
            # file so at the first visit, right after the page fetched it.
            self.send_response(304)
            self.end_headers()
            return None
        body = self.gzip_cache.get(path, stat)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the web site on 127.0.0.1.")
    parser.add_argument("site", help="the site's folder, e.g. build-web/site")
    parser.add_argument("--port", type=int, default=0, help="0 (the default) takes a free port")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve_site: {site} has no index.html (build it with scripts/build-web)")
    SiteHandler.quiet = args.quiet

    def handler(*a, **kw):
        return SiteHandler(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    print(f"serving {site} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
