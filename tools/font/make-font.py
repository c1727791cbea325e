#!/usr/bin/python3
"""Builds the game's pixel font from its glyph source.

    tools/font/make-font.py [assets/fonts/ronin.glyphs [assets/fonts]]

writes ronin.ttf and ronin-bold.ttf beside the source. Run it after changing a glyph
and commit the fonts with it; the FontFile test fails while they differ from the source.

Every ink pixel becomes a square of the outline (a row's run of pixels one rectangle), on
a grid of 128 font units a pixel and 1024 to the em: the em is 8 pixels, so the font drawn
at N * 8 pixels per em puts each font pixel on an N x N block of screen pixels, with no
edge between two screen pixels. The text's Size 8 units is that at every canvas scale.
Needs python3-fonttools (tools/packages.txt).
"""

import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

PIXEL = 128
EM_PIXELS = 8
ROWS = 9  # 7 on the baseline, 2 below it
ABOVE = 7
FAMILY = "Pocket Ronin"
# A fixed date keeps the file the same from one run to the next (seconds since 1904).
STAMP = 3786825600

HEADER = re.compile(r"^char U\+([0-9A-Fa-f]{4}) '(.)' advance (\d+)$")


def read_glyphs(path):
    """[(code point, advance, rows)] in the order of the file; fails on a malformed one."""
    glyphs = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip() or line.startswith("#"):
            continue
        m = HEADER.match(line)
        if not m:
            sys.exit(f"{path}:{i}: expected a 'char U+XXXX 'c' advance N' line, found: {line}")
        code, char, advance = int(m.group(1), 16), m.group(2), int(m.group(3))
        if chr(code) != char:
            sys.exit(f"{path}:{i}: U+{code:04X} is not '{char}'")
        rows = lines[i:i + ROWS]
        if len(rows) < ROWS or any(not re.fullmatch(r"[#.]+", r) for r in rows):
            sys.exit(f"{path}:{i}: '{char}' needs {ROWS} rows of '#' and '.'")
        if len({len(r) for r in rows}) != 1:
            sys.exit(f"{path}:{i}: the rows of '{char}' are not all as wide")
        if advance < 1:
            sys.exit(f"{path}:{i}: '{char}' needs an advance of at least one pixel")
        if any(c[0] == code for c in glyphs):
            sys.exit(f"{path}:{i}: '{char}' is drawn twice")
        glyphs.append((code, advance, rows))
        i += ROWS
    return glyphs


def embolden(rows):
    """The bold weight: each row's ink smeared one pixel to the right."""
    out = []
    for r in rows:
        wide = r + "."
        out.append("".join("#" if wide[x] == "#" or (x > 0 and wide[x - 1] == "#") else "." for x in range(len(wide))))
    return out


def outline(rows):
    pen = TTGlyphPen(None)
    for y, row in enumerate(rows):
        top = (ABOVE - y) * PIXEL
        bottom = top - PIXEL
        x = 0
        while x < len(row):
            if row[x] != "#":
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == "#":
                x += 1
            # Clockwise, as TrueType wants an outer contour.
            pen.moveTo((start * PIXEL, bottom))
            pen.lineTo((start * PIXEL, top))
            pen.lineTo((x * PIXEL, top))
            pen.lineTo((x * PIXEL, bottom))
            pen.closePath()
    return pen.glyph()


def left_bearing(rows):
    inked = [x for r in rows for x, c in enumerate(r) if c == "#"]
    return min(inked) * PIXEL if inked else 0


def build(glyphs, style, out_path):
    notdef = ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####", ".....", "....."]
    names = [".notdef"] + [f"uni{code:04X}" for code, _, _ in glyphs]
    drawn = {".notdef": (6, notdef)}
    for code, advance, rows in glyphs:
        drawn[f"uni{code:04X}"] = (advance, rows)
    if style == "Bold":
        drawn = {n: (adv + 1, embolden(rows)) for n, (adv, rows) in drawn.items()}

    fb = FontBuilder(EM_PIXELS * PIXEL, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: f"uni{code:04X}" for code, _, _ in glyphs})
    fb.setupGlyf({n: outline(rows) for n, (_, rows) in drawn.items()})
    fb.setupHorizontalMetrics({n: (adv * PIXEL, left_bearing(rows)) for n, (adv, rows) in drawn.items()})
    ascent, descent = ABOVE * PIXEL, (ROWS - ABOVE) * PIXEL
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": style,
        "uniqueFontIdentifier": f"{FAMILY} {style}",
        "fullName": f"{FAMILY} {style}",
        "psName": f"PocketRonin-{style}",
        "version": "Version 1.0",
        "copyright": "Drawn for the game Pocket Ronin; see LICENSE-ronin.txt",
    })
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent, sxHeight=5 * PIXEL, sCapHeight=7 * PIXEL,
                usWeightClass=700 if style == "Bold" else 400, fsSelection=0x20 if style == "Bold" else 0x40,
                achVendID="    ")
    fb.setupPost(isFixedPitch=0, underlinePosition=-PIXEL, underlineThickness=PIXEL)
    head = fb.font["head"]
    head.created = head.modified = STAMP
    head.macStyle = 1 if style == "Bold" else 0
    fb.save(out_path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "fonts", "ronin.glyphs")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(source)
    glyphs = read_glyphs(source)
    missing = [chr(c) for c in range(32, 127) if c not in {g[0] for g in glyphs}]
    if missing:
        sys.exit(f"{source}: no glyph for {' '.join(missing)}")
    build(glyphs, "Regular", os.path.join(out, "ronin.ttf"))
    build(glyphs, "Bold", os.path.join(out, "ronin-bold.ttf"))


if __name__ == "__main__":
    main()
