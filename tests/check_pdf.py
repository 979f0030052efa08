#!/usr/bin/env python3
"""Checks the PDF files a program test printed, with poppler's tools
(pdfinfo, pdftoppm, pdftotext) as independent readers and PIL for pixels.

Usage: check_pdf.py SCRATCH NAME.print

NAME.print holds one check a line (blank lines and # comments skipped):
  file PATH                 the PDF the following checks read (relative to SCRATCH)
  nofile PATH               PATH must not exist
  pages N                   pdfinfo's page count
  size W H                  page size in points, each rounded to the nearest whole point
  pixel PAGE X Y RRGGBB [T] the pixel of the page rendered at 75 dpi (pdftoppm -r 75),
                            each channel within T of the colour (default 0)
  text PAGE WORDS...        pdftotext of the page holds these words in this order
  notext PAGE WORDS...      ... does not hold them
Exit code 0 when every check holds, 1 otherwise (the failures on stdout)."""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image


def run(args):
    proc = subprocess.run(args, capture_output=True)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed: {proc.stderr.decode(errors='replace')}")
    return proc.stdout


def main():
    scratch, checks = sys.argv[1], sys.argv[2]
    failures = []
    pdf = None
    pages = {}
    texts = {}
    tmp = tempfile.mkdtemp(prefix="check_pdf-")

    def page_image(n):
        if n not in pages:
            stem = os.path.join(tmp, f"p{len(pages)}")
            run(["pdftoppm", "-r", "75", "-f", str(n), "-l", str(n), "-singlefile", "-png", pdf, stem])
            pages[n] = Image.open(stem + ".png").convert("RGB")
        return pages[n]

    def page_text(n):
        if n not in texts:
            texts[n] = run(["pdftotext", "-f", str(n), "-l", str(n), "-layout", pdf, "-"]).decode("utf-8", "replace")
        return texts[n]

    def words_in(text, words):
        return re.search(r"\s+".join(re.escape(w) for w in words), text) is not None

    with open(checks, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        where = f"{os.path.basename(checks)}:{number}: {line.strip()}"
        try:
            kind = words[0]
            if kind == "file":
                pdf = os.path.join(scratch, words[1])
                pages, texts = {}, {}
                if not os.path.isfile(pdf):
                    failures.append(f"{where}: no such file")
                    pdf = None
                continue
            if kind == "nofile":
                if os.path.exists(os.path.join(scratch, words[1])):
                    failures.append(f"{where}: the file exists")
                continue
            if pdf is None:
                failures.append(f"{where}: no PDF to check")
                continue
            if kind in ("pages", "size"):
                info = run(["pdfinfo", pdf]).decode("utf-8", "replace")
                if kind == "pages":
                    got = re.search(r"^Pages:\s+(\d+)", info, re.M).group(1)
                    if int(got) != int(words[1]):
                        failures.append(f"{where}: {got} pages")
                else:
                    m = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
                    got = (round(float(m.group(1))), round(float(m.group(2))))
                    if got != (int(words[1]), int(words[2])):
                        failures.append(f"{where}: page size {m.group(1)} x {m.group(2)} pts")
            elif kind == "pixel":
                n, x, y = int(words[1]), int(words[2]), int(words[3])
                want = tuple(int(words[4][i:i + 2], 16) for i in (0, 2, 4))
                tolerance = int(words[5]) if len(words) > 5 else 0
                image = page_image(n)
                got = image.getpixel((x, y))
                if any(abs(a - b) > tolerance for a, b in zip(got, want)):
                    failures.append(f"{where}: got {'%02x%02x%02x' % got} (page {image.size[0]} x {image.size[1]})")
            elif kind in ("text", "notext"):
                found = words_in(page_text(int(words[1])), words[2:])
                if found != (kind == "text"):
                    failures.append(f"{where}: page text is {page_text(int(words[1]))!r}")
            else:
                failures.append(f"{where}: unknown check")
        except Exception as e:  # a tool failing is a failed check, not a crash
            failures.append(f"{where}: {e}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
