#!/usr/bin/env python3
"""DLL calls into a host library that the [DLL] section of WIN.INI maps a DLL
name to (test_library.c, called through libffi): no arguments, "%" and "&"
in their order, "#" as the block's real address (also into the middle of a
block), "%" and "&" results and other result types, the library kept loaded
for the run; and the errors: a description that does not fit the count
(245, before anything is called), a bad description character (246), a DLL
neither provided nor mapped or a mapped library that cannot be loaded (247),
an export that is missing (248), a declaration without result type (212)."""
import argparse
import os
import shutil
import subprocess
import sys

DECLARATIONS = r"""DEF @NOARGS(0) *"RECHNEN.DLL","no_arguments","","&"
DEF @PLACE(2) *"rechnen","place","%&","&"
DEF @ONES(0) *"C:\LIB\Rechnen.dll","all_ones","","%"
DEF @NORESULT(0) *"RECHNEN.DLL","big","",""
DEF @BIG(0) *"RECHNEN.DLL","big","","&"
DEF @FILL(2) *"RECHNEN.DLL","fill","#&","&"
DEF @ISNULL(1) *"RECHNEN.DLL","is_null","#","%"
DEF @COUNT(0) *"RECHNEN.DLL","counter","","&"
DEF @LONGDESC(1) *"RECHNEN.DLL","counter","%%","&"
DEF @BADCHAR(2) *"RECHNEN.DLL","add","%X","&"
DEF @NODLL(0) *"NIRGENDS.DLL","counter","","&"
DEF @NOLOAD(0) *"KAPUTT.DLL","counter","","&"
DEF @NOEXPORT(0) *"RECHNEN.DLL","fehlt","","&"
DEF @NOTYPE(0) *"RECHNEN.DLL","counter",""
DECLARE A#, N%, L&, F!, I%
"""

CALLS = DECLARATIONS + r"""DEF @GETSTR(5) *"KERNEL","GetProfileString","####%","%"
DEF @BEEP(1) *"USER.EXE","MessageBeep","%",""
DEF @ADDIERE(2) *"RECHNEN.DLL","add","&&","&"
DECLARE S#, K#, D#, B#
DIM# S#,10
DIM# K#,10
DIM# D#,10
DIM# B#,10
POKEZ$ S#,0="Rechner"
POKEZ$ K#,0="Summand"
POKEZ$ D#,0="0"
LET N% = @GETSTR(S#,K#,D#,B#,11)
LET L& = @BEEP(0)
PRINT "setting, beep and a host library: ";@ADDIERE(@VAL(@PEEK$(B#,0)),37)
PRINT "no arguments: ";@NOARGS()
PRINT "place: ";@PLACE(1,2);" ";@PLACE(65537,70000)
LET N% = @ONES()
LET L& = @ONES()
PRINT "65535 as %: ";N%;" ";L&;" ";@ONES()
LET N% = @NORESULT()
LET L& = @NORESULT()
LET F! = @NORESULT()
PRINT "no result type: ";N%;" ";L&;" ";F!;" [";@NORESULT();"]"
NUMWIDTH 5
PRINT "right-aligned: [";@NORESULT();"] [";@BIG();"]"
NUMWIDTH 0
PRINT "32 bits: ";@BIG()
DIM# A#,20
PRINT "fill: ";@FILL(A#,21);" ";@PEEK$(A#,0)
LET L& = A#
PRINT "fill at offset 3: ";@FILL(@ADD(L&,3),18);" ";@PEEK$(A#,0)
PRINT "null: ";@ISNULL(0);" ";@ISNULL(A#)
PRINT "kept loaded: ";@COUNT();" ";@COUNT();" ";@COUNT()
ERRORMODE -1
LET I% = 0
WHILE @LT(I%,100)
LET L& = @LONGDESC(1)
INC I%
ENDWHILE
PRINT "description longer than the count: ";&LASTERROR;", counter not called: ";@COUNT()
LET L& = @BADCHAR(1,2)
PRINT "bad description character: ";&LASTERROR
"""

CALLS_OUT = """setting, beep and a host library: 42
no arguments: 42
place: 1002 71000
65535 as %: -1 65535 65535
no result type: 0 0 0.000000 [0]
right-aligned: [    0] [123456789]
32 bits: 123456789
fill: 6 native
fill at offset 3: 6 natnative
null: 1 0
kept loaded: 1 2 3
description longer than the count: 245, counter not called: 4
bad description character: 246
"""

# Fatal errors: the box (standard error) of each.
FATAL = [
    ("nodll", "PRINT @NODLL()", "Fehler beim Laden der DLL: NIRGENDS.DLL | Zeile     16! | OK"),
    ("noload", "PRINT @NOLOAD()", "Fehler beim Laden der DLL: KAPUTT.DLL | Zeile     16! | OK"),
    ("noexport", "PRINT @NOEXPORT()", "Funktion in DLL nicht vohanden: fehlt | Zeile     16! | OK"),
    ("longdesc", "PRINT @LONGDESC(1)",
     "Die Parameterzahl unterscheidet sich von der Parameterbeschreibung! | Zeile     16! | OK"),
    ("notype", "PRINT @NOTYPE()", "Zu wenig Parameter! | Zeile     16! | OK"),
    ("number", "DECIMALS @NOARGS()", "Falscher Parametertyp: 42 | Zeile     16! | OK"),
]


def run(args, env, name, listing):
    folder = os.path.join(args.work, name)
    os.makedirs(folder)
    with open(os.path.join(folder, name + ".vks"), "w", encoding="utf-8") as f:
        f.write(listing)
    subprocess.run([args.asm, name + ".vks", "-o", name + ".VKC"], cwd=folder, env=env, check=True)
    return subprocess.run([args.veskar, "--headless", name + ".VKC"], cwd=folder, env=env,
                          capture_output=True, text=True, timeout=120)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    prefix = os.path.join(args.work, "drive_c")
    os.makedirs(os.path.join(prefix, "WINDOWS"))
    with open(os.path.join(prefix, "WINDOWS", "WIN.INI"), "w", encoding="latin-1", newline="\r\n") as f:
        f.write("[Rechner]\nSummand=5\n[DLL]\nRECHNEN.DLL=%s\nKAPUTT.DLL=%s\n"
                % (os.path.abspath(args.library), os.path.join(args.work, "nicht-da.so")))
    env = dict(os.environ, HOME=args.work, VESKAR_PREFIX=prefix, LANG="C.UTF-8")
    failures = []

    r = run(args, env, "calls", CALLS)
    if r.returncode != 0 or r.stdout != CALLS_OUT:
        failures.append("calls: exit %d\n--- got\n%s--- want\n%s--- stderr\n%s"
                        % (r.returncode, r.stdout, CALLS_OUT, r.stderr))
    for name, line, box in FATAL:
        r = run(args, env, name, DECLARATIONS + line + "\n")
        if r.returncode != 2 or box not in r.stderr.splitlines():
            failures.append("%s: exit %d, want the box %r\n--- stderr\n%s" % (name, r.returncode, box, r.stderr))
        if name == "noload" and "veskar: KAPUTT.DLL: " not in r.stderr:
            failures.append("noload: the loader's reason is not on standard error\n" + r.stderr)
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
