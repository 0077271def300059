#!/usr/bin/env python3
"""Writes small image files of every kind the image reader knows, into the given folder.

Each readable file NAME comes with NAME.expect: the bytes the reader must deliver for all
its levels, level after level, rows packed. Files in a plain pixel format are requested in
A8R8G8B8 (little-endian 0xAARRGGBB: blue, green, red, alpha); block-compressed files in
their own format, whose bytes pass through unchanged. Files whose names start with "bad_"
are malformed on purpose and have no .expect. Files whose names start with "huge_" declare
surfaces (or a packed NTX body) of megabytes to hundreds of megabytes in a few bytes to a few
kilobytes; only the PNGs of them are complete and valid, but for the two of a few bytes of rows.
They and the *_no_columns files and pvr_etc1_8x10.pvr, inputs that once made a reader fail, are
the image fuzz targets' regression inputs. Files whose names start with "space_" are valid
files across each format's space, which every reader must take; space.txt lists them.

Usage: make_image_fixtures.py OUTDIR [--bench | --large | --huge-only]
  --bench also writes bench_2048.png (2048 x 2048 RGBA) and bench_packed.ntx.
  --large also writes hostile files too large to keep as regression inputs (huge_ntx_packed_8192*.ntx).
  --huge-only writes those regression inputs only.
"""
import heapq
import os
import struct
import sys
import zlib


def pattern(x, y):
    """A colour per pixel that varies in every channel."""
    return ((x * 40 + y * 7 + 3) & 255, (y * 50 + x * 3 + 17) & 255,
            (x * y * 11 + 13) & 255, (x * 20 + y * 30 + 100) & 255)


def argb_bytes(r, g, b, a):
    return bytes((b, g, r, a))


def expand(v, bits):
    """A channel of the given width widened as the pixel converter does: shifted, not replicated."""
    return (v & ((1 << bits) - 1)) << (8 - bits)


class Writer:
    def __init__(self, outdir):
        self.outdir = outdir

    def write(self, name, data, expect=None):
        with open(os.path.join(self.outdir, name), 'wb') as f:
            f.write(data)
        if expect is not None:
            with open(os.path.join(self.outdir, name + '.expect'), 'wb') as f:
                f.write(expect)


# ---------------------------------------------------------------- BMP

def bmp_file(info, palette, rows, bpp, width, gap=b'', offset=None):
    pixels = b''.join(rows)
    start = 14 + len(info) + len(palette) + len(gap)
    if offset is None:
        offset = start
    header = struct.pack('<HIII', 0x4D42, start + len(pixels), 0, offset)
    return header + info + palette + gap + pixels


def bmp_info40(width, height, bpp, colors_used=0, planes=1, compression=0, size=40):
    info = struct.pack('<IiiHHIIiiII', size, width, height, planes, bpp, compression, 0, 2835, 2835,
                       colors_used, 0)
    return info + bytes(size - 40)


def bmp_pad(row):
    return row + bytes((-len(row)) % 4)


def bmp_palette_colour(i):
    return pattern(i, i * 3)[:3]


def make_bmp(w):
    # 4-bit, 9 pixels wide: rows of 8 bytes; every one of 16 entries in use (colours used 0)
    width, height = 9, 3
    pal = b''.join(bytes((c[2], c[1], c[0], 0)) for c in map(bmp_palette_colour, range(16)))
    index = lambda x, y: (x + y * 3) % 16
    rows = []
    for y in reversed(range(height)):
        idx = [index(x, y) for x in range(width)] + [0]
        rows.append(bmp_pad(bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2))))
    expect = b''.join(argb_bytes(*bmp_palette_colour(index(x, y)), 255)
                      for y in range(height) for x in range(width))
    w.write('bmp4.bmp', bmp_file(bmp_info40(width, height, 4), pal, rows, 4, width), expect)

    # 8-bit with 16 colours used and six bytes between palette and rows
    width, height = 5, 4
    pal = b''.join(bytes((c[2], c[1], c[0], 0)) for c in map(bmp_palette_colour, range(16)))
    index = lambda x, y: (x * 3 + y) % 16
    rows = [bmp_pad(bytes(index(x, y) for x in range(width))) for y in reversed(range(height))]
    expect = b''.join(argb_bytes(*bmp_palette_colour(index(x, y)), 255)
                      for y in range(height) for x in range(width))
    w.write('bmp8.bmp', bmp_file(bmp_info40(width, height, 8, colors_used=16), pal, rows, 8, width,
                                 gap=b'\xAA' * 6), expect)

    # 8-bit with the 12-byte header and its 256 three-byte entries
    width, height = 3, 2
    pal = b''.join(bytes((c[2], c[1], c[0])) for c in map(bmp_palette_colour, range(256)))
    index = lambda x, y: (x * 37 + y * 11) % 256
    info12 = struct.pack('<IHHHH', 12, width, height, 1, 8)
    rows = [bmp_pad(bytes(index(x, y) for x in range(width))) for y in reversed(range(height))]
    expect = b''.join(argb_bytes(*bmp_palette_colour(index(x, y)), 255)
                      for y in range(height) for x in range(width))
    w.write('bmp8_os2.bmp', bmp_file(info12, pal, rows, 8, width), expect)

    # 16-bit: 5 bits per channel from bit 10 down, top bit ignored
    width, height = 3, 2
    q = lambda x, y: tuple(c >> 3 for c in pattern(x, y)[:3])
    rows = []
    for y in reversed(range(height)):
        row = b''
        for x in range(width):
            r, g, b = q(x, y)
            row += struct.pack('<H', 0x8000 | (r << 10) | (g << 5) | b)
        rows.append(bmp_pad(row))
    expect = b''.join(argb_bytes(*(expand(c, 5) for c in q(x, y)), 255)
                      for y in range(height) for x in range(width))
    w.write('bmp16.bmp', bmp_file(bmp_info40(width, height, 16), b'', rows, 16, width), expect)

    # 24-bit, 3 pixels wide: 9 bytes of pixels and 3 fill bytes; also with the 12-byte header
    # and stored top row first (negative height)
    width, height = 3, 2
    bgr = lambda x, y: bytes(reversed(pattern(x, y)[:3]))
    rows_up = [bmp_pad(b''.join(bgr(x, y) for x in range(width))) for y in reversed(range(height))]
    expect = b''.join(argb_bytes(*pattern(x, y)[:3], 255) for y in range(height) for x in range(width))
    w.write('bmp24.bmp', bmp_file(bmp_info40(width, height, 24), b'', rows_up, 24, width), expect)
    info12 = struct.pack('<IHHHH', 12, width, height, 1, 24)
    w.write('bmp24_os2.bmp', bmp_file(info12, b'', rows_up, 24, width), expect)
    w.write('bmp24_topdown.bmp', bmp_file(bmp_info40(width, -height, 24), b'', list(reversed(rows_up)), 24,
                                          width), expect)

    # rows wider than the scratch arena's 64 KB
    width, height = 30000, 2
    rows_wide = [bmp_pad(b''.join(bgr(x % 251, y) for x in range(width))) for y in reversed(range(height))]
    w.write('bmp24_wide.bmp', bmp_file(bmp_info40(width, height, 24), b'', rows_wide, 24, width),
            b''.join(argb_bytes(*pattern(x % 251, y)[:3], 255) for y in range(height) for x in range(width)))

    # 32-bit: the fourth byte is ignored
    width, height = 2, 2
    rows = [b''.join(bgr(x, y) + b'\x55' for x in range(width)) for y in reversed(range(height))]
    expect = b''.join(argb_bytes(*pattern(x, y)[:3], 255) for y in range(height) for x in range(width))
    w.write('bmp32.bmp', bmp_file(bmp_info40(width, height, 32), b'', rows, 32, width), expect)

    # malformed
    row = [bmp_pad(b'\0\0\0')]
    w.write('bad_bmp_id.bmp', b'BX' + bmp_file(bmp_info40(1, 1, 24), b'', row, 24, 1)[2:])
    w.write('bad_bmp_1bit.bmp', bmp_file(bmp_info40(1, 1, 1), bytes(8), [bytes(4)], 1, 1))
    w.write('bad_bmp_rle.bmp', bmp_file(bmp_info40(1, 1, 8, compression=1), bytes(1024), [bytes(4)], 8, 1))
    w.write('bad_bmp_header52.bmp', bmp_file(bmp_info40(1, 1, 24, size=52), b'', row, 24, 1))
    w.write('bad_bmp_header8.bmp', struct.pack('<HIIII', 0x4D42, 30, 0, 30, 8) + bytes(12))
    w.write('bad_bmp_planes.bmp', bmp_file(bmp_info40(1, 1, 24, planes=2), b'', row, 24, 1))
    w.write('bad_bmp_os2_16bit.bmp', bmp_file(struct.pack('<IHHHH', 12, 1, 1, 1, 16), b'', [bytes(4)], 16, 1))
    w.write('bad_bmp_colors.bmp', bmp_file(bmp_info40(1, 1, 8, colors_used=300), bytes(1200), [bytes(4)], 8, 1))
    w.write('bad_bmp_short.bmp', b'BM' + bytes(8))
    w.write('bad_bmp_gap.bmp', bmp_file(bmp_info40(1, 1, 8, colors_used=2), bytes(8), [bytes(4)], 8, 1,
                                        offset=14 + 40 + 4))
    w.write('bad_bmp_rows.bmp', bmp_file(bmp_info40(4, 4, 24), b'', [bytes(12)], 24, 4))


