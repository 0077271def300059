#!/usr/bin/env python3
"""Writes a small RGBA PNG of coloured rectangles, for tests of sprite sheets and fonts.

    make-test-png.py OUT WIDTH HEIGHT [x,y,w,h,RRGGBBAA ...]

The image starts fully transparent; each rectangle is painted over what lies below it.
"""

import struct
import sys
import zlib


def png_chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def write_png(path, width, height, rows):
    raw = b''.join(b'\x00' + bytes(row) for row in rows)
    data = (b'\x89PNG\r\n\x1a\n'
            + png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + png_chunk(b'IDAT', zlib.compress(raw, 9))
            + png_chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, width, height = argv[0], int(argv[1]), int(argv[2])
    rows = [bytearray(width * 4) for _ in range(height)]
    for rect in argv[3:]:
        x, y, w, h, colour = rect.split(',')
        x, y, w, h = int(x), int(y), int(w), int(h)
        rgba = bytes.fromhex(colour)
        for row in rows[max(y, 0):min(y + h, height)]:
            for px in range(max(x, 0), min(x + w, width)):
                row[px * 4:px * 4 + 4] = rgba
    write_png(out, width, height, rows)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
