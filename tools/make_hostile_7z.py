#!/usr/bin/env python3
"""Writes 7z archives whose headers lie, for the archive reader's tests and fuzz seeds.

Usage: make_hostile_7z.py OUT_FOLDER [NAME...]

Without names every archive below but those with N in their names is written, as
OUT_FOLDER/NAME.7z:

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
  header-bcj2-270mb     a header packed by a BCJ2 folder (as 7-Zip packs programs) whose
                        call and jump streams decode to 135 MB each, while the header
                        that comes out is a few hundred bytes (about 40 KB as stored;
                        takes seconds to write)
  header-bcj2-Nkb       the same with call and jump streams of N/2 KB each, for any N
  header-bcj2-claims-270mb
                        the same folder whose call and jump streams claim 135 MB each
                        and hold a few bytes
  header-bcj2-stored-claims-100mb
                        the same folder whose stream for BCJ2's range coder, which is
                        copied whole, claims 100 MB
  pack-checksums-twice  the pack streams' checksums given twice (119 bytes)
  pack-checksums-20-times
                        16,000 pack streams whose checksums are given 20 times (56 KB)
  one-file-plain        a well-formed archive of one stored file, header plain (a seed)
  two-files-plain       two stored files in one folder, header plain (a seed)

Headers are written plain (not packed) unless the name says otherwise, and every
checksum is right, so each lie reaches the parser. The BCJ2 and pack-checksum archives
are otherwise well formed: a reader that lets their lie pass lists and reads level.lua.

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
BCJ2 = b"\x03\x03\x01\x1b"
LZMA_PROPS = bytes([(2 * 5 + 0) * 9 + 3]) + struct.pack("<I", 1 << 16)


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


def pack_info(sizes, offset=0):
    return bytes([K_PACK_INFO]) + number(offset) + number(len(sizes)) + bytes([K_SIZE]) + \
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


def lzma_raw(data):
    """Raw LZMA with LZMA_PROPS; fed in pieces, so that hundreds of megabytes of zeros need no such buffer."""
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16, "lc": 3, "lp": 0, "pb": 2}]
    packer = lzma.LZMACompressor(format=lzma.FORMAT_RAW, filters=filters)
    pieces = [data] if isinstance(data, bytes) else data
    return b"".join(packer.compress(piece) for piece in pieces) + packer.flush()


def zeros(size, piece=1 << 20):
    while size > 0:
        yield bytes(min(piece, size))
        size -= piece


def packed_header(header, claimed_size=None):
    """The header packed with LZMA behind an encoded-header record, which may claim another size."""
    data = lzma_raw(header)
    record = bytes([K_ENCODED_HEADER]) + pack_info([len(data)]) + \
        unpack_info([folder(LZMA, LZMA_PROPS)], [claimed_size or len(header)]) + bytes([K_END])
    return archive(data, record)


def bcj2_folder():
    """Four coders as 7-Zip writes them for BCJ2: coders 0 and 1 (LZMA) decode the jump and
    call streams, coder 2 (copy) the main stream, and BCJ2 (coder 3) joins them with a
    fourth stream of its own. Its pack streams feed coder 2, BCJ2, coder 1 and coder 0."""
    bcj2 = bytes([len(BCJ2) | 0x10]) + BCJ2 + number(4) + number(1)
    binds = b"".join(number(i) + number(o) for i, o in ((5, 0), (4, 1), (3, 2)))
    streams = b"".join(number(i) for i in (2, 6, 1, 0))
    return number(4) + coder(LZMA, LZMA_PROPS) * 2 + coder(COPY) + bcj2 + binds + streams


def bcj2_packed_header(header, stream_size, claimed_stream_size=None, claimed_range_size=None):
    """The header of one_file_plain packed by a BCJ2 folder whose call and jump streams decode
    stream_size zero bytes each (or claim claimed_stream_size), behind the level text. The
    header has no E8 or E9 byte that BCJ2 would take from them: it comes out whole."""
    streams = lzma_raw(zeros(stream_size))
    range_coder = bytes(5)
    sizes = [len(header), claimed_range_size or len(range_coder), len(streams), len(streams)]
    listed = claimed_stream_size or stream_size
    record = bytes([K_ENCODED_HEADER]) + pack_info(sizes, len(LEVEL_TEXT)) + \
        unpack_info([bcj2_folder()], [listed, listed, len(header), len(header)]) + bytes([K_END])
    return archive(LEVEL_TEXT + header + range_coder + streams + streams, record)


def pack_checksums_repeated(streams, times):
    """One_file_plain with streams pack streams (all but the first empty) and their
    checksums part given times times: defined when there is one stream, left out otherwise."""
    text = LEVEL_TEXT
    if streams == 1:
        checksums = bytes([K_CRC, 0x01]) + struct.pack("<I", zlib.crc32(text))
    else:
        checksums = bytes([K_CRC, 0x00]) + bytes((streams + 7) // 8)
    packs = bytes([K_PACK_INFO]) + number(0) + number(streams) + bytes([K_SIZE]) + number(len(text)) + \
        bytes(streams - 1) + checksums * times + bytes([K_END])
    header = bytes([K_HEADER, K_MAIN_STREAMS]) + packs + unpack_info([folder(COPY)], [len(text)]) + \
        bytes([K_SUBSTREAMS, K_CRC, 0x01]) + struct.pack("<I", zlib.crc32(text)) + bytes([K_END, K_END]) + \
        files_info(1, names("level.lua")) + bytes([K_END])
    return archive(text, header)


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
    "header-bcj2-270mb": lambda: bcj2_packed_header(one_file_header(), 135 << 20),
    "header-bcj2-claims-270mb": lambda: bcj2_packed_header(one_file_header(), 16, claimed_stream_size=135 << 20),
    "header-bcj2-stored-claims-100mb": lambda: bcj2_packed_header(one_file_header(), 16, claimed_range_size=100 << 20),
    "pack-checksums-twice": lambda: pack_checksums_repeated(1, 2),
    "pack-checksums-20-times": lambda: pack_checksums_repeated(16_000, 20),
}


def make(name):
    counted = re.fullmatch(r"entries-(\d+)-plain", name)
    if counted:
        return archive(b"", empty_entries(int(counted.group(1))))
    sized = re.fullmatch(r"header-bcj2-(\d+)kb", name)
    if sized:
        return bcj2_packed_header(one_file_header(), int(sized.group(1)) << 9)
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
    if sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return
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