# ---------------------------------------------------------------- TGA

def tga_header(image_type, width, height, depth, descriptor, ident=b'', cmap_type=0, cmap_first=0,
               cmap_len=0, cmap_bits=0):
    return struct.pack('<BBBHHBHHHHBB', len(ident), cmap_type, image_type, cmap_first, cmap_len, cmap_bits,
                       0, 0, width, height, depth, descriptor) + ident


def tga_pixel(depth, rgba):
    r, g, b, a = rgba
    if depth == 16:
        return struct.pack('<H', ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
    if depth == 24:
        return bytes((b, g, r))
    return bytes((b, g, r, a))


def tga_expect(depth, rgba):
    r, g, b, a = rgba
    if depth == 16:
        return argb_bytes(expand(r >> 3, 5), expand(g >> 3, 5), expand(b >> 3, 5), 255)
    if depth == 24:
        return argb_bytes(r, g, b, 255)
    return argb_bytes(r, g, b, a)


def make_tga(w):
    # colour-mapped, an image identifier to skip, 16 entries of 24 bits, bottom row first
    width, height = 4, 3
    index = lambda x, y: (x * 5 + y) % 16
    cmap = b''.join(bytes(reversed(bmp_palette_colour(i))) for i in range(16))
    rows = [bytes(index(x, y) for x in range(width)) for y in reversed(range(height))]
    expect = b''.join(argb_bytes(*bmp_palette_colour(index(x, y)), 255)
                      for y in range(height) for x in range(width))
    w.write('tga8_cmap.tga', tga_header(1, width, height, 8, 0, ident=b'hello', cmap_type=1, cmap_len=16,
                                        cmap_bits=24) + cmap + b''.join(rows), expect)

    width, height = 3, 2
    for depth in (16, 24, 32):
        for name, descriptor in (('', 0x08 if depth == 32 else 0), ('_top', 0x28 if depth == 32 else 0x20)):
            order = range(height) if descriptor & 0x20 else reversed(range(height))
            data = b''.join(tga_pixel(depth, pattern(x, y)) for y in order for x in range(width))
            expect = b''.join(tga_expect(depth, pattern(x, y)) for y in range(height) for x in range(width))
            w.write('tga%d%s.tga' % (depth, name), tga_header(2, width, height, depth, descriptor) + data, expect)

    # run-length, 64 pixels wide: a run of 5 at x = 62 ends its row; a raw packet of 3 at x = 63
    # writes one pixel and reads two more that are dropped
    width, height = 64, 2
    pix = lambda x, y: pattern(x, y)
    image = [[pix(x, y) for x in range(width)] for y in range(height)]
    image[0][62] = image[0][63] = (1, 2, 3, 255)
    stored_top = b''
    stored_top += bytes((61,)) + b''.join(tga_pixel(24, image[0][x]) for x in range(62))
    stored_top += bytes((0x80 | 4,)) + tga_pixel(24, (1, 2, 3, 255))
    stored_bottom = bytes((62,)) + b''.join(tga_pixel(24, image[1][x]) for x in range(63))
    stored_bottom += bytes((2,)) + tga_pixel(24, image[1][63]) + tga_pixel(24, (9, 9, 9, 9)) * 2
    # bottom row first
    data = stored_bottom + stored_top
    expect = b''.join(tga_expect(24, image[y][x]) for y in range(height) for x in range(width))
    w.write('tga24_rle.tga', tga_header(10, width, height, 24, 0) + data, expect)

    # run-length 32-bit, top row first, runs and raw packets inside rows
    width, height = 5, 2
    image = [[(10, 20, 30, 40)] * 3 + [pattern(3, 0), pattern(4, 0)],
             [pattern(0, 1)] + [(200, 100, 50, 25)] * 4]
    data = bytes((0x82,)) + tga_pixel(32, image[0][0]) + bytes((1,)) + tga_pixel(32, image[0][3]) + \
        tga_pixel(32, image[0][4])
    data += bytes((0,)) + tga_pixel(32, image[1][0]) + bytes((0x83,)) + tga_pixel(32, image[1][1])
    expect = b''.join(tga_expect(32, image[y][x]) for y in range(height) for x in range(width))
    w.write('tga32_rle_top.tga', tga_header(10, width, height, 32, 0x28) + data, expect)

    # malformed
    w.write('bad_tga_4bit.tga', tga_header(2, 2, 2, 4, 0) + bytes(2))
    w.write('bad_tga_cmaptype.tga', tga_header(2, 1, 1, 24, 0, cmap_type=2) + bytes(3))
    w.write('bad_tga_descriptor.tga', tga_header(2, 1, 1, 24, 0x40) + bytes(3))
    w.write('bad_tga_rle0.tga', tga_header(10, 1, 1, 0, 0) + bytes(3))
    w.write('bad_tga_cmapfirst.tga', tga_header(1, 1, 1, 8, 0, cmap_type=1, cmap_first=1, cmap_len=4,
                                                cmap_bits=24) + bytes(13))
    w.write('bad_tga_cmaplen.tga', tga_header(1, 1, 1, 8, 0, cmap_type=1, cmap_len=257, cmap_bits=24) +
            bytes(800))
    w.write('bad_tga_cmapnolen.tga', tga_header(1, 1, 1, 8, 0, cmap_type=1) + bytes(1))
    w.write('bad_tga_depth40.tga', tga_header(10, 1, 1, 40, 0) + bytes((0x80,)) + bytes(5))
    w.write('bad_tga_depth0.tga', tga_header(2, 1, 1, 0, 0) + bytes(1))
    w.write('bad_tga_cmapbits.tga', tga_header(1, 1, 1, 8, 0, cmap_type=1, cmap_len=2, cmap_bits=64) +
            bytes(17))
    w.write('bad_tga_rows.tga', tga_header(10, 4, 1, 24, 0) + bytes((0x01,)) + bytes(6))


# ---------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_pack_row(samples, depth):
    """Samples of one row packed at the bit depth, most significant bits first."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b''.join(struct.pack('>H', s) for s in samples)
    out = bytearray()
    per_byte = 8 // depth
    for i in range(0, len(samples), per_byte):
        byte = 0
        for j in range(per_byte):
            s = samples[i + j] if i + j < len(samples) else 0
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def png_file(width, height, colour_type, depth, pixels, plte=None, trns=None, interlace=False):
    """pixels[y][x] is a tuple of samples."""
    raw = b''
    if interlace:
        for x0, y0, dx, dy in ADAM7:
            xs = range(x0, width, dx)
            for y in range(y0, height, dy):
                if len(xs):
                    raw += b'\0' + png_pack_row([s for x in xs for s in pixels[y][x]], depth)
    else:
        for y in range(height):
            raw += b'\0' + png_pack_row([s for x in range(width) for s in pixels[y][x]], depth)
    data = b'\x89PNG\r\n\x1a\n'
    data += png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, int(interlace)))
    if plte is not None:
        data += png_chunk(b'PLTE', b''.join(bytes(c) for c in plte))
    if trns is not None:
        data += png_chunk(b'tRNS', trns)
    data += png_chunk(b'IDAT', zlib.compress(raw, 9))
    data += png_chunk(b'IEND', b'')
    return data


def make_png(w):
    width, height = 5, 3
    grid = lambda f: [[f(x, y) for x in range(width)] for y in range(height)]
    every = lambda f: b''.join(f(x, y) for y in range(height) for x in range(width))

    grey = lambda x, y: pattern(x, y)[0]
    w.write('png_grey8.png', png_file(width, height, 0, 8, grid(lambda x, y: (grey(x, y),))),
            every(lambda x, y: argb_bytes(grey(x, y), grey(x, y), grey(x, y), 255)))
    w.write('png_greyalpha8.png', png_file(width, height, 4, 8, grid(lambda x, y: (grey(x, y), pattern(x, y)[3]))),
            every(lambda x, y: argb_bytes(grey(x, y), grey(x, y), grey(x, y), pattern(x, y)[3])))
    rgb_expect = every(lambda x, y: argb_bytes(*pattern(x, y)[:3], 255))
    w.write('png_rgb8.png', png_file(width, height, 2, 8, grid(lambda x, y: pattern(x, y)[:3])), rgb_expect)
    w.write('png_rgb8_trnskey.png', png_file(width, height, 2, 8, grid(lambda x, y: pattern(x, y)[:3]),
                                             trns=struct.pack('>HHH', *pattern(0, 0)[:3])), rgb_expect)
    w.write('png_rgb8_interlaced.png', png_file(width, height, 2, 8, grid(lambda x, y: pattern(x, y)[:3]),
                                                interlace=True), rgb_expect)
    big = [[pattern(x, y)[:3] for x in range(11)] for y in range(9)]
    w.write('png_rgb8_interlaced_11x9.png', png_file(11, 9, 2, 8, big, interlace=True),
            b''.join(argb_bytes(*big[y][x], 255) for y in range(9) for x in range(11)))
    w.write('png_rgba8.png', png_file(width, height, 6, 8, grid(pattern)), every(lambda x, y: argb_bytes(*pattern(x, y))))
    w.write('png_rgba16.png', png_file(width, height, 6, 16, grid(lambda x, y: tuple(c * 257 for c in pattern(x, y)))),
            every(lambda x, y: argb_bytes(*pattern(x, y))))

    plte = [bmp_palette_colour(i) for i in range(16)]
    index = lambda x, y: (x * 7 + y * 3) % 16
    alphas = bytes((0, 128, 200))
    alpha_of = lambda i: alphas[i] if i < len(alphas) else 255
    pal_expect = every(lambda x, y: argb_bytes(*plte[index(x, y)], 255))
    pal_trns_expect = every(lambda x, y: argb_bytes(*plte[index(x, y)], alpha_of(index(x, y))))
    w.write('png_pal8.png', png_file(width, height, 3, 8, grid(lambda x, y: (index(x, y),)), plte=plte), pal_expect)
    w.write('png_pal8_trns.png', png_file(width, height, 3, 8, grid(lambda x, y: (index(x, y),)), plte=plte,
                                          trns=alphas), pal_trns_expect)
    w.write('png_pal4.png', png_file(width, height, 3, 4, grid(lambda x, y: (index(x, y),)), plte=plte), pal_expect)
    w.write('png_pal4_trns.png', png_file(width, height, 3, 4, grid(lambda x, y: (index(x, y),)), plte=plte,
                                          trns=alphas), pal_trns_expect)

    bit = lambda x, y: (x + y) & 1
    w.write('png_grey1.png', png_file(width, height, 0, 1, grid(lambda x, y: (bit(x, y),))),
            every(lambda x, y: argb_bytes(*(255 * bit(x, y),) * 3, 255)))

    # malformed
    good = png_file(width, height, 2, 8, grid(lambda x, y: pattern(x, y)[:3]))
    w.write('bad_png_signature.png', bmp_file(bmp_info40(1, 1, 24), b'', [bytes(4)], 24, 1))
    w.write('bad_png_short.png', good[:5])
    idat = good.index(b'IDAT')
    w.write('bad_png_truncated.png', good[:idat + 10])
    crc = bytearray(good)
    crc[8 + 8 + 13] ^= 0xFF
    w.write('bad_png_crc.png', bytes(crc))
    tiny = png_file(1, 1, 0, 8, [[(0,)]])
    for name, size in (('bad_png_huge.png', 1000000), ('bad_png_wide.png', 16384)):
        ihdr = png_chunk(b'IHDR', struct.pack('>IIBBBBB', size, 16384, 8, 6, 0, 0, 0))
        w.write(name, tiny[:8] + ihdr + tiny[8 + len(ihdr):])


def write_bench_png(w, size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        raw += bytes((x + y) & 255 if c < 3 else 255 - (x & 255) for x in range(size) for c in range(4))
    data = b'\x89PNG\r\n\x1a\n'
    data += png_chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
    data += png_chunk(b'IDAT', zlib.compress(bytes(raw), 6))
    data += png_chunk(b'IEND', b'')
    w.write('bench_%d.png' % size, data)


# ---------------------------------------------------------------- PVR

def memory_usage(kind, width, height):
    if kind in ('PVRTC2',):
        return max(width, 16) * max(height, 8) * 2 // 8
    if kind in ('PVRTC4',):
        return max(width, 8) * max(height, 8) * 4 // 8
    if kind == 'ETC1':
        # whole 4 x 4 blocks of 8 bytes
        return ((width + 3) // 4) * ((height + 3) // 4) * 8
    return width * height * {'A8B8G8R8': 32, 'R5G6B5': 16}[kind] // 8


def pvr_header(width, height, mip_count, flags, bpp, faces, length=52):
    words = (length, height, width, mip_count, flags, 0, bpp, 0, 0, 0, 0, 0x21525650, faces)
    return struct.pack('<13I', *words)[:length] if length <= 52 else struct.pack('<13I', *words) + bytes(length - 52)


def pvr_plain_level(kind, width, height, level):
    pix = lambda x, y: pattern(x + level * 3, y + level)
    if kind == 'A8B8G8R8':
        data = b''.join(bytes(pix(x, y)) for y in range(height) for x in range(width))
        expect = b''.join(argb_bytes(*pix(x, y)) for y in range(height) for x in range(width))
    else:
        data, expect = b'', b''
        for y in range(height):
            for x in range(width):
                r, g, b, _ = pix(x, y)
                data += struct.pack('<H', ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                expect += argb_bytes(expand(r >> 3, 5), expand(g >> 2, 6), expand(b >> 3, 5), 255)
    return data, expect


def make_pvr(w):
    # PVRTC 4-bit 256 x 128 with 8 mip-maps: nine levels down to 1 x 1
    for name, flags in (('pvr_pvrtc4_alpha.pvr', 0x19 | 0x8000), ('pvr_pvrtc4.pvr', 0x19)):
        body = b''
        for j in range(9):
            size = memory_usage('PVRTC4', max(1, 256 >> j), max(1, 128 >> j))
            body += bytes((j * 31 + i * 7) & 255 for i in range(size))
        w.write(name, pvr_header(256, 128, 8, flags, 4, 1) + body, body)
    # ETC1 8 x 4 with one mip-map: 16 bytes, then a 4 x 2 level rounded up to one 8-byte block
    body = bytes((i * 29 + 5) & 255 for i in range(memory_usage('ETC1', 8, 4) + memory_usage('ETC1', 4, 2)))
    w.write('pvr_etc1.pvr', pvr_header(8, 4, 1, 0x36, 4, 1) + body, body)
    size = memory_usage('PVRTC2', 32, 16)
    body = bytes((i * 13) & 255 for i in range(size))
    w.write('pvr_pvrtc2.pvr', pvr_header(32, 16, 0, 0x18, 2, 1) + body, body)

    for name, code, kind, width, height, mips, faces, bpp in (
            ('pvr_rgba8888.pvr', 0x12, 'A8B8G8R8', 4, 4, 2, 1, 32),
            ('pvr_rgb565.pvr', 0x13, 'R5G6B5', 3, 2, 0, 1, 16),
            ('pvr_cube.pvr', 0x12 | 0x1000, 'A8B8G8R8', 2, 2, 1, 6, 32)):
        body, expect = b'', b''
        for face in range(faces):
            for j in range(mips + 1):
                data, exp = pvr_plain_level(kind, max(1, width >> j), max(1, height >> j), j + face * 10)
                body += data
                if face == 0:
                    expect += exp
        w.write(name, pvr_header(width, height, mips, code, bpp, faces) + body, expect)

    # malformed
    level = bytes(16 * 4)
    w.write('bad_pvr_code20.pvr', pvr_header(4, 4, 0, 0x14, 32, 1) + level)
    w.write('bad_pvr_truncated.pvr', pvr_header(4, 4, 2, 0x12, 32, 1) + level + bytes(16) + bytes(2))
    w.write('bad_pvr_header44.pvr', pvr_header(4, 4, 0, 0x12, 32, 1, length=44) + level)
    w.write('bad_pvr_header60.pvr', pvr_header(4, 4, 0, 0x12, 32, 1, length=60) + level)
    w.write('bad_pvr_mipwrap.pvr', pvr_header(4, 4, 0xFFFFFFFF, 0x12, 32, 1) + level)
    w.write('bad_pvr_mips40.pvr', pvr_header(4, 4, 39, 0x12, 32, 1) + level)
    w.write('bad_pvr_faces0.pvr', pvr_header(4, 4, 0, 0x12, 32, 0) + level)
    w.write('bad_pvr_huge.pvr', pvr_header(1 << 30, 1 << 30, 0, 0x12, 32, 1) + level)
    w.write('bad_pvr_manyfaces.pvr', pvr_header(1, 1, 0, 0x16, 8, 0x7FFFFFFF) + bytes(4))


# ---------------------------------------------------------------- NTX

def huffman_lengths(freq):
    if len(freq) == 1:
        return {next(iter(freq)): 1}
    heap = [(f, i, (s,)) for i, (s, f) in enumerate(sorted(freq.items()))]
    heapq.heapify(heap)
    lengths = {s: 0 for s in freq}
    tie = len(heap)
    while len(heap) > 1:
        f1, _, s1 = heapq.heappop(heap)
        f2, _, s2 = heapq.heappop(heap)
        for s in s1 + s2:
            lengths[s] += 1
        heapq.heappush(heap, (f1 + f2, tie, s1 + s2))
        tie += 1
    return lengths


def huffman16_pack(values):
    """Canonical Huffman packing of 16-bit values as the decoder expects it."""
    freq = {}
    for v in values:
        freq[v] = freq.get(v, 0) + 1
    lengths = huffman_lengths(freq)
    leaves = sorted(lengths.items(), key=lambda sl: (sl[1], sl[0]))
    codes, code, previous = {}, -1, None
    for symbol, length in leaves:
        code += 1
        if previous is not None and length > previous:
            code <<= length - previous
        codes[symbol] = (code, length)
        previous = length
    by_length = {}
    for symbol, length in leaves:
        by_length.setdefault(length, []).append(symbol)
    out = bytearray((len(by_length),))
    for length in sorted(by_length):
        out += struct.pack('<BH', length, len(by_length[length]))
    for length in sorted(by_length):
        out += b''.join(struct.pack('<H', s) for s in by_length[length])
    bits = bytearray()
    count = 0
    acc = 0
    for v in values:
        code, length = codes[v]
        for j in range(length - 1, -1, -1):
            acc |= ((code >> j) & 1) << (count & 7)
            count += 1
            if count & 7 == 0:
                bits.append(acc)
                acc = 0
    if count & 7:
        bits.append(acc)
    return bytes(out) + struct.pack('<i', count) + bytes(bits)


def ntx_header(width, height, fmt, palette_count=0, flags=0, version=259):
    return struct.pack('<7H', version, width, height, fmt, palette_count, flags, 0)


def ntx_packed(header_args, body, flags=2, words=None):
    if len(body) % 2:
        body += b'\0'
    values = list(struct.unpack('<%dH' % (len(body) // 2), body))
    w_count = len(values) if words is None else words
    return ntx_header(*header_args, flags=flags) + struct.pack('<I', w_count) + huffman16_pack(values)


def make_ntx(w):
    A8R8G8B8, R8G8B8, R5G6B5 = 3, 1, 7
    # 4 x 2 A8R8G8B8, no palette
    width, height = 4, 2
    body = b''.join(argb_bytes(*pattern(x, y)) for y in range(height) for x in range(width))
    w.write('ntx_argb.ntx', ntx_header(width, height, A8R8G8B8) + body, body)
    w.write('ntx_argb_v260_flag0.ntx', ntx_header(width, height, A8R8G8B8, flags=1, version=260) + body, body)

    # R5G6B5 rows, converted row by row
    width, height = 3, 2
    body, expect = b'', b''
    for y in range(height):
        for x in range(width):
            r, g, b, _ = pattern(x, y)
            body += struct.pack('<H', ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
            expect += argb_bytes(expand(r >> 3, 5), expand(g >> 2, 6), expand(b >> 3, 5), 255)
    w.write('ntx_rgb565.ntx', ntx_header(width, height, R5G6B5) + body, expect)

    # 16 palette entries in A8R8G8B8: 64 palette bytes, then 8-bit indices
    width, height = 5, 3
    colours = [pattern(i, i * 2) for i in range(16)]
    palette = b''.join(argb_bytes(*c) for c in colours)
    index = lambda x, y: (x * 3 + y * 5) % 16
    indices = bytes(index(x, y) for y in range(height) for x in range(width))
    expect = b''.join(argb_bytes(*colours[index(x, y)]) for y in range(height) for x in range(width))
    w.write('ntx_pal16.ntx', ntx_header(width, height, A8R8G8B8, 16) + palette + indices, expect)

    # a palette of 3 R8G8B8 entries
    width, height = 4, 2
    colours3 = [pattern(i, 5)[:3] for i in range(3)]
    palette3 = b''.join(bytes(reversed(c)) for c in colours3)
    index3 = lambda x, y: (x + y) % 3
    indices3 = bytes(index3(x, y) for y in range(height) for x in range(width))
    w.write('ntx_pal_rgb.ntx', ntx_header(width, height, R8G8B8, 3) + palette3 + indices3,
            b''.join(argb_bytes(*colours3[index3(x, y)], 255) for y in range(height) for x in range(width)))

    # packed: 4 x 5 A8R8G8B8 is 80 bytes, 40 values
    width, height = 4, 5
    body = b''.join(argb_bytes(*pattern(x % 2, y)) for y in range(height) for x in range(width))
    w.write('ntx_packed.ntx', ntx_packed((width, height, A8R8G8B8), body), body)
    # packed palette image: the body (palette and indices) has an odd length and one fill byte
    w.write('ntx_packed_pal.ntx', ntx_packed((5, 3, A8R8G8B8, 16), palette + indices), expect)

    # malformed
    small = ntx_header(1, 1, A8R8G8B8) + bytes(4)
    w.write('bad_ntx_v258.ntx', struct.pack('<H', 258) + small[2:])
    w.write('bad_ntx_v261.ntx', struct.pack('<H', 261) + small[2:])
    w.write('bad_ntx_short.ntx', small[:9])
    w.write('bad_ntx_rows.ntx', ntx_header(4, 4, A8R8G8B8) + bytes(20))
    w.write('bad_ntx_palette.ntx', ntx_header(1, 1, A8R8G8B8, 300) + bytes(1201))
    w.write('bad_ntx_palette_wide.ntx', ntx_header(1, 1, 39, 2) + bytes(33))
    w.write('bad_ntx_format.ntx', ntx_header(1, 1, 99) + bytes(4))
    w.write('bad_ntx_p4.ntx', ntx_header(2, 2, 10) + bytes(4))
    w.write('bad_ntx_wordcount.ntx', ntx_packed((4, 5, A8R8G8B8), body, words=0xFFFFFFFF))
    w.write('bad_ntx_fewer.ntx', ntx_packed((4, 5, A8R8G8B8), body[:-2], words=40))
    packed = ntx_packed((4, 5, A8R8G8B8), body)
    w.write('bad_ntx_packed_cut.ntx', packed[:len(packed) - 3])
    w.write('bad_ntx_packed_empty.ntx', ntx_header(4, 5, A8R8G8B8, flags=2) + struct.pack('<I', 40))


# ---------------------------------------------------------------- valid files across each format

class Space:
    """Writes the valid files of every format's space and lists them in space.txt, a line each:
    NAME WIDTH HEIGHT and "full" when NAME.expect holds every pixel, or "flat" when it holds one
    pixel that every pixel of the image repeats."""

    def __init__(self, w):
        self.w = w
        self.lines = []

    def add(self, name, data, width, height, expect, flat=False):
        self.w.write(name, data, expect)
        self.lines.append('%s %d %d %s' % (name, width, height, 'flat' if flat else 'full'))

    def close(self):
        self.w.write('space.txt', ('\n'.join(self.lines) + '\n').encode())


def noise(x, y, c):
    """A deterministic value of 16 bits per pixel and channel, with no pattern deflate finds."""
    v = (x * 0x9E3779B1 + y * 0x85EBCA77 + c * 0xC2B2AE3D + 0x165667B1) & 0xFFFFFFFF
    v = ((v ^ (v >> 15)) * 0x2C1B3C6D) & 0xFFFFFFFF
    return (v ^ (v >> 13)) & 0xFFFF


PNG_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# every colour type with the bit depths the format allows it
PNG_DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}


def png_space_palette(depth):
    return [pattern(i * 5, i * 3)[:3] for i in range(1 << depth)]


def png_space_trns(colour_type, depth):
    """A tRNS chunk: some palette entries see-through, or the grey or RGB key of sample value 1."""
    if colour_type == 3:
        return bytes((i * 37 + 11) & 255 for i in range(min(1 << depth, 5)))
    return struct.pack('>HHH', 1, 1, 1)[:2 * PNG_CHANNELS[colour_type]]


def png_space_argb(colour_type, depth, samples, trns):
    """The A8R8G8B8 pixel the reader delivers: small depths widened by repeating their bits, 16-bit
    samples cut to their high byte; a tRNS key makes an alpha channel only where libpng expands
    (depths below 8), palette transparency always applies."""
    top = (1 << depth) - 1
    to8 = lambda v: v * 255 // top if depth < 8 else (v >> 8 if depth == 16 else v)
    if colour_type == 3:
        r, g, b = png_space_palette(depth)[samples[0]]
        alpha = trns[samples[0]] if trns is not None and samples[0] < len(trns) else 255
        return argb_bytes(r, g, b, alpha)
    if colour_type == 0:
        keyed = trns is not None and depth < 8 and samples[0] == 1
        g = to8(samples[0])
        return argb_bytes(g, g, g, 0 if keyed else 255)
    if colour_type == 2:
        return argb_bytes(to8(samples[0]), to8(samples[1]), to8(samples[2]), 255)
    if colour_type == 4:
        g = to8(samples[0])
        return argb_bytes(g, g, g, to8(samples[1]))
    return argb_bytes(*(to8(s) for s in samples))


def png_space_idat(width, height, depth, packed_row, interlace, level):
    """Filter 0 before each row, as a PNG writer's defaults use for palette and small depths."""
    packer = zlib.compressobj(level)
    idat = b''
    for x0, y0, dx, dy in ADAM7 if interlace else ((0, 0, 1, 1),):
        xs = range(x0, width, dx)
        if not len(xs):
            continue
        idat += b''.join(packer.compress(b'\0' + packed_row(xs, y)) for y in range(y0, height, dy))
    return idat + packer.flush()


def png_space_file(colour_type, depth, width, height, samples, trns, interlace, level=9, flat=False):
    """samples(x, y) is a pixel's tuple of samples; a flat image packs one row of each width once."""
    pack = lambda xs, y: png_pack_row([s for x in xs for s in samples(x, y)], depth)
    if flat:
        rows = {}
        packed_row = lambda xs, y: rows[len(xs)] if len(xs) in rows else rows.setdefault(len(xs), pack(xs, 0))
    else:
        packed_row = pack
    data = b'\x89PNG\r\n\x1a\n'
    data += png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, int(interlace)))
    if colour_type == 3:
        data += png_chunk(b'PLTE', b''.join(bytes(c) for c in png_space_palette(depth)))
    if trns is not None:
        data += png_chunk(b'tRNS', trns)
    data += png_chunk(b'IDAT', png_space_idat(width, height, depth, packed_row, interlace, level))
    return data + png_chunk(b'IEND', b'')


