#!/usr/bin/python3
"""Compares a screenshot written by veskar with an expected image and/or a
list of expected pixels, reading both with PIL (an independent PNG reader).

usage: compare_png.py SHOT.png [--image EXPECTED.png] [--pixels LIST]
A pixel list holds lines "x y rrggbb" (lines starting with "#" and blank
lines are skipped).
Exit code 0 when everything matches, 1 with a report otherwise."""
import argparse
import sys

from PIL import Image


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shot")
    parser.add_argument("--image")
    parser.add_argument("--pixels")
    args = parser.parse_args()
    shot = Image.open(args.shot).convert("RGB")
    problems = []
    if args.image:
        want = Image.open(args.image).convert("RGB")
        if want.size != shot.size:
            problems.append(f"size {shot.size}, expected {want.size}")
        else:
            a, b = want.load(), shot.load()
            diffs = [(x, y) for y in range(shot.size[1]) for x in range(shot.size[0]) if a[x, y] != b[x, y]]
            if diffs:
                x, y = diffs[0]
                problems.append(f"{len(diffs)} pixels differ, first at ({x}, {y}): "
                                f"expected {a[x, y]}, got {b[x, y]}")
    if args.pixels:
        px = shot.load()
        with open(args.pixels, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                words = [] if line.lstrip().startswith("#") else line.split()
                if not words:
                    continue
                if len(words) != 3:
                    problems.append(f"{args.pixels}:{number}: cannot read {line.strip()!r}")
                    continue
                x, y, colour = int(words[0]), int(words[1]), words[2]
                want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
                if not (0 <= x < shot.size[0] and 0 <= y < shot.size[1]):
                    problems.append(f"pixel ({x}, {y}) lies outside the {shot.size} screenshot")
                elif px[x, y] != want:
                    problems.append(f"pixel ({x}, {y}) is {'%02x%02x%02x' % px[x, y]}, expected {colour}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
