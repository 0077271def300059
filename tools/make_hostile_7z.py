#!/usr/bin/env python3
"""Writes 7z archives whose headers lie, for the archive reader's tests and fuzz seeds.

Usage: make_hostile_7z.py OUT_FOLDER [NAME...]

Without names every archive below but entries-N-plain is written, as OUT_FOLDER/NAME.7z:

  stream-without-size   one file with a stream, and no substreams part to give its size
  stream-count-wraps    three folders whose stream counts (2^31-1, 2^31-1, 3) sum past
                        2^32 to 1, followed by more listed sizes than that
  packed-header-250mb   a packed header that decodes to 250 MB, most of it one coder
                        property (about 37 KB as stored; takes seconds to write)
  packed-header-claims-250mb
                        a packed header of a few bytes that claims to decode to 250 MB
  entries-4m-packed     a packed header listing 4 million empty files (221 bytes)
  entries-8m-packed     the same with 8 million (290 bytes)
  entries-500k-plain    a plain header of 63 KB listing 500,000 empty files
  entries-N-plain       a plain header listing N empty files, for any number N
  one-file-plain        a well-formed archive of one stored file, header plain (a seed)
  two-files-plain       two stored files in one folder, header plain (a seed)

Headers are written plain (not packed) unless the name says otherwise, and every
checksum is right, so each lie reaches the parser.

       make_hostile_7z.py --fix-checksums FILE...

rewrites the start header's and the plain header's checksums of archives in place:
fuzzing builds skip the checksums, so an input found there needs this before it can
reach the parser of a normal build as a regression input.
"""
import lzma
import os
import re
import struct
import sys
import zlib

K_END, K_HEADER, K_MAIN_STREAMS, K_FILES = 0x00, 0x01, 0x04, 0x05
K_PACK_INFO, K_UNPACK_INFO, K_SUBSTREAMS = 0x06, 0x07, 0x08
K_SIZE, K_CRC, K_FOLDER, K_UNPACK_SIZE, K_NUM_UNPACK_STREAM = 0x09, 0x0A, 0x0B, 0x0C, 0x0D
K_EMPTY_STREAM, K_NAME, K_ENCODED_HEADER = 0x0E, 0x11, 0x17

COPY = b"\x00"
LZMA = b"\x03\x01\x01"


def number(value):
    """The 7z variable-length number: leading one bits of the first byte count the bytes after it."""
    for extra in range(8):
        if value < (1 << (7 * (extra + 1))):
            high = value >> (8 * extra)
            first = (0xFF << (8 - extra)) & 0xFF | high
            return bytes([first]) + value.to_bytes(8, "little")[:extra]
    return b"\xff" + value.to_bytes(8, "little")


def coder(method, props=b""):
    main = len(method) | (0x20 if props else 0)
    out = bytes([main]) + method
    if props:
        out += number(len(props)) + props
    return out


def folder(method, props=b""):
    return number(1) + coder(method, props)


def pack_info(sizes):
    return bytes([K_PACK_INFO]) + number(0) + number(len(sizes)) + bytes([K_SIZE]) + \
        b"".join(number(s) for s in sizes) + bytes([K_END])


def unpack_info(folders, sizes):
    return bytes([K_UNPACK_INFO, K_FOLDER]) + number(len(folders)) + b"\x00" + b"".join(folders) + \
        bytes([K_UNPACK_SIZE]) + b"".join(number(s) for s in sizes) + bytes([K_END])


def names(*files):
    data = b"\x00" + b"".join(f.encode("utf-16-le") + b"\x00\x00" for f in files)
    return bytes([K_NAME]) + number(len(data)) + data


def empty_streams(count):
    bits = b"\xff" * (count // 8) + (bytes([(0xFF << (8 - count % 8)) & 0xFF]) if count % 8 else b"")
    return bytes([K_EMPTY_STREAM]) + number(len(bits)) + bits


def files_info(count, *properties):
    return bytes([K_FILES]) + number(count) + b"".join(properties) + bytes([K_END])


def archive(packed, header):
    """The start header, the packed data, then the header they point at."""
    start = struct.pack("<QQI", len(packed), len(header), zlib.crc32(header))
    return b"7z\xbc\xaf\x27\x1c\x00\x04" + struct.pack("<I", zlib.crc32(start)) + start + packed + header


def packed_header(header, claimed_size=None):
    """The header packed with LZMA behind an encoded-header record, which may claim another size."""
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16, "lc": 3, "lp": 0, "pb": 2}]
    data = lzma.compress(header, format=lzma.FORMAT_RAW, filters=filters)
    props = bytes([(2 * 5 + 0) * 9 + 3]) + struct.pack("<I", 1 << 16)
    record = bytes([K_ENCODED_HEADER]) + pack_info([len(data)]) + \
        unpack_info([folder(LZMA, props)], [claimed_size or len(header)]) + bytes([K_END])
    return archive(data, record)


