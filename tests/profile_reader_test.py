#!/usr/bin/env python3
"""The INI files WRITEINI writes, read by an independent reader: Python's
configparser (Debian's /usr/bin/python3), on a new file and on one whose
comments, blank lines and line ends the writes must keep; and a key and a
section removed through the provided WritePrivateProfileString."""
import argparse
import configparser
import os
import shutil
import subprocess
import sys

LISTING = r"""WRITEINI ".\NEU.INI","Anzeige","Breite"="640"
WRITEINI ".\NEU.INI","Anzeige","Hoehe"="480"
WRITEINI ".\NEU.INI","Pfade","Daten"="C:\DATEN"
WRITEINI ".\NEU.INI","ANZEIGE","breite"="800"
WRITEINI ".\ALT.INI","zwei","neu"="ja"
WRITEINI ".\ALT.INI","drei","x"="y"
DECLARE F#, S#, K#, R%
DEF @PUT(4) *"KERNEL","WritePrivateProfileString","####","%"
DIM# F#,20
DIM# S#,20
DIM# K#,20
POKEZ$ F#,0=".\GONE.INI"
POKEZ$ S#,0="zwei"
POKEZ$ K#,0="B"
LET R% = @PUT(S#,K#,0,F#)
POKEZ$ S#,0="EINS"
LET R% = @PUT(S#,0,0,F#)
"""

OLD = b"; Kommentar\r\n[eins]\r\na=1\r\n\r\n; noch einer\r\n[zwei]\r\nb = 2 \r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    home = os.path.join(args.work, "home")
    os.makedirs(home)
    with open(os.path.join(args.work, "ini.vks"), "w", encoding="utf-8") as f:
        f.write(LISTING)
    for name in ("ALT.INI", "GONE.INI"):
        with open(os.path.join(args.work, name), "wb") as f:
            f.write(OLD)
    env = dict(os.environ, HOME=home, LANG="C.UTF-8")
    subprocess.run([args.asm, "ini.vks", "-o", "INI.VKC"], cwd=args.work, env=env, check=True)
    run = subprocess.run([args.veskar, "--headless", "INI.VKC"], cwd=args.work, env=env,
                         stdin=subprocess.DEVNULL, capture_output=True)
    failures = []
    if run.returncode != 0:
        failures.append(f"veskar exit code {run.returncode}: {run.stderr.decode(errors='replace')}")

    new = configparser.ConfigParser(interpolation=None)
    new.read(os.path.join(args.work, "NEU.INI"), encoding="cp1252")
    got = {s: dict(new[s]) for s in new.sections()}
    want = {"Anzeige": {"breite": "800", "hoehe": "480"}, "Pfade": {"daten": "C:\\DATEN"}}
    if got != want:
        failures.append(f"NEU.INI read back as {got}, expected {want}")

    with open(os.path.join(args.work, "ALT.INI"), "rb") as f:
        old_bytes = f.read()
    old = configparser.ConfigParser(interpolation=None)
    old.read_string(old_bytes.decode("cp1252"))
    got = {s: dict(old[s]) for s in old.sections()}
    want = {"eins": {"a": "1"}, "zwei": {"b": "2", "neu": "ja"}, "drei": {"x": "y"}}
    if got != want:
        failures.append(f"ALT.INI read back as {got}, expected {want}")
    if not old_bytes.startswith(b"; Kommentar\r\n[eins]\r\na=1\r\n\r\n; noch einer\r\n[zwei]\r\nb = 2 \r\nneu=ja\r\n"):
        failures.append(f"ALT.INI did not keep its lines: {old_bytes!r}")
    if b"\n" in old_bytes.replace(b"\r\n", b""):
        failures.append(f"ALT.INI has line ends other than CR LF: {old_bytes!r}")

    with open(os.path.join(args.work, "GONE.INI"), "rb") as f:
        gone_bytes = f.read()
    gone = configparser.ConfigParser(interpolation=None)
    gone.read_string(gone_bytes.decode("cp1252"))
    got = {s: dict(gone[s]) for s in gone.sections()}
    if got != {"zwei": {}} or gone_bytes != b"; Kommentar\r\n[zwei]\r\n":
        failures.append(f"GONE.INI read back as {got}: {gone_bytes!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
