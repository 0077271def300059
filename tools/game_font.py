#!/usr/bin/env python3
"""Rasterises the demo game's bitmap font from a TrueType font of the system.

    game_font.py TTF_FILE SIZE OUTPUT_FOLDER NAME

Writes NAME.png (white glyphs on transparent) and NAME.glyphs (the glyph description
that qo3d.py turns into a font file: char x y width height baseline). The glyphs are the
printable ASCII characters and the letters the game's second language needs.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_art import Canvas  # noqa: E402

EXTRA = 'äöüÄÖÜßéèàç'
SHEET_WIDTH = 512


def glyph_line(char, x, y, w, h, baseline):
    name = 'U+%04X' % ord(char) if char.isspace() or not char.isprintable() or char == '#' else char
    return '%s %d %d %d %d %d\n' % (name, x, y, w, h, baseline)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    ttf, size, folder, name = argv[0], int(argv[1]), argv[2], argv[3]
    font = ImageFont.truetype(ttf, size)
    ascent, descent = font.getmetrics()
    cell_h = ascent + descent
    chars = [chr(c) for c in range(32, 127)] + list(EXTRA)

    placed = []
    x = y = 0
    for char in chars:
        advance = max(1, int(round(font.getlength(char))))
        if x + advance > SHEET_WIDTH:
            x, y = 0, y + cell_h + 1
        placed.append((char, x, y, advance))
        x += advance + 1
    height = 1
    while height < y + cell_h:
        height *= 2

    image = Image.new('RGBA', (SHEET_WIDTH, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for char, gx, gy, _ in placed:
        draw.text((gx, gy), char, font=font, fill=(255, 255, 255, 255))

    os.makedirs(folder, exist_ok=True)
    # The engine blends with premultiplied alpha: colour channels carry the coverage too.
    canvas = Canvas(SHEET_WIDTH, height)
    alpha = image.tobytes()[3::4]
    canvas.pixels = bytearray(bytes(b for a in alpha for b in (a, a, a, a)))
    with open(os.path.join(folder, name + '.png'), 'wb') as f:
        f.write(canvas.png())
    with open(os.path.join(folder, name + '.glyphs'), 'w', encoding='utf-8') as f:
        f.write('# char x y width height baseline\n')
        for char, gx, gy, advance in placed:
            f.write(glyph_line(char, gx, gy, advance, cell_h, ascent))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