def png_space(space):
    # every colour type and bit depth, with and without tRNS, plain and interlaced: noisy at 1 x 1
    # and 13 x 11 (no whole 8 x 8 interlace block), and flat in the files a PNG writer's defaults
    # (deflate level 6, filter 0) make of large images, whose rows pack hundreds of times
    for colour_type, depths in PNG_DEPTHS.items():
        for depth in depths:
            top = (1 << depth) - 1
            for trns in (None, png_space_trns(colour_type, depth)) if colour_type in (0, 2, 3) else (None,):
                for interlace in (False, True):
                    name = 'space_png_c%d_d%d%s%s' % (colour_type, depth, '_trns' if trns else '',
                                                       '_interlaced' if interlace else '')
                    noisy = lambda x, y: tuple(noise(x, y, c) & top for c in range(PNG_CHANNELS[colour_type]))
                    for width, height in ((1, 1), (13, 11)):
                        expect = b''.join(png_space_argb(colour_type, depth, noisy(x, y), trns)
                                          for y in range(height) for x in range(width))
                        space.add('%s_%dx%d.png' % (name, width, height),
                                  png_space_file(colour_type, depth, width, height, noisy, trns, interlace),
                                  width, height, expect)
                    size = 512 if depth < 8 else 256
                    flat = lambda x, y: tuple(top // 3 if c == 0 else top for c in range(PNG_CHANNELS[colour_type]))
                    space.add('%s_flat_%d.png' % (name, size),
                              png_space_file(colour_type, depth, size, size, flat, trns, interlace, 6, True),
                              size, size, png_space_argb(colour_type, depth, flat(0, 0), trns), True)
    # the longest side a decoded surface may have
    grey = lambda x, y: (noise(x, y, 0) & 255,)
    for width, height in ((ImageLimits.MAX_DIMENSION, 1), (1, ImageLimits.MAX_DIMENSION)):
        expect = b''.join(png_space_argb(0, 8, grey(x, y), None) for y in range(height) for x in range(width))
        space.add('space_png_grey8_%dx%d.png' % (width, height),
                  png_space_file(0, 8, width, height, grey, None, False), width, height, expect)


# Plain pixel layouts of NTX and PVR files: the stored bytes of an RGBA colour and the A8R8G8B8
# pixel delivered for them; narrow channels are widened by shifting, as the pixel converter does.
def plain_pixel(kind, rgba):
    r, g, b, a = rgba
    if kind == 'R8G8B8':
        return bytes((b, g, r)), argb_bytes(r, g, b, 255)
    if kind == 'B8G8R8':
        return bytes((r, g, b)), argb_bytes(r, g, b, 255)
    if kind == 'A8R8G8B8':
        return bytes((b, g, r, a)), argb_bytes(r, g, b, a)
    if kind == 'X8R8G8B8':
        return bytes((b, g, r, 0x5A)), argb_bytes(r, g, b, 255)
    if kind == 'A8B8G8R8':
        return bytes((r, g, b, a)), argb_bytes(r, g, b, a)
    if kind == 'R5G6B5':
        return struct.pack('<H', ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)), \
            argb_bytes(expand(r >> 3, 5), expand(g >> 2, 6), expand(b >> 3, 5), 255)
    if kind == 'L8':
        return bytes((r,)), argb_bytes(r, r, r, 255)
    if kind == 'A8L8':
        return bytes((r, a)), argb_bytes(r, r, r, a)
    if kind == 'A4R4G4B4':
        return struct.pack('<H', ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)), \
            argb_bytes(expand(r >> 4, 4), expand(g >> 4, 4), expand(b >> 4, 4), expand(a >> 4, 4))
    if kind == 'R4G4B4A4':
        return struct.pack('<H', ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)), \
            argb_bytes(expand(r >> 4, 4), expand(g >> 4, 4), expand(b >> 4, 4), expand(a >> 4, 4))
    raise ValueError(kind)


