#!/usr/bin/env python3
"""Seeds for the fuzz corpora, taken from what the program tests leave in
their scratch folders (run the tests first): program images for
fuzz_load_image, their lines for fuzz_run_lines and fuzz_cache_diff (the
first byte picks the error mode), and the tables, memo files and indexes for
fuzz_dbf, fuzz_dbt and fuzz_ndx. Seeds go into OUT/<target>/; merge them into
tests/fuzz/corpus/<target>/ with the fuzzer's -merge=1.

usage: make_seeds.py SCRATCH OUT"""
import hashlib
import os
import sys

HEADER = 32  # bytes before the first line record of an image
MAX_SEED = 64 * 1024


def lines_of(image):
    """The line records of an unscrambled image (scramble pair two blanks), or None."""
    if len(image) < HEADER or image[1:12] != b"ZDM-VESKAR3" or image[20:22] != b"  ":
        return None
    pos, lines = HEADER, []
    while pos < len(image):
        n = image[pos]
        lines.append(image[pos + 1:pos + 1 + n])
        pos += 1 + n
    return lines


def put(out, target, data):
    if not data or len(data) > MAX_SEED:
        return
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


def main():
    scratch, out = sys.argv[1], sys.argv[2]
    for root, _, files in os.walk(scratch):
        for name in files:
            path = os.path.join(root, name)
            ext = name.rsplit(".", 1)[-1].upper()
            with open(path, "rb") as f:
                data = f.read(MAX_SEED + 1)
            if ext == "VKC":
                put(out, "fuzz_load_image", data)
                lines = lines_of(data)
                if lines:
                    body = b"\x0a".join(lines)
                    put(out, "fuzz_run_lines", b"\x01" + body)
                    put(out, "fuzz_cache_diff", b"\x01" + body)
            elif ext in ("DBF", "DBT", "NDX"):
                put(out, "fuzz_" + ext.lower(), data)


if __name__ == "__main__":
    main()
