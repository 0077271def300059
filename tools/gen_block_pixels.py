#!/usr/bin/env python3
"""Writes compressed test images and their decoded pixels, one case a line:

    name format width height src_pitch src_hex expected_hex

format is DXT1, DXT3, DXT5 or ETC1; expected_hex holds width*height A8R8G8B8
pixels as little-endian 32-bit words, row by row. The decoders below follow the
block formats' published rules and share no code with the engine's.
"""
import random
import struct
import sys


def rgb565(c):
    r, g, b = (c >> 11) & 31, (c >> 5) & 63, c & 31
    return [r * 255 // 31, g * 255 // 63, b * 255 // 31]


def dxt_colors(block):
    c0, c1 = struct.unpack('<HH', block[:4])
    p0, p1 = rgb565(c0), rgb565(c1)
    if c0 > c1:
        p2 = [(2 * a + b + 1) // 3 for a, b in zip(p0, p1)]
        p3 = [(a + 2 * b + 1) // 3 for a, b in zip(p0, p1)]
        alphas = [255, 255, 255, 255]
    else:
        p2 = [(a + b) // 2 for a, b in zip(p0, p1)]
        p3 = [0, 0, 0]
        alphas = [255, 255, 255, 0]
    return [(alphas[i], *p) for i, p in enumerate([p0, p1, p2, p3])]


def dxt_color_at(block, x, y):
    return dxt_colors(block)[(block[4 + y] >> (2 * x)) & 3]


def dxt1_pixel(block, x, y):
    return dxt_color_at(block, x, y)


def dxt3_pixel(block, x, y):
    word = struct.unpack('<H', block[2 * y:2 * y + 2])[0]
    alpha = ((word >> (4 * x)) & 15) * 17
    return (alpha,) + dxt_color_at(block[8:], x, y)[1:]


def dxt5_pixel(block, x, y):
    a0, a1 = block[0], block[1]
    if a0 > a1:
        table = [a0, a1] + [((7 - i) * a0 + i * a1 + 3) // 7 for i in range(1, 7)]
    else:
        table = [a0, a1] + [((5 - i) * a0 + i * a1 + 2) // 5 for i in range(1, 5)] + [0, 255]
    bits = int.from_bytes(block[2:8], 'little')
    alpha = table[(bits >> (3 * (4 * y + x))) & 7]
    return (alpha,) + dxt_color_at(block[8:], x, y)[1:]


MODIFIERS = [[2, 8, -2, -8], [5, 17, -5, -17], [9, 29, -9, -29], [13, 42, -13, -42],
             [18, 60, -18, -60], [24, 80, -24, -80], [33, 106, -33, -106], [47, 183, -47, -183]]
DELTAS = [0, 1, 2, 3, -4, -3, -2, -1]


def etc1_pixel(block, x, y):
    word = int.from_bytes(block, 'big')
    diff = (word >> 33) & 1
    flip = (word >> 32) & 1
    second = (y >= 2) if flip else (x >= 2)
    table = (word >> (34 if second else 37)) & 7
    base = []
    for shift in (56, 48, 40):
        if diff:
            v = (word >> (shift + 3)) & 31
            if second:
                v = (v + DELTAS[(word >> shift) & 7]) & 31
            base.append((v << 3) | (v >> 2))
        else:
            v = (word >> (shift if second else shift + 4)) & 15
            base.append(v * 17)
    n = 4 * x + y
    index = (((word >> (16 + n)) & 1) << 1) | ((word >> n) & 1)
    m = MODIFIERS[table][index]
    return (255,) + tuple(min(255, max(0, c + m)) for c in base)


def decode(fmt, src, width, height, pitch):
    pixels = []
    for y in range(height):
        for x in range(width):
            if fmt == 'ETC1':
                i = (y // 4) * ((width + 3) // 4) + x // 4
                pixels.append(etc1_pixel(src[8 * i:8 * i + 8], x % 4, y % 4))
            else:
                size = 8 if fmt == 'DXT1' else 16
                at = (y // 4) * pitch + (x // 4) * size
                fn = {'DXT1': dxt1_pixel, 'DXT3': dxt3_pixel, 'DXT5': dxt5_pixel}[fmt]
                pixels.append(fn(src[at:at + size], x % 4, y % 4))
    return b''.join(struct.pack('<I', (a << 24) | (r << 16) | (g << 8) | b) for a, r, g, b in pixels)


def color_block(c0, c1, rows):
    return struct.pack('<HH', c0, c1) + bytes(rows)


def etc1_individual(r1, r2, g1, g2, b1, b2, t1, t2, flip, msb, lsb):
    head = bytes([(r1 << 4) | r2, (g1 << 4) | g2, (b1 << 4) | b2, (t1 << 5) | (t2 << 2) | flip])
    return head + struct.pack('>HH', msb, lsb)


def etc1_differential(r, dr, g, dg, b, db, t1, t2, flip, msb, lsb):
    head = bytes([(r << 3) | (dr & 7), (g << 3) | (dg & 7), (b << 3) | (db & 7), (t1 << 5) | (t2 << 2) | 2 | flip])
    return head + struct.pack('>HH', msb, lsb)


def cases():
    rng = random.Random(8)
    every_index = [0b11100100, 0b00011011, 0b10110001, 0b01001110]
    yield 'dxt1_four_colours', 'DXT1', 4, 4, 8, color_block(0xF81F, 0x07E0, every_index)
    yield 'dxt1_three_colours', 'DXT1', 4, 4, 8, color_block(0x001F, 0xF800, every_index)
    yield 'dxt1_equal_colours', 'DXT1', 4, 4, 8, color_block(0x1234, 0x1234, every_index)
    dxt3_alpha = struct.pack('<4H', 0xFEDC, 0x0123, 0x8F70, 0x5A5A)
    yield 'dxt3', 'DXT3', 4, 4, 16, dxt3_alpha + color_block(0xFFFF, 0x0000, every_index)
    indices = sum(i << (3 * i) for i in range(8)) | sum((7 - (i % 8)) << (3 * (8 + i)) for i in range(8))
    yield 'dxt5_eight_alphas', 'DXT5', 4, 4, 16, bytes([200, 10]) + indices.to_bytes(6, 'little') + \
        color_block(0xABCD, 0x1234, every_index)
    yield 'dxt5_six_alphas', 'DXT5', 4, 4, 16, bytes([10, 200]) + indices.to_bytes(6, 'little') + \
        color_block(0x1234, 0xABCD, every_index)
    yield 'etc1_individual', 'ETC1', 4, 4, 0, etc1_individual(10, 3, 5, 12, 0, 15, 2, 5, 0, 0x1234, 0xABCD)
    yield 'etc1_individual_flipped', 'ETC1', 4, 4, 0, etc1_individual(1, 14, 7, 7, 15, 0, 7, 0, 1, 0xFFFF, 0x0F0F)
    yield 'etc1_differential', 'ETC1', 4, 4, 0, etc1_differential(20, 3, 8, -4, 31, -1, 1, 6, 0, 0x5555, 0x3333)
    yield 'etc1_differential_flipped', 'ETC1', 4, 4, 0, etc1_differential(0, 2, 31, 0, 16, -3, 7, 7, 1, 0xF00F, 0x0FF0)
    # partial blocks at the right and bottom edges
    dxt_blocks = b''.join(color_block(rng.randrange(65536), rng.randrange(65536), [rng.randrange(256) for _ in range(4)])
                          for _ in range(4))
    yield 'dxt1_5x6', 'DXT1', 5, 6, 16, dxt_blocks
    etc_blocks = bytes(rng.randrange(256) for _ in range(8 * 4))
    yield 'etc1_6x5', 'ETC1', 6, 5, 0, etc_blocks
    yield 'etc1_5x7', 'ETC1', 5, 7, 0, bytes(rng.randrange(256) for _ in range(8 * 4))


def main():
    out = open(sys.argv[1], 'w') if len(sys.argv) > 1 else sys.stdout
    for name, fmt, w, h, pitch, src in cases():
        out.write('%s %s %d %d %d %s %s\n' % (name, fmt, w, h, pitch, src.hex(), decode(fmt, src, w, h, pitch).hex()))


main()