def noisy_rgba(x, y):
    return tuple(noise(x, y, c) & 255 for c in range(4))


def plain_image(kind, width, height, rgba=noisy_rgba, top_down=True):
    """Stored rows (top row first unless top_down is false) and the A8R8G8B8 pixels delivered."""
    order = range(height) if top_down else reversed(range(height))
    data = b''.join(plain_pixel(kind, rgba(x, y))[0] for y in order for x in range(width))
    expect = b''.join(plain_pixel(kind, rgba(x, y))[1] for y in range(height) for x in range(width))
    return data, expect


def bmp_space(space):
    # every bit depth the reader takes, with the 40-byte header (bottom row first and top row
    # first) and the 12-byte one where it allows the depth; one pixel, odd rows of fill bytes,
    # and a long row
    colours = [pattern(i * 7, i)[:3] for i in range(256)]
    for bpp in (4, 8, 16, 24, 32):
        for header in ('info40', 'info40_topdown', 'os2') if bpp in (8, 24) else ('info40', 'info40_topdown'):
            for width, height in ((1, 1), (13, 11), (4099, 2)):
                index = lambda x, y: noise(x, y, 0) % (1 << min(bpp, 8))
                rgb = lambda x, y: tuple(noise(x, y, c) & 255 for c in range(3))
                rows, expect = [], b''
                for y in range(height):
                    if bpp in (4, 8):
                        idx = [index(x, y) for x in range(width)] + [0]
                        row = bytes(idx[:width]) if bpp == 8 else \
                            bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2))
                        expect += b''.join(argb_bytes(*colours[i], 255) for i in idx[:width])
                    elif bpp == 16:
                        q = [tuple(c >> 3 for c in rgb(x, y)) for x in range(width)]
                        row = b''.join(struct.pack('<H', (r << 10) | (g << 5) | b) for r, g, b in q)
                        expect += b''.join(argb_bytes(*(expand(c, 5) for c in c3), 255) for c3 in q)
                    else:
                        row = b''.join(bytes(reversed(rgb(x, y))) + (b'\x77' if bpp == 32 else b'')
                                       for x in range(width))
                        expect += b''.join(argb_bytes(*rgb(x, y), 255) for x in range(width))
                    rows.append(bmp_pad(row))
                entries = 1 << bpp if bpp in (4, 8) else 0
                if header == 'os2':
                    info = struct.pack('<IHHHH', 12, width, height, 1, bpp)
                    pal = b''.join(bytes(reversed(c)) for c in colours[:entries])
                else:
                    info = bmp_info40(width, -height if header.endswith('topdown') else height, bpp)
                    pal = b''.join(bytes(reversed(c)) + b'\0' for c in colours[:entries])
                stored = rows if header.endswith('topdown') else list(reversed(rows))
                space.add('space_bmp%d_%s_%dx%d.bmp' % (bpp, header, width, height),
                          bmp_file(info, pal, stored, bpp, width), width, height, expect)


