#!/usr/bin/python3
"""Cuts the game's face down to the characters the game shows and renames it.

    make_font.py FONT OUT_DIR FILE...

Writes OUT_DIR/game.ttf (read by the program's own text renderer) and
OUT_DIR/game.woff2 (the page's dialogs), both holding every printable ASCII
character and every other character found in the FILEs, which are the
sources of everything the page and the program draw. The face is renamed:
its licence does not allow a modified font to carry the original name.
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "MofronGame"
# Family, full name, unique id, PostScript name, typographic family.
RENAMED_IDS = (1, 3, 4, 6, 16)


def characters_in(files):
    """Printable ASCII and every non-ASCII character of the files."""
    found = {chr(c) for c in range(0x20, 0x7F)}
    where = {}
    for path in files:
        for ch in Path(path).read_text(encoding="utf-8"):
            if ord(ch) > 0x7F and ch not in found:
                found.add(ch)
                where[ch] = path
    return found, where


def rename(font):
    for record in font["name"].names:
        if record.nameID in RENAMED_IDS:
            record.string = FAMILY


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    font_path, out_dir, files = argv[1], Path(argv[2]), argv[3:]
    text, where = characters_in(files)
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    missing = sorted(ch for ch in text if ord(ch) not in cmap)
    if missing:
        for ch in missing:
            print(f"make_font: U+{ord(ch):04X} {ch!r} (in {where.get(ch, 'ASCII')}) "
                  f"is not in {font_path}", file=sys.stderr)
        return 1
    options = subset.Options()
    options.name_IDs = ["*"]  # keep the copyright and licence records
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in text])
    subsetter.subset(font)
    rename(font)
    out_dir.mkdir(parents=True, exist_ok=True)
    font.flavor = None
    font.save(out_dir / "game.ttf")
    font.flavor = "woff2"
    font.save(out_dir / "game.woff2")
    print(f"make_font: {len(text)} characters")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
