#!/usr/bin/env python3
"""Writes a zip archive of a folder for the archive tests.

Usage: zipfixture.py OUT.zip stored|deflated FOLDER

Entries are the folder's files and sub-folders, relative to FOLDER, in sorted
order; sub-folders are stored as their own entries ending in "/".
"""
import os
import sys
import zipfile


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("stored", "deflated"):
        sys.exit(__doc__)
    out, method, folder = sys.argv[1:]
    compression = zipfile.ZIP_STORED if method == "stored" else zipfile.ZIP_DEFLATED
    paths = []
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            paths.append(os.path.relpath(os.path.join(root, name), folder))
    with zipfile.ZipFile(out, "w", compression) as archive:
        for rel in sorted(paths):
            full = os.path.join(folder, rel)
            if os.path.isdir(full):
                archive.writestr(zipfile.ZipInfo(rel + "/"), b"")
            else:
                archive.write(full, rel)


if __name__ == "__main__":
    main()