def tga_rle(pixels):
    """Run-length packets of one row: runs of two or more equal pixels, raw packets between."""
    out, i = b'', 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            out += bytes((0x80 | (run - 1),)) + pixels[i]
            i += run
            continue
        raw = 1
        while i + raw < len(pixels) and raw < 128 and pixels[i + raw] != pixels[i + raw - 1]:
            raw += 1
        out += bytes((raw - 1,)) + b''.join(pixels[i:i + raw])
        i += raw
    return out


def tga_space(space):
    # colour-mapped, true-colour of every depth and run-length true-colour, bottom row first and
    # top row first; one pixel, a small image and a long row
    few = [pattern(i * 9, i * 4) for i in range(5)]
    for kind, depth in (('cmap8', 8), ('rgb16', 16), ('rgb24', 24), ('rgb32', 32), ('rle24', 24), ('rle32', 32)):
        for top in (False, True):
            for width, height in ((1, 1), (13, 11), (4099, 2)):
                # few colours, so that the run-length files hold runs and raw packets alike
                rgba = lambda x, y: few[noise(x, y, 0) % 3 if kind.startswith('rle') else noise(x, y, 0) % 5]
                order = range(height) if top else reversed(range(height))
                descriptor = (0x20 if top else 0) | (0x08 if depth == 32 else 0)
                if kind == 'cmap8':
                    cmap = b''.join(bytes(reversed(c[:3])) for c in few)
                    data = tga_header(1, width, height, 8, descriptor, cmap_type=1, cmap_len=5, cmap_bits=24) + \
                        cmap + bytes(few.index(rgba(x, y)) for y in order for x in range(width))
                    expect = b''.join(argb_bytes(*rgba(x, y)[:3], 255) for y in range(height) for x in range(width))
                else:
                    rows = [[tga_pixel(depth, rgba(x, y)) for x in range(width)] for y in order]
                    body = b''.join(tga_rle(row) for row in rows) if kind.startswith('rle') else \
                        b''.join(b''.join(row) for row in rows)
                    data = tga_header(10 if kind.startswith('rle') else 2, width, height, depth, descriptor) + body
                    expect = b''.join(tga_expect(depth, rgba(x, y)) for y in range(height) for x in range(width))
                space.add('space_tga_%s_%s_%dx%d.tga' % (kind, 'top' if top else 'bottom', width, height),
                          data, width, height, expect)


