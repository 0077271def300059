#!/usr/bin/env python3
"""Draws the demo game's pictures: flat shapes with outlines, packed into sprite sheets.

    game_art.py OUTPUT_FOLDER

Writes into OUTPUT_FOLDER, for every sheet, NAME.png and NAME.sprites (the sprite
description that qo3d.py turns into a sheet file):
  blocks   the blocks of the four materials in three sizes, the projectile, the launcher
           and the ground
  themes   the background and foreground layers of the two themes
  ui       buttons, stars and the panel of the menus
  effects  the particles: dust puffs and snow flakes
Only the standard library is used; the pictures are the same on every run.
"""

import math
import os
import struct
import sys
import zlib

# One physics unit is drawn as 20 scene units; block sprites are made at that size.
UNIT = 20

# Gutter around the tiles of the theme layers, in pixels: enough for filtered sampling
# at the scales the game draws them.
TILE_PAD = 2


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.pixels[i:i + 4] = bytes(colour)

    def rect(self, x, y, w, h, fill, outline=None, line=2):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                edge = outline is not None and (xx < x + line or xx >= x + w - line or
                                                yy < y + line or yy >= y + h - line)
                self.put(xx, yy, outline if edge else fill)

    def circle(self, cx, cy, r, fill, outline=None, line=2):
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if d <= r:
                    self.put(xx, yy, outline if outline is not None and d > r - line else fill)

    def polygon(self, points, fill):
        """Fills a polygon by scanlines (even-odd rule)."""
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)), int(math.ceil(max(ys))) + 1):
            sy = yy + 0.5
            xs = []
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 <= sy < y2) or (y2 <= sy < y1):
                    xs.append(x1 + (sy - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for xx in range(int(round(a)), int(round(b))):
                    self.put(xx, yy, fill)

    def png(self):
        rows = b''.join(b'\0' + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
                        for y in range(self.height))

        def chunk(tag, data):
            return (struct.pack('>I', len(data)) + tag + data +
                    struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff))

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


class Sheet:
    """Places sprites in rows, left to right, and remembers their rectangles."""

    def __init__(self, name, width, height):
        self.name = name
        self.canvas = Canvas(width, height)
        self.sprites = []
        self.x = self.y = self.row = 0

    def place(self, name, w, h, pivot=None, pad=0):
        """Reserves a rectangle with a gutter of pad pixels on every side."""
        if self.x + w + 2 * pad > self.canvas.width:
            self.x, self.y, self.row = 0, self.y + self.row + 1, 0
        if self.y + h + 2 * pad > self.canvas.height:
            raise SystemExit('game_art.py: sheet %s is too small for %s' % (self.name, name))
        x, y = self.x + pad, self.y + pad
        self.x += w + 2 * pad + 1
        self.row = max(self.row, h + 2 * pad)
        px, py = pivot if pivot is not None else (w // 2, h // 2)
        self.sprites.append((name, x, y, w, h, px, py))
        return x, y

    def wrap_edges(self, x, y, w, h, pad):
        """Fills the gutter of a tile that repeats sideways: the columns left of it
        repeat its right edge and those right of it its left edge, the rows above and
        below repeat its top and bottom row. A filtered sample at the tile's edge then
        blends with what the next tile shows there, and the row of tiles has no seams."""
        c = self.canvas
        for yy in range(y, y + h):
            for k in range(1, pad + 1):
                c.put(x - k, yy, c.get(x + w - k, yy))
                c.put(x + w - 1 + k, yy, c.get(x + k - 1, yy))
        for xx in range(x - pad, x + w + pad):
            for k in range(1, pad + 1):
                c.put(xx, y - k, c.get(xx, y))
                c.put(xx, y + h - 1 + k, c.get(xx, y + h - 1))

    def write(self, folder):
        with open(os.path.join(folder, self.name + '.png'), 'wb') as f:
            f.write(self.canvas.png())
        with open(os.path.join(folder, self.name + '.sprites'), 'w') as f:
            f.write('# name x y width height pivotX pivotY\n')
            for s in self.sprites:
                f.write('%s %d %d %d %d %d %d\n' % s)


def rgba(r, g, b, a=255):
    """A colour as the engine blends it: premultiplied by its alpha."""
    return (r * a // 255, g * a // 255, b * a // 255, a)


MATERIALS = {
    # fill, outline, and a pattern drawn over the fill
    'wood': (rgba(196, 140, 78), rgba(96, 60, 24), 'grain'),
    'rock': (rgba(150, 150, 158), rgba(70, 70, 78), 'dots'),
    'light': (rgba(170, 220, 250, 220), rgba(60, 120, 170), 'shine'),
    'snow': (rgba(245, 248, 255), rgba(150, 170, 200), 'dots'),
}

# Block sizes in physics units: name suffix, width, height.
BLOCK_SIZES = [('1x1', 1, 1), ('2x05', 2, 0.5), ('05x2', 0.5, 2)]

# The physics keeps a skin of 0.1 units (2 pixels) around every block, and blocks at rest
# stand a little less than two skins apart; each block is drawn this many pixels larger
# on every side, over its skin, so that blocks at rest touch on screen. The ground is
# drawn larger at its top by GROUND_SKIN.
BLOCK_SKIN = 2
GROUND_SKIN = 2

# Fixed stone: never moves, never breaks; darker and plainer than the breakable rock.
STONE = (rgba(74, 78, 92), rgba(30, 32, 40))


def draw_block(canvas, x, y, w, h, material):
    fill, outline, pattern = MATERIALS[material]
    canvas.rect(x, y, w, h, fill, outline)
    if pattern == 'grain':
        for i in range(4, h - 3, 5):
            canvas.rect(x + 3, y + i, w - 6, 1, outline)
    elif pattern == 'dots':
        for yy in range(y + 4, y + h - 3, 6):
            for xx in range(x + 4 + (yy // 6) % 2 * 3, x + w - 3, 6):
                canvas.put(xx, yy, outline)
    elif pattern == 'shine':
        canvas.rect(x + 3, y + 3, max(2, w // 4), 2, rgba(255, 255, 255))


def blocks_sheet():
    sheet = Sheet('blocks', 512, 256)
    for material in ('wood', 'rock', 'light', 'snow'):
        for suffix, w, h in BLOCK_SIZES:
            pw, ph = int(w * UNIT) + 2 * BLOCK_SKIN, int(h * UNIT) + 2 * BLOCK_SKIN
            x, y = sheet.place('%s_%s' % (material, suffix), pw, ph)
            draw_block(sheet.canvas, x, y, pw, ph, material)
    for suffix, w, h in BLOCK_SIZES[1:]:
        pw, ph = int(w * UNIT) + 2 * BLOCK_SKIN, int(h * UNIT) + 2 * BLOCK_SKIN
        x, y = sheet.place('stone_%s' % suffix, pw, ph)
        sheet.canvas.rect(x, y, pw, ph, STONE[0], STONE[1], 3)
    # The projectile: radius 0.5 units.
    x, y = sheet.place('ball', UNIT, UNIT)
    sheet.canvas.circle(x + UNIT / 2, y + UNIT / 2, UNIT / 2, rgba(200, 40, 40), rgba(90, 10, 10))
    sheet.canvas.circle(x + UNIT / 2 - 3, y + UNIT / 2 - 3, 2.5, rgba(255, 200, 200))
    # The launcher: a fork, pivot at the cradle.
    x, y = sheet.place('launcher', 30, 70, (15, 10))
    sheet.canvas.rect(x + 12, y + 20, 6, 50, rgba(110, 70, 30), rgba(60, 35, 10), 1)
    sheet.canvas.rect(x + 2, y + 4, 6, 24, rgba(110, 70, 30), rgba(60, 35, 10), 1)
    sheet.canvas.rect(x + 22, y + 4, 6, 24, rgba(110, 70, 30), rgba(60, 35, 10), 1)
    sheet.canvas.rect(x + 2, y + 22, 26, 6, rgba(110, 70, 30), rgba(60, 35, 10), 1)
    # A stretch of ground, 10 units wide and 1 high; the ground is a row of them, so its
    # sides have no outline and its gutter continues it.
    # The meadow's is earth under grass, the winter's frozen earth under snow.
    for name, earth, bottom, top in (('ground', rgba(120, 84, 50), rgba(80, 54, 30), rgba(90, 160, 60)),
                                     ('ground_winter', rgba(196, 206, 226), rgba(160, 172, 196), rgba(240, 244, 252))):
        h = UNIT + GROUND_SKIN
        x, y = sheet.place(name, 10 * UNIT, h, (5 * UNIT, UNIT // 2 + GROUND_SKIN), TILE_PAD)
        sheet.canvas.rect(x, y, 10 * UNIT, h, earth)
        sheet.canvas.rect(x, y + h - 2, 10 * UNIT, 2, bottom)
        sheet.canvas.rect(x, y, 10 * UNIT, 4 + GROUND_SKIN, top)
        sheet.wrap_edges(x, y, 10 * UNIT, h, TILE_PAD)
    # The trajectory: a trail of dots in three sizes, and a puff where the shot hit. The
    # engine draws every theme's trail with the white dots, so they have a dark rim that
    # shows them on snow; the aim preview of a snowy theme draws dark dots.
    dark = rgba(40, 40, 70, 230)
    for i, r in enumerate((3, 2.5, 2)):
        x, y = sheet.place('TRAIL_WHITE_%d' % (i + 1), 6, 6)
        sheet.canvas.circle(x + 3, y + 3, r, rgba(255, 255, 255, 230), dark, 1)
    for i, r in enumerate((3, 2.5, 2)):
        x, y = sheet.place('TRAIL_DARK_%d' % (i + 1), 6, 6)
        sheet.canvas.circle(x + 3, y + 3, r, dark)
    x, y = sheet.place('PROJECTILE_SPECIAL', 12, 12)
    sheet.canvas.circle(x + 6, y + 6, 6, rgba(255, 255, 255, 200), rgba(200, 200, 200, 200), 1)
    return sheet


THEMES = {
    # far hills, near hills, foreground tufts
    'meadow': (rgba(120, 170, 110), rgba(80, 140, 70), rgba(60, 120, 40)),
    'winter': (rgba(200, 210, 230), rgba(230, 236, 248), rgba(250, 252, 255)),
}


def hills(canvas, x, y, w, h, colour, waves, phase):
    points = [(x, y + h)]
    for i in range(0, w + 1, 4):
        t = i / w * waves * 2 * math.pi + phase
        points.append((x + i, y + h * 0.45 + math.sin(t) * h * 0.3))
    points.append((x + w, y + h))
    canvas.polygon(points, colour)


def themes_sheet():
    sheet = Sheet('themes', 1024, 1024)
    for theme, (far, near, front) in THEMES.items():
        # the layers repeat sideways: their gutters continue them
        x, y = sheet.place('%s_far' % theme, 512, 160, (0, 160), TILE_PAD)
        hills(sheet.canvas, x, y, 512, 160, far, 2, 0.0)
        sheet.wrap_edges(x, y, 512, 160, TILE_PAD)
        x, y = sheet.place('%s_near' % theme, 512, 120, (0, 120), TILE_PAD)
        hills(sheet.canvas, x, y, 512, 120, near, 3, 1.3)
        sheet.wrap_edges(x, y, 512, 120, TILE_PAD)
        x, y = sheet.place('%s_front' % theme, 256, 24, (0, 24), TILE_PAD)
        for i in range(0, 256, 16):
            sheet.canvas.polygon([(x + i, y + 24), (x + i + 8, y + 4 + (i * 7) % 12),
                                  (x + i + 16, y + 24)], front)
        sheet.wrap_edges(x, y, 256, 24, TILE_PAD)
        x, y = sheet.place('%s_cloud' % theme, 96, 40)
        for cx, cy, r in ((24, 24, 14), (48, 18, 18), (72, 24, 14)):
            sheet.canvas.circle(x + cx, y + cy, r, rgba(255, 255, 255, 230))
    return sheet


def ui_sheet():
    # opaque, so that snow and trail dots do not show through their text
    sheet = Sheet('ui', 512, 512)
    x, y = sheet.place('button', 240, 60)
    sheet.canvas.rect(x, y, 240, 60, rgba(60, 90, 160), rgba(250, 250, 255), 3)
    x, y = sheet.place('button_small', 120, 50)
    sheet.canvas.rect(x, y, 120, 50, rgba(60, 90, 160), rgba(250, 250, 255), 3)
    x, y = sheet.place('panel', 400, 200)
    sheet.canvas.rect(x, y, 400, 200, rgba(20, 30, 60), rgba(250, 250, 255), 3)
    for name, fill in (('star_on', rgba(255, 210, 40)), ('star_off', rgba(90, 90, 100))):
        x, y = sheet.place(name, 32, 32)
        points = []
        for i in range(10):
            r = 15 if i % 2 == 0 else 6.5
            a = -math.pi / 2 + i * math.pi / 5
            points.append((x + 16 + r * math.cos(a), y + 16 + r * math.sin(a)))
        sheet.canvas.polygon(points, fill)
    return sheet


def effects_sheet():
    sheet = Sheet('effects', 128, 64)
    for i, r in enumerate((4, 6, 8)):
        x, y = sheet.place('dust%d' % (i + 1), 2 * r, 2 * r)
        sheet.canvas.circle(x + r, y + r, r, rgba(170, 150, 120, 200))
    for i, r in enumerate((2, 3)):
        x, y = sheet.place('flake%d' % (i + 1), 2 * r, 2 * r)
        sheet.canvas.circle(x + r, y + r, r, rgba(255, 255, 255, 240))
    return sheet


def main(argv):
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[0]
    os.makedirs(folder, exist_ok=True)
    for sheet in (blocks_sheet(), themes_sheet(), ui_sheet(), effects_sheet()):
        sheet.write(folder)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
