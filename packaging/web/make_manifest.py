#!/usr/bin/python3
"""Makes what lets a browser install the site as an app:
    make_manifest.py ICON_SVG TITLE_BMP SITE_DIR WORK_DIR
SITE_DIR/manifest.webmanifest, with the colours of the title picture
(TITLE_BMP, an 8-bit BMP as the game ships them): the theme is the sky
along its top, the background its most common colour; and the maskable
icons SITE_DIR/icons/maskable-SIZE.png: the mascot (ICON_SVG) inside the
middle circle a launcher may cut them to, on the theme colour. The plain
icons (icon-SIZE.png) are drawn by make-site-assets."""
import base64
import collections
import json
import struct
import subprocess
import sys
from pathlib import Path

NAME = "モフロンちゃんのさがしっこ？"
SHORT_NAME = "さがしっこ"
DESCRIPTION = "ふたつの絵のちがうところをさがす、小さなこどものためのゲーム"
SIZES = (192, 512)
# A launcher may cut a maskable icon down to the circle of 80 % of its
# width; the mascot's square keeps within it.
MASKABLE_SHARE = 0.64
TOP_SHARE = 0.1  # the band of the title picture next to a status bar


def bmp_rows(path):
    """An uncompressed 8-bit BMP's rows, top first, as lists of (r, g, b)."""
    data = Path(path).read_bytes()
    if data[:2] != b"BM":
        raise ValueError(f"{path} is no BMP")
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 8 or compression != 0:
        raise ValueError(f"{path}: {bits}-bit, compression {compression}; an uncompressed 8-bit BMP expected")
    palette_at = 14 + header
    palette = [tuple(data[palette_at + 4 * i + 2 - c] for c in range(3)) for i in range(256)]
    stride = (width + 3) // 4 * 4
    rows = [[palette[i] for i in data[offset + y * stride: offset + y * stride + width]]
            for y in range(abs(height))]
    return rows[::-1] if height > 0 else rows


def most_common(rows):
    r, g, b = collections.Counter(p for row in rows for p in row).most_common(1)[0][0]
    return f"#{r:02x}{g:02x}{b:02x}"


def colours(title_bmp):
    rows = bmp_rows(title_bmp)
    return most_common(rows[: max(1, int(len(rows) * TOP_SHARE))]), most_common(rows)


def draw_maskable(icon_svg, colour, size, out, work):
    """The mascot drawn at its share of SIZE, then placed on the colour."""
    inner = round(size * MASKABLE_SHARE)
    mascot = work / f"maskable-mascot-{size}.png"
    subprocess.run(["rsvg-convert", "-w", str(inner), "-h", str(inner), "-o", str(mascot),
                    str(icon_svg)], check=True)
    at = (size - inner) // 2
    picture = base64.b64encode(mascot.read_bytes()).decode()
    frame = work / f"maskable-{size}.svg"
    frame.write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}">'
        f'<rect width="{size}" height="{size}" fill="{colour}"/>'
        f'<image x="{at}" y="{at}" width="{inner}" height="{inner}" '
        f'href="data:image/png;base64,{picture}"/></svg>', encoding="utf-8")
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out), str(frame)],
                   check=True)


def manifest(theme, background):
    icons = [{"src": f"icons/icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png",
              "purpose": "any"} for s in SIZES]
    icons += [{"src": f"icons/maskable-{s}.png", "sizes": f"{s}x{s}", "type": "image/png",
               "purpose": "maskable"} for s in SIZES]
    # Every address relative to this file, so the site works in any folder.
    return {
        "id": "./",
        "name": NAME,
        "short_name": SHORT_NAME,
        "description": DESCRIPTION,
        "lang": "ja",
        "dir": "ltr",
        "start_url": "./",
        "scope": "./",
        # Full screen where the system allows it, else an app's own window.
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "landscape",
        "theme_color": theme,
        "background_color": background,
        "categories": ["games", "kids", "education"],
        "icons": icons,
    }


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    icon_svg, title_bmp, site, work = (Path(a) for a in sys.argv[1:])
    (site / "icons").mkdir(parents=True, exist_ok=True)
    work.mkdir(parents=True, exist_ok=True)
    theme, background = colours(title_bmp)
    for size in SIZES:
        draw_maskable(icon_svg, theme, size, site / "icons" / f"maskable-{size}.png", work)
    text = json.dumps(manifest(theme, background), ensure_ascii=False, indent=2) + "\n"
    (site / "manifest.webmanifest").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