NTX_FORMATS = {'R8G8B8': 1, 'B8G8R8': 2, 'A8R8G8B8': 3, 'X8R8G8B8': 4, 'A8B8G8R8': 6, 'R5G6B5': 7, 'L8': 12,
               'A8L8': 13, 'A4R4G4B4': 16}


def ntx_space(space):
    # the plain layouts, palettes of 1 and 256 entries in two layouts, each stored and packed
    for kind, code in NTX_FORMATS.items():
        for width, height in ((1, 1), (13, 11)):
            body, expect = plain_image(kind, width, height)
            space.add('space_ntx_%s_%dx%d.ntx' % (kind, width, height), ntx_header(width, height, code) + body,
                      width, height, expect)
            space.add('space_ntx_%s_packed_%dx%d.ntx' % (kind, width, height),
                      ntx_packed((width, height, code), body), width, height, expect)
    for kind in ('A8R8G8B8', 'R8G8B8'):
        for entries in (1, 256):
            for width, height in ((1, 1), (13, 11)):
                colours = [noisy_rgba(i, 99) for i in range(entries)]
                palette = b''.join(plain_pixel(kind, c)[0] for c in colours)
                index = lambda x, y: noise(x, y, 1) % entries
                body = palette + bytes(index(x, y) for y in range(height) for x in range(width))
                expect = b''.join(plain_pixel(kind, colours[index(x, y)])[1]
                                  for y in range(height) for x in range(width))
                header = (width, height, NTX_FORMATS[kind], entries)
                name = 'space_ntx_pal%d_%s' % (entries, kind)
                space.add('%s_%dx%d.ntx' % (name, width, height), ntx_header(*header) + body, width, height, expect)
                space.add('%s_packed_%dx%d.ntx' % (name, width, height), ntx_packed(header, body),
                          width, height, expect)
    # a long row
    body, expect = plain_image('A8R8G8B8', ImageLimits.MAX_DIMENSION, 1)
    space.add('space_ntx_A8R8G8B8_%dx1.ntx' % ImageLimits.MAX_DIMENSION,
              ntx_header(ImageLimits.MAX_DIMENSION, 1, 3) + body, ImageLimits.MAX_DIMENSION, 1, expect)