def stream_without_size():
    header = bytes([K_HEADER, K_MAIN_STREAMS]) + pack_info([1]) + unpack_info([folder(COPY)], [1]) + \
        bytes([K_END]) + files_info(1) + bytes([K_END])
    return archive(b"A", header)


def stream_count_wraps():
    counts = [0x7FFFFFFF, 0x7FFFFFFF, 3]
    sizes = b"".join(number(0x4141414141414141) for _ in range(8))
    substreams = bytes([K_SUBSTREAMS, K_NUM_UNPACK_STREAM]) + b"".join(number(c) for c in counts) + \
        bytes([K_SIZE]) + sizes + bytes([K_END])
    header = bytes([K_HEADER, K_MAIN_STREAMS]) + pack_info([1, 1, 1]) + \
        unpack_info([folder(COPY)] * 3, [1, 1, 1]) + substreams + bytes([K_END]) + files_info(1) + bytes([K_END])
    return archive(b"ABC", header)


def packed_header_250mb():
    # The header's first folder carries the property; nothing after it needs to make sense.
    prop = bytes(250 << 20)
    header = bytes([K_HEADER, K_MAIN_STREAMS, K_UNPACK_INFO, K_FOLDER]) + number(1) + b"\x00" + \
        folder(COPY, prop) + bytes([K_END])
    return packed_header(header)


def empty_entries(count):
    return bytes([K_HEADER]) + files_info(count, empty_streams(count)) + bytes([K_END])


LEVEL_TEXT = b"return { level = 1 }\n"


def one_file_header():
    text = LEVEL_TEXT
    return bytes([K_HEADER, K_MAIN_STREAMS]) + pack_info([len(text)]) + unpack_info([folder(COPY)], [len(text)]) + \
        bytes([K_SUBSTREAMS, K_CRC, 0x01]) + struct.pack("<I", zlib.crc32(text)) + bytes([K_END, K_END]) + \
        files_info(1, names("level.lua")) + bytes([K_END])


def one_file_plain():
    return archive(LEVEL_TEXT, one_file_header())


def two_files_plain():
    first, second = b"return 1\n", b"return { 2, 3 }\n"
    data = first + second
    substreams = bytes([K_SUBSTREAMS, K_NUM_UNPACK_STREAM]) + number(2) + bytes([K_SIZE]) + number(len(first)) + \
        bytes([K_CRC, 0x01]) + struct.pack("<II", zlib.crc32(first), zlib.crc32(second)) + bytes([K_END])
    header = bytes([K_HEADER, K_MAIN_STREAMS]) + pack_info([len(data)]) + unpack_info([folder(COPY)], [len(data)]) + \
        substreams + bytes([K_END]) + files_info(2, names("a.lua", "b.lua")) + bytes([K_END])
    return archive(data, header)


ARCHIVES = {
    "stream-without-size": stream_without_size,
    "stream-count-wraps": stream_count_wraps,
    "packed-header-250mb": packed_header_250mb,
    "packed-header-claims-250mb": lambda: packed_header(one_file_header(), 250 << 20),
    "entries-4m-packed": lambda: packed_header(empty_entries(4_000_000)),
    "entries-8m-packed": lambda: packed_header(empty_entries(8_000_000)),
    "entries-500k-plain": lambda: archive(b"", empty_entries(500_000)),
    "one-file-plain": one_file_plain,
    "two-files-plain": two_files_plain,
}


def make(name):
    counted = re.fullmatch(r"entries-(\d+)-plain", name)
    if counted:
        return archive(b"", empty_entries(int(counted.group(1))))
    if name not in ARCHIVES:
        sys.exit(__doc__)
    return ARCHIVES[name]()


def fix_checksums(path):
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offset, size = struct.unpack_from("<QQ", data, 12)
    header = data[32 + offset:32 + offset + size]
    struct.pack_into("<I", data, 28, zlib.crc32(header))
    struct.pack_into("<I", data, 8, zlib.crc32(data[12:32]))
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--fix-checksums":
        for path in sys.argv[2:]:
            fix_checksums(path)
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in sys.argv[2:] or ARCHIVES:
        data = make(name)
        with open(os.path.join(out, name + ".7z"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
