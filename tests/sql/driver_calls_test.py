#!/usr/bin/env python3
"""What the runtime hands the ODBC driver manager, seen through a stand-in
library (fake_driver_manager.cpp, loaded with --odbc-library): the completion
of an empty and a given connection text, the previous connection closed by a
new @SQLINIT, whole statement texts, bounded column buffers for sizes the
driver leaves open or makes huge, values longer than their buffer cut to the
width, NULL values, every statement handle freed, and error boxes that always
say something."""
import argparse
import os
import shutil
import subprocess
import sys

LISTING = r"""DECLARE R%, A$, B$
LET R% = @SQLINIT("")
PRINT "prompt ";R%
LET R% = @SQLINIT("DSN=eins")
PRINT "complete ";R%
LET R% = @SQLINIT("DSN=zwei")
PRINT "again ";R%
SQLNULL "(null)"
SQL "SELECT WIDE",2
PRINT "rows ";&SQLROWS
SQL "SELECT WIDE",9
SQL "FAIL PLAIN",0
PRINT "failed ";&SQLROWS
SQL "FAIL SILENT",0
SQL "FAIL BRACKET",0
LET A$ = "UPDATE T SET X='0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234"
LET B$ = "789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789'"
SQL @ADD$(A$,B$),9
SQLEND
"""

WANT_OUT = "prompt 0\ncomplete 1\nagain 1\nrows 2\nfailed -1\n"
WANT_BOXES = [
    "ODBC-Fehler | a message without brackets from the driver | OK",
    "ODBC-Fehler | Der Treiber meldet einen Fehler ohne Text. | OK",
    "ODBC-Fehler | [Fake][Driver]closing] | OK",
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--fake", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    home = os.path.join(args.work, "home")
    os.makedirs(home)
    log_path = os.path.join(args.work, "calls.log")
    env = dict(os.environ, HOME=home, LANG="C.UTF-8", FAKE_ODBC_LOG=log_path)
    with open(os.path.join(args.work, "calls.vks"), "w", encoding="utf-8") as f:
        f.write(LISTING)
    subprocess.run([args.asm, "calls.vks", "-o", "CALLS.VKC"], cwd=args.work, env=env, check=True)
    run = subprocess.run([args.veskar, "--headless", "--odbc-library", os.path.abspath(args.fake), "CALLS.VKC"],
                         cwd=args.work, env=env, stdin=subprocess.DEVNULL, capture_output=True)
    failures = []
    err = run.stderr.decode("utf-8", errors="replace")
    if run.returncode != 0:
        failures.append(f"exit code {run.returncode}: {err}")
    if run.stdout.decode("utf-8", errors="replace") != WANT_OUT:
        failures.append(f"standard output {run.stdout!r}, expected {WANT_OUT!r}")
    for box in WANT_BOXES:
        if box not in err.splitlines():
            failures.append(f"no box {box!r} in {err!r}")

    with open(log_path, encoding="utf-8") as f:
        calls = f.read().splitlines()
    connects = [c for c in calls if c.startswith("connect")]
    want_connects = ["connect window=none completion=2 length=0 text=",
                     "connect window=none completion=1 length=8 text=DSN=eins",
                     "connect window=none completion=1 length=8 text=DSN=zwei"]
    if connects != want_connects:
        failures.append(f"connections {connects}, expected {want_connects}")
    # The open connection is closed and freed before the next one is made,
    # and at SQLEND.
    second, third = calls.index(want_connects[1]), calls.index(want_connects[2])
    if calls[second + 1:third][:3] != ["disconnect", "free 2", "free 1"]:
        failures.append(f"between the second and third connection: {calls[second + 1:third]}")
    if calls[-3:] != ["disconnect", "free 2", "free 1"]:
        failures.append(f"SQLEND ends with {calls[-3:]}")
    if calls.count("alloc 3") != calls.count("free 3") or calls.count("alloc 3") != 6:
        failures.append(f"statement handles: {calls.count('alloc 3')} made, {calls.count('free 3')} freed")
    if "exec length=255 text=UPDATE T SET X='0123" not in " ".join(calls) or not any(
            c.startswith("exec length=255") and c.endswith("789'") for c in calls):
        failures.append("the 255-character statement did not arrive whole")
    # Character buffers: width characters of up to 4 bytes each, and a NUL.
    binds = [c for c in calls if c.startswith("bind")][:5]
    want_binds = [f"bind {i} type=1 size={w * 4 + 1}" for i, w in enumerate([256, 4096, 50, 256, 11], 1)]
    if binds != want_binds:
        failures.append(f"bound {binds}, expected {want_binds}")

    with open(os.path.join(args.work, "SQL.DAT"), "rb") as f:
        lines = f.read().split(b"\r\n")
    want_row = b"|".join([b"a" * 256, b"b" * 4096, b"c" * 50, b"d" * 256, b"(null)"]) + b"|"
    if lines != [b"NOSIZE|HUGE|MEMO|ENDLESS|EMPTY|", want_row, want_row, b""]:
        failures.append(f"SQL.DAT lines of lengths {[len(x) for x in lines]}: {lines[0]!r} ...")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