PVR_PLAIN = {'R4G4B4A4': (0x10, 16), 'A8B8G8R8': (0x12, 32), 'R5G6B5': (0x13, 16), 'B8G8R8': (0x15, 24),
             'L8': (0x16, 8), 'A8L8': (0x17, 16), 'A8R8G8B8': (0x1A, 32)}


def pvr_space(space):
    # the plain layouts with every mip-map down to 1 x 1, and one pixel; block-compressed files of
    # one pixel (one whole block), delivered as stored; a side at the readers' limit
    for kind, (code, bpp) in PVR_PLAIN.items():
        for width, height in ((1, 1), (13, 11)):
            levels = max(width, height).bit_length()
            body, expect = b'', b''
            for j in range(levels):
                data, exp = plain_image(kind, max(1, width >> j), max(1, height >> j),
                                        lambda x, y: noisy_rgba(x + 50 * j, y))
                body += data
                expect += exp
            space.add('space_pvr_%s_%dx%d.pvr' % (kind, width, height),
                      pvr_header(width, height, levels - 1, code, bpp, 1) + body, width, height, expect)
    for name, code, kind, bpp in (('pvrtc2', 0x18, 'PVRTC2', 2), ('pvrtc4_alpha', 0x19 | 0x8000, 'PVRTC4', 4),
                                  ('etc1', 0x36, 'ETC1', 4)):
        body = bytes(noise(i, 7, 0) & 255 for i in range(memory_usage(kind, 1, 1)))
        space.add('space_pvr_%s_1x1.pvr' % name, pvr_header(1, 1, 0, code, bpp, 1) + body, 1, 1, body)
    body, expect = plain_image('A8B8G8R8', 1, ImageLimits.MAX_DIMENSION)
    space.add('space_pvr_A8B8G8R8_1x%d.pvr' % ImageLimits.MAX_DIMENSION,
              pvr_header(1, ImageLimits.MAX_DIMENSION, 0, 0x12, 32, 1) + body, 1, ImageLimits.MAX_DIMENSION, expect)


class ImageLimits:
    """The readers' limits (img::ImageReader)."""
    MAX_DIMENSION = 16384


