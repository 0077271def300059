#!/usr/bin/env python3
"""The game's content tools.

  content.py pack KEYFILE SOURCE.lua OUTPUT
      Packs one Lua text into the content form: a 7z archive (LZMA) whose only entry is
      the text, enciphered with AES-256-CBC, PKCS#7 padding and a zero vector under the
      content key (the first 32 bytes of the key file).
  content.py encipher KEYFILE INPUT OUTPUT
      Enciphers any file as a content file is enciphered (for test fixtures: archives
      with several entries or none, bytes that are no archive).
  content.py unpack KEYFILE INPUT OUTPUT
      Deciphers a content file and writes the text of its first archive entry.
  content.py bundle DATA_FOLDER OUTPUT_FOLDER [MAX_BUNDLE_BYTES]
      Packs every file below the data folder into bundle files "bundleN.bin" and writes
      their index "bundleIndex.idx" (one "name,bundle,offset,size" line a file, names
      relative to the data folder) into the output folder.

The key never appears on a command line or in any output.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY_SIZE = 32
BLOCK_BITS = 128
INDEX_NAME = "bundleIndex.idx"
DEFAULT_BUNDLE_BYTES = 64 << 20
# The reader keeps offsets and sizes in signed 32-bit integers.
LARGEST_OFFSET = (1 << 31) - 1


def fail(message):
    sys.stderr.write("content.py: " + message + "\n")
    sys.exit(1)


def content_key(key_file):
    with open(key_file, "rb") as fh:
        key = fh.read(KEY_SIZE)
    if len(key) != KEY_SIZE:
        fail("key file %s holds fewer than %d bytes" % (key_file, KEY_SIZE))
    return key


def cipher(key):
    return Cipher(algorithms.AES(key), modes.CBC(bytes(16)))


def encipher(key, data):
    padder = padding.PKCS7(BLOCK_BITS).padder()
    padded = padder.update(data) + padder.finalize()
    enc = cipher(key).encryptor()
    return enc.update(padded) + enc.finalize()


def decipher(key, data):
    dec = cipher(key).decryptor()
    try:
        padded = dec.update(data) + dec.finalize()
        unpadder = padding.PKCS7(BLOCK_BITS).unpadder()
        return unpadder.update(padded) + unpadder.finalize()
    except ValueError:
        fail("the file does not decipher with this key")


def run_7z(args, cwd):
    result = subprocess.run(["7z", args[0], "-bd", "-bso0", "-bsp0"] + args[1:], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        fail("7z failed: " + result.stderr.decode("utf-8", "replace").strip())


def pack(key_file, source, output):
    key = content_key(key_file)
    with tempfile.TemporaryDirectory() as work:
        entry = os.path.basename(source)
        shutil.copyfile(source, os.path.join(work, entry))
        run_7z(["a", "-t7z", "-m0=lzma", "archive.7z", "--", entry], work)
        with open(os.path.join(work, "archive.7z"), "rb") as fh:
            archive = fh.read()
    write_file(output, encipher(key, archive))


def unpack(key_file, source, output):
    key = content_key(key_file)
    with open(source, "rb") as fh:
        archive = decipher(key, fh.read())
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "archive.7z"), "wb") as fh:
            fh.write(archive)
        listing = subprocess.run(["7z", "l", "-slt", "-ba", "archive.7z"], cwd=work,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        names = [line[len("Path = "):] for line in listing.stdout.decode("utf-8", "replace").splitlines()
                 if line.startswith("Path = ")]
        if listing.returncode != 0 or not names:
            fail("the deciphered bytes are not a 7z archive with entries")
        result = subprocess.run(["7z", "e", "-so", "archive.7z", "--", names[0]], cwd=work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if result.returncode != 0:
            fail("7z could not extract " + names[0])
    write_file(output, result.stdout)


def write_file(path, data):
    # Written beside the target and moved into place, so a failed run leaves no half file.
    folder = os.path.dirname(os.path.abspath(path))
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".content-")
    try:
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temp, 0o666 & ~umask)
        with os.fdopen(fd, "wb") as fh:
            fh.write(data)
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def data_files(folder, skip):
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, folder).replace(os.sep, "/")
            if rel in skip:
                continue
            if "," in rel or "\n" in rel or "\0" in rel:
                fail("%r cannot be listed in the index: names must not hold commas or line feeds" % rel)
            found.append((rel, full))
    return found


def bundle(data_folder, output_folder, max_bytes):
    os.makedirs(output_folder, exist_ok=True)
    skip = {INDEX_NAME}
    if os.path.abspath(output_folder) == os.path.abspath(data_folder):
        skip |= {n for n in os.listdir(data_folder) if n.startswith("bundle") and n.endswith(".bin")}
    records = []
    number, offset, out = 0, 0, None
    try:
        for rel, full in data_files(data_folder, skip):
            size = os.path.getsize(full)
            if size > LARGEST_OFFSET:
                fail("%s is too large for a bundle" % rel)
            if out is None or (offset > 0 and offset + size > max_bytes):
                if out:
                    out.close()
                    number += 1
                out, offset = open(os.path.join(output_folder, "bundle%d.bin" % number), "wb"), 0
            with open(full, "rb") as fh:
                out.write(fh.read())
            records.append("%s,bundle%d.bin,%d,%d\n" % (rel, number, offset, size))
            offset += size
    finally:
        if out:
            out.close()
    if not records:
        fail("%s holds no files to bundle" % data_folder)
    write_file(os.path.join(output_folder, INDEX_NAME), "".join(records).encode("utf-8"))


def main(argv):
    if len(argv) >= 2 and argv[0] == "pack" and len(argv) == 4:
        pack(argv[1], argv[2], argv[3])
    elif len(argv) == 4 and argv[0] == "encipher":
        with open(argv[2], "rb") as fh:
            write_file(argv[3], encipher(content_key(argv[1]), fh.read()))
    elif len(argv) >= 2 and argv[0] == "unpack" and len(argv) == 4:
        unpack(argv[1], argv[2], argv[3])
    elif len(argv) in (3, 4) and argv[0] == "bundle":
        bundle(argv[1], argv[2], int(argv[3]) if len(argv) == 4 else DEFAULT_BUNDLE_BYTES)
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv[1:])
