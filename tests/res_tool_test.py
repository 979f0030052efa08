#!/usr/bin/env python3
"""veskar-res over the generated fixture modules: the listing, the extracted
.bmp and .ico files opened by PIL (Debian's python3-pil) with the pixels
the generator drew, templates and strings as text, a 32-bit library listed as
icoutils' wrestool lists it, and the refusals.

    res_tool_test.py VESKAR_RES
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "resources"))
import make_fixtures as fx  # noqa: E402

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, fx.__file__, tmp], check=True)
        dll = os.path.join(tmp, "FIXTURE.DLL")

        listing = run(tool, dll).stdout.decode().splitlines()
        for line in ("BITMAP LOGO 112", "GROUP_ICON KNOPF 48", "GROUP_ICON 100 32", "GROUP_CURSOR ZEIGER 32",
                     "STRING 19 32", "MENU HAUPT 64", "DIALOG 42 176", "EIGEN DATEN 16"):
            check(line in listing, f"listing lacks {line!r}: {listing}")
        check(len(listing) == 19, f"listing has {len(listing)} lines")

        # Every bitmap, read back by PIL, has the generator's pixels.
        for name, (bits, palette, rows) in fx.BITMAPS.items():
            out = os.path.join(tmp, f"{name}.bmp")
            r = run(tool, dll, "bitmap", str(name), "-o", out)
            check(r.returncode == 0, f"extracting bitmap {name}: {r.stderr}")
            with Image.open(out) as img:
                rgb = img.convert("RGB")
                want = [[palette[v] if bits <= 8 else v for v in row] for row in rows]
                got = [[rgb.getpixel((x, y)) for x in range(len(rows[0]))] for y in range(len(rows))]
                check(img.size == (len(rows[0]), len(rows)), f"bitmap {name}: size {img.size}")
                check(got == want, f"bitmap {name}: pixels {got} instead of {want}")

        # The icon group as an .ico file: PIL shows its largest image with the mask as alpha.
        ico = os.path.join(tmp, "knopf.ico")
        check(run(tool, dll, "GROUP_ICON", "knopf", "-o", ico).returncode == 0, "extracting KNOPF")
        with Image.open(ico) as img:
            check(sorted(img.info["sizes"]) == [(16, 16), (32, 32)], f"icon sizes {img.info.get('sizes')}")
            img.size = (32, 32)
            rgba = img.convert("RGBA")
            pixels = fx.icon_pixels(32, 16)
            mask = fx.icon_mask(32)
            for x, y in ((0, 0), (5, 5), (31, 31), (0, 3), (3, 1), (20, 3), (15, 15), (16, 16)):
                r, g, b, a = rgba.getpixel((x, y))
                check(a == (0 if mask[y][x] else 255), f"icon alpha at {(x, y)}: {a}")
                if not mask[y][x]:
                    check((r, g, b) == fx.PALETTE16[pixels[y][x]], f"icon pixel at {(x, y)}: {(r, g, b)}")

        menu = run(tool, dll, "MENU", "HAUPT").stdout.decode()
        check(menu == 'MENU HAUPT\n  POPUP "&Datei"\n    MENUITEM "&Neu", 101\n    MENUITEM SEPARATOR\n'
                      '    MENUITEM "&Ende", 102, GRAYED\n  MENUITEM "&Fertig", 103, CHECKED\n'
                      '  MENUITEM "&Hilfe", 104, HELP\n', f"menu text:\n{menu}")
        dialog = run(tool, dll, "5", "42").stdout.decode().splitlines()
        check(dialog[:4] == ["DIALOG 42 10, 20, 180, 90", "STYLE 0x80C80040", 'CAPTION "Frage"', 'FONT 8, "Helv"'],
              f"dialog head: {dialog[:4]}")
        check('  CONTROL "&Name:", -1, "STATIC", 0x50020000, 5, 12, 30, 8' in dialog, f"dialog: {dialog}")
        check(len(dialog) == 4 + len(fx.DIALOG["items"]), f"dialog has {len(dialog)} lines")
        check(run(tool, dll, "STRING", "301").stdout.decode() == "Grüße\n", "string 301")
        check(run(tool, dll, "EIGEN", "DATEN").stdout.startswith(b"eigene Daten"), "own type")

        # A 32-bit library: the same listing as icoutils' wrestool reads from
        # it, and its icon group extracted with the generator's pixels.
        pe = os.path.join(tmp, "PE32.DLL")
        listing = sorted(run(tool, pe).stdout.decode().split())
        wrestool = subprocess.run(["wrestool", "-l", pe], capture_output=True, text=True)
        check(wrestool.returncode == 0, f"wrestool -l: {wrestool.stderr}")
        theirs = []
        for line in wrestool.stdout.splitlines():
            fields = dict(f.split("=", 1) for f in line.strip("[]").replace("[", "").split() if "=" in f)
            kind = {"3": "ICON", "14": "GROUP_ICON"}.get(fields.get("--type"), fields.get("--type"))
            theirs += [kind, fields["--name"].strip("'"), fields["size"].rstrip("]")]
        check(listing == sorted(theirs), f"PE listing {listing} against wrestool's {sorted(theirs)}")
        pe_ico = os.path.join(tmp, "programm.ico")
        check(run(tool, pe, "GROUP_ICON", "programm", "-o", pe_ico).returncode == 0, "extracting PROGRAMM")
        with Image.open(pe_ico) as img:
            rgba = img.convert("RGBA")
            pixels, mask = fx.icon_pixels(32, 16), fx.icon_mask(32)
            for x, y in ((5, 5), (20, 3), (16, 16)):
                if not mask[y][x]:
                    check(rgba.getpixel((x, y))[:3] == fx.PALETTE16[pixels[y][x]], f"PE icon pixel at {(x, y)}")

        for args, message in (((dll, "BITMAP", "99"), "no resource BITMAP 99"),
                              ((dll, "STRING", "2"), "no string 2"),
                              ((os.path.join(tmp, "TEXT.DLL"),), "no MZ header"),
                              ((os.path.join(tmp, "FEHLT.DLL"),), "cannot open")):
            r = run(tool, *args)
            check(r.returncode == 1 and message in r.stderr.decode(), f"{args}: {r.returncode} {r.stderr}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