def make_space(w):
    space = Space(w)
    png_space(space)
    bmp_space(space)
    tga_space(space)
    ntx_space(space)
    pvr_space(space)
    space.close()


# ---------------------------------------------------------------- huge headers

def png_palette_blank(size):
    """A valid 8-bit palette PNG of size x size pixels of index 0: its rows pack about 1000:1."""
    packer = zlib.compressobj(9)
    row = bytes(size + 1)
    idat = b''.join(packer.compress(row) for _ in range(size)) + packer.flush()
    data = b'\x89PNG\r\n\x1a\n'
    data += png_chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 3, 0, 0, 0))
    data += png_chunk(b'PLTE', bytes((255, 0, 0, 0, 255, 0)))
    data += png_chunk(b'IDAT', idat)
    return data + png_chunk(b'IEND', b'')


def png_blank_idat(width, height, depth, channels, interlace):
    """The packed rows of an image of zeros: a filter byte and zero samples on every row of every pass."""
    passes = ADAM7 if interlace else ((0, 0, 1, 1),)
    packer = zlib.compressobj(9)
    idat = b''
    for x0, y0, dx, dy in passes:
        pass_width = (width - x0 + dx - 1) // dx
        if pass_width <= 0:
            continue
        row = bytes(1 + (pass_width * depth * channels + 7) // 8)
        idat += b''.join(packer.compress(row) for _ in range(y0, height, dy))
    return idat + packer.flush()


def png_blank(width, height, depth, colour_type, trns=None, interlace=False):
    """A valid PNG of zero samples, packed about 1000:1: the file is a thousandth of its rows."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    data = b'\x89PNG\r\n\x1a\n'
    data += png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, int(interlace)))
    if colour_type == 3:
        data += png_chunk(b'PLTE', bytes((255, 0, 0, 0, 255, 0)))
    if trns is not None:
        data += png_chunk(b'tRNS', trns)
    data += png_chunk(b'IDAT', png_blank_idat(width, height, depth, channels, interlace))
    return data + png_chunk(b'IEND', b'')


def ntx_single_value(header_args, words, fmt_flags=2):
    """A packed NTX body of words zero values: a code of one symbol, which every 0 bit stands for."""
    tree = bytes((1, 0)) + struct.pack('<H', 1) + struct.pack('<H', 0)
    bits = bytes((words + 7) // 8)
    return ntx_header(*header_args, flags=fmt_flags) + struct.pack('<I', words) + tree + \
        struct.pack('<i', words) + bits


def make_huge(w):
    # 8192 x 8192 x 32 bits, and nothing after the header
    w.write('huge_tga_header_only.tga', bytes.fromhex('000002000000000000000000002000202028'))
    # 16384 x 16384 x 32 bits, one row of data
    w.write('huge_tga_one_row.tga', tga_header(2, 16384, 16384, 32, 0x28) + bytes(16384 * 4))
    # 16384 x 16384 x 32 bits, headers only (54 bytes)
    w.write('huge_bmp_header_only.bmp', bmp_file(bmp_info40(16384, 16384, 32), b'', [], 32, 16384))
    # 16383 x 16383 grey, 65 bytes: eight bytes of packed rows
    tiny = png_file(1, 1, 0, 8, [[(0,)]])
    ihdr = png_chunk(b'IHDR', struct.pack('>IIBBBBB', 16383, 16383, 8, 0, 0, 0, 0))
    w.write('huge_png_65_bytes.png', tiny[:8] + ihdr + png_chunk(b'IDAT', zlib.compress(bytes(64))[:8]) +
            png_chunk(b'IEND', b''))
    # 16384 x 16383 1-bit grey, eight bytes of packed rows: a small depth's packed rows are weighed too
    ihdr = png_chunk(b'IHDR', struct.pack('>IIBBBBB', 16384, 16383, 1, 0, 0, 0, 0))
    w.write('huge_png_1bit_8_bytes.png', tiny[:8] + ihdr + png_chunk(b'IDAT', zlib.compress(bytes(64))[:8]) +
            png_chunk(b'IEND', b''))
    # complete and valid: 8192 x 8192 palette indices in about 65 KB
    w.write('huge_png_palette_8192.png', png_palette_blank(8192))
    # complete and valid, of about 8 KB to 33 KB: their packed rows are a thousand times the file,
    # their surfaces, once palette and small depths are expanded, 24 to 32 times more; the reader
    # takes them (MAX_SURFACE_BYTES bounds them) and the texture loader's size check may refuse them
    w.write('huge_png_1bit_palette.png', png_blank(8192, 8191, 1, 3))
    w.write('huge_png_1bit_palette_trns.png', png_blank(8192, 8191, 1, 3, trns=b'\0'))
    w.write('huge_png_1bit_grey.png', png_blank(16384, 16383, 1, 0))
    w.write('huge_png_2bit_grey_trns_interlaced.png', png_blank(16384, 8191, 2, 0, trns=bytes(2), interlace=True))
    # a 1 x 1 texture whose 16 KB packed body declares a megabyte of values
    w.write('huge_ntx_packed_words.ntx', ntx_single_value((1, 1, 3), 8 * 16384))
    # rows of no pixels: nothing to read, and no block to read into
    w.write('tga16_no_columns.tga', tga_header(2, 0, 2, 16, 0) + bytes(12), b'')
    # ETC1 rows of a height that is no multiple of 4: the last block row is still whole
    body = bytes((i * 29 + 5) & 255 for i in range(memory_usage('ETC1', 8, 10)))
    w.write('pvr_etc1_8x10.pvr', pvr_header(8, 10, 0, 0x36, 4, 1) + body, body)
    body = bytes(range(8))
    w.write('pvr_etc1_no_columns.pvr', pvr_header(0, 4, 0, 0x36, 4, 1) + body, body)
    w.write('bmp32_no_columns.bmp', bmp_file(bmp_info40(0, 64, 32), b'', [], 32, 0), b'')


def make_large(w):
    # 8192 x 8192 packed NTX textures in 16 MB and 8 MB, too large for the repository: the first
    # is larger than the reader supports, the second than the texture loader does once widened
    # to 32 bits; their bodies unpack to 256 MB and 128 MB
    w.write('huge_ntx_packed_8192.ntx', ntx_single_value((8192, 8192, 3), 8192 * 8192 * 2))
    w.write('huge_ntx_packed_8192_rgb565.ntx', ntx_single_value((8192, 8192, 7), 8192 * 8192))


def write_bench_ntx(w, width, height):
    # smooth gradients pack to short codes, as real texture bodies do
    body = b''.join(argb_bytes((x // 8) & 255, (y // 8) & 255, ((x + y) // 16) & 255, 255)
                    for y in range(height) for x in range(width))
    w.write('bench_packed.ntx', ntx_packed((width, height, 3), body))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    w = Writer(sys.argv[1])
    os.makedirs(sys.argv[1], exist_ok=True)
    make_huge(w)
    if '--huge-only' in sys.argv[2:]:
        return
    make_bmp(w)
    make_tga(w)
    make_png(w)
    make_pvr(w)
    make_ntx(w)
    make_space(w)
    if '--large' in sys.argv[2:]:
        make_large(w)
    if '--bench' in sys.argv[2:]:
        write_bench_png(w, 2048)
        write_bench_ntx(w, 512, 512)


if __name__ == '__main__':
    main()
