#!/usr/bin/env python3
"""BMP files between the runtime and independent readers and writers from
Debian: what the engine writes at 1, 4, 8 and 24 bits is read by PIL and
ImageMagick's identify (as the Windows 3 format, BMP3) with the same pixels and the documented layout; what
PIL writes (1, 8, 24 bits) and ImageMagick writes run-length encoded (RLE8)
is read by the engine with PIL's pixels; SAVEBMP of a program is read by both,
and a target it cannot replace keeps its bytes."""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image

IDENTIFY = "/usr/bin/identify"
CONVERT = "/usr/bin/convert-im6.q16"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def parse(out):
    lines = out.strip().split("\n")
    w, h, bits = map(int, lines[0].split())
    pixels = [[int(v, 16) for v in line.split()] for line in lines[1:]]
    return w, h, bits, pixels


def pil_pixels(path):
    im = Image.open(path).convert("RGB")
    return [[(r << 16) | (g << 8) | b for (r, g, b) in (im.getpixel((x, y)) for x in range(im.width))]
            for y in range(im.height)]


def tool_read(tool, path):
    p = subprocess.run([tool, "read", path], capture_output=True, text=True)
    return p.returncode, p.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--veskar", required=True)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="veskar-bmp-")

    # The engine's files read by PIL and identify.
    for bits in (1, 4, 8, 24):
        path = os.path.join(work, f"engine{bits}.bmp")
        out = subprocess.run([args.tool, "write", str(bits), path], capture_output=True, text=True, check=True).stdout
        w, h, _, pixels = parse(out)
        data = open(path, "rb").read()
        entries = 0 if bits == 24 else 1 << bits
        stride = (w * bits + 31) // 32 * 4
        check(len(data) == 58 + 4 * entries + stride * h, f"{bits} bits: file size {len(data)}")
        check(struct.unpack_from("<I", data, 10)[0] == 58 + 4 * entries, f"{bits} bits: data offset")
        check(struct.unpack_from("<HH", data, 26) == (1, bits), f"{bits} bits: planes and bits")
        check(pil_pixels(path) == pixels, f"{bits} bits: PIL sees other pixels")
        ident = subprocess.run([IDENTIFY, "-format", "%m %w %h", path], capture_output=True, text=True)
        check(ident.returncode == 0 and ident.stdout.strip() == f"BMP3 {w} {h}",
              f"{bits} bits: identify says {ident.stdout!r} {ident.stderr!r}")

    # PIL's files read by the engine.
    src = Image.new("RGB", (11, 6))
    for x in range(11):
        for y in range(6):
            src.putpixel((x, y), ((x * 23) % 256, (y * 41) % 256, (x * y * 7) % 256))
    for mode, name in (("1", "pil1"), ("L", "pil8"), ("P", "pil8p"), ("RGB", "pil24")):
        path = os.path.join(work, name + ".bmp")
        (src.convert(mode) if mode != "P" else src.convert("P", palette=Image.ADAPTIVE, colors=16)).save(path)
        rc, out = tool_read(args.tool, path)
        check(rc == 0 and parse(out)[3] == pil_pixels(path), f"{name}: the engine reads other pixels")

    # ImageMagick's run-length encoded 8-bit file.
    png = os.path.join(work, "src.png")
    src.convert("P", palette=Image.ADAPTIVE, colors=16).convert("RGB").save(png)
    rle = os.path.join(work, "rle8.bmp")
    subprocess.run([CONVERT, png, "-type", "Palette", "-compress", "RLE", "BMP3:" + rle], check=True)
    check(struct.unpack_from("<I", open(rle, "rb").read(), 30)[0] == 1, "ImageMagick wrote no RLE8")
    rc, out = tool_read(args.tool, rle)
    check(rc == 0 and parse(out)[3] == pil_pixels(rle), "rle8: the engine reads other pixels")

    # An OS/2 file with its 12-byte header is refused.
    os2 = os.path.join(work, "os2.bmp")
    subprocess.run([CONVERT, png, "BMP2:" + os2], check=True)
    check(tool_read(args.tool, os2)[0] == 1, "a 12-byte header was read")

    # SAVEBMP of a program.
    listing = os.path.join(work, "SAVE.vks")
    with open(listing, "w") as f:
        f.write('WINDOWRECT 0,0-320,240\nCLS\nSETBRUSH 1,31\nRECTANGLE 2,2-30,20\n'
                'SETPEN 0,1,1024\nLINE 0,25-40,25\nSAVEBMP "SHOT.BMP",0,0-100,50\n')
    run = subprocess.run([args.veskar, "--headless", "--screen", "320x240", listing], cwd=work,
                         capture_output=True, text=True, env=dict(os.environ, HOME=work))
    check(run.returncode == 0, f"veskar failed: {run.stderr}")
    shot = os.path.join(work, "SHOT.BMP")
    if os.path.exists(shot):
        data = open(shot, "rb").read()
        check(len(data) == 58 + 100 * 3 * 50, f"SAVEBMP: size {len(data)}")
        im = Image.open(shot).convert("RGB")
        check(im.size == (100, 50), "SAVEBMP: PIL size")
        check(im.getpixel((2, 2)) == (0, 0, 0) and im.getpixel((10, 10)) == (255, 0, 0)
              and im.getpixel((30, 10)) == (255, 255, 255) and im.getpixel((39, 25)) == (0, 0, 15)
              and im.getpixel((40, 25)) == (255, 255, 255), "SAVEBMP: PIL sees other pixels")
        ident = subprocess.run([IDENTIFY, "-format", "%m %w %h", shot], capture_output=True, text=True)
        check(ident.stdout.strip() == "BMP3 100 50", f"SAVEBMP: identify says {ident.stdout!r}")
    else:
        check(False, "SAVEBMP wrote no file")
    # A file that cannot be replaced (read-only, also for root) keeps its
    # bytes; the failure is a warning, 229.
    ro = os.path.join(work, "RO.BMP")
    with open(ro, "wb") as f:
        f.write(b"old picture")
    os.chmod(ro, 0o444)
    listing = os.path.join(work, "RO.vks")
    with open(listing, "w") as f:
        f.write('CLS\nSAVEBMP "RO.BMP",0,0-10,10\nPRINT "weiter"\n')
    run = subprocess.run([args.veskar, "--headless", listing], cwd=work, capture_output=True, text=True,
                         env=dict(os.environ, HOME=work))
    check("Bitmap konnte nicht gespeichert werden: RO.BMP" in run.stderr and "weiter" in run.stdout,
          f"read-only target: {run.stdout!r} {run.stderr!r}")
    check(open(ro, "rb").read() == b"old picture", "read-only target changed")
    leftovers = [n for n in os.listdir(work) if n.startswith(".SHOT") or n.startswith(".RO")]
    check(not leftovers, f"temporary files left: {leftovers}")

    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
