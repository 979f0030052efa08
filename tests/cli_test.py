#!/usr/bin/env python3
"""Start-up paths of the veskar executable: usage box, missing files, names
without extension, bound executables, MZ executables with an image offset,
damaged images, scrambled images and a refused standard output; --version and
--help of both commands; a missing display module."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

VESKAR = ASM = VERSION = None

PROGRAM = 'PRINT "params";%PARCOUNT\n'


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, capture_output=True, timeout=60, **kw)


class StartUp(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veskar-cli-")
        with open(os.path.join(self.dir, "prog.vks"), "w") as f:
            f.write(PROGRAM)
        r = run([ASM, "prog.vks", "-o", "prog.vkc"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def veskar(self, *args, **kw):
        return run([VESKAR, "--headless", *args], self.dir, **kw)

    def test_usage_box_without_program(self):
        r = self.veskar()
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr.decode(), "V E S K A R ² | Aufruf mit:  VESKRUN [<Dateiname>] | OK\n")

    def test_missing_files_and_extension_rule(self):
        r = self.veskar("MISSING")
        self.assertEqual(r.returncode, 2)
        self.assertIn("Datei nicht gefunden: MISSING.VKC | OK", r.stderr.decode())
        r = self.veskar("../MISSING")  # a dot anywhere: no extension added
        self.assertIn("Datei nicht gefunden: ../MISSING | OK", r.stderr.decode())

    def test_name_without_dot_finds_file_in_any_case(self):
        r = self.veskar("PROG", "x")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "params2\n")

    def test_drive_options(self):
        # repeatable, each taking one word: the program name after them is not swallowed
        r = self.veskar("--drive", "d=.", "--drive", "E=/", "PROG")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "params1\n")
        r = self.veskar("--drive", "D=nothing-here", "PROG")
        self.assertEqual(r.returncode, 2)
        self.assertIn("--drive D=nothing-here", r.stderr.decode())
        r = self.veskar("--drive", "1=.", "PROG")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("X=DIR", r.stderr.decode())

    def test_names_differing_only_in_case_resolve_alike(self):
        # Two of each name, differing only in case (and in an umlaut's case):
        # the program, a text file opened with RESET and a table opened with
        # @DBOPEN are found by one rule: the exact spelling, else the first
        # match in byte order ("ÄRGER..." before "Ärger...").
        for name, text in (("ÄRGER", "gross"), ("Ärger", "klein")):
            listing = (f'PRINT "{name}"\n'
                       'DECLARE T$, N&\n'
                       'ASSIGN #1,"ärger.txt"\n'
                       'RESET #1\n'
                       'INPUT #1,T$\n'
                       'CLOSE #1\n'
                       'LET N& = @DBOPEN(#1,"ärger")\n'
                       'PRINT T$;" ";&DBRECORDS;" ";%IORESULT\n')
            with open(os.path.join(self.dir, name + ".vks"), "w", encoding="utf-8") as f:
                f.write(listing)
            r = run([ASM, name + ".vks", "-o", name + (".VKC" if name == "ÄRGER" else ".vkc")], self.dir)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(self.dir, name + (".TXT" if name == "ÄRGER" else ".txt")), "w") as f:
                f.write(text + "\r\n")
        # Tables of one and of two records, made by a program of their own.
        with open(os.path.join(self.dir, "DEF.TXT"), "w") as f:
            f.write("NAME;C;10;0\n")
        with open(os.path.join(self.dir, "make.vks"), "w", encoding="utf-8") as f:
            f.write('DECLARE N&\n'
                    'DBCREATE "DEF.TXT" > "ÄRGER.DBF"\n'
                    'LET N& = @DBOPEN(#1,"ÄRGER.DBF")\n'
                    'LET N& = @DBAPPEND()\n@DBWRITE(0)\nLET N& = @DBAPPEND()\n@DBWRITE(0)\n'
                    'DBCREATE "DEF.TXT" > "ANDERS.DBF"\n'
                    'LET N& = @DBOPEN(#2,"ANDERS.DBF")\n'
                    'LET N& = @DBAPPEND()\n@DBWRITE(0)\n')
        self.assertEqual(run([ASM, "make.vks", "-o", "make.VKC"], self.dir).returncode, 0)
        r = self.veskar("make")
        self.assertEqual(r.returncode, 0, r.stderr)
        # (A program cannot make the second: on DOS both names are one file.)
        os.rename(os.path.join(self.dir, "ANDERS.DBF"), os.path.join(self.dir, "Ärger.dbf"))
        for started_as in ("ärger", "ärger.vkc", "ÄrGeR"):
            r = self.veskar(started_as)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.decode(), "ÄRGER\ngross 2 0\n", started_as)
        # The exact spelling wins over the byte order.
        r = self.veskar("Ärger.vkc")
        self.assertEqual(r.stdout.decode(), "Ärger\ngross 2 0\n")

    def test_listing_runs_directly(self):
        # A listing is assembled in memory and run; its parameters count as
        # for an image, and a faulty listing is refused with the assembler's
        # messages before anything runs.
        r = self.veskar("prog.vks", "x")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "params2\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "prog.VKC")))
        with open(os.path.join(self.dir, "Bad.VKS"), "w") as f:
            f.write('PRINT "nie"\nWHILE 1\nGOTO "FEHLT"\n')
        r = self.veskar("bad.vks")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout.decode(), "")
        self.assertIn("Bad.VKS:2: WHILE without ENDWHILE", r.stderr.decode())
        self.assertIn("Bad.VKS:3:", r.stderr.decode())

    def test_bound_executable(self):
        r = run([ASM, "--bind", "app", "prog.vks"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = run(["./app", "a", "b"], self.dir)
        self.assertEqual((r.returncode, r.stdout.decode()), (0, "params2\n"), r.stderr)
        # A recognised program file named on the command line wins.
        with open(os.path.join(self.dir, "other.vks"), "w") as f:
            f.write('PRINT "other"\n')
        run([ASM, "other.vks", "-o", "other.VKC"], self.dir)
        r = run(["./app", "other.VKC"], self.dir)
        self.assertEqual(r.stdout.decode(), "other\n")
        # Any other argument stays the program's argument.
        r = run(["./app", "notaprogram"], self.dir)
        self.assertEqual(r.stdout.decode(), "params1\n")
        # The runtime also runs a bound executable named as its program.
        r = self.veskar("app")
        self.assertEqual(r.stdout.decode(), "params1\n")

    def test_mz_executable_with_image_offset(self):
        with open(os.path.join(self.dir, "prog.vkc"), "rb") as f:
            image = f.read()
        exe = bytearray(b"MZ" + bytes(126))
        exe[112:116] = (128).to_bytes(4, "little")
        with open(os.path.join(self.dir, "OLD.EXE"), "wb") as f:
            f.write(exe + image)
        r = self.veskar("OLD.EXE")
        self.assertEqual((r.returncode, r.stdout.decode()), (0, "params1\n"), r.stderr)

    def test_damaged_and_scrambled_images(self):
        with open(os.path.join(self.dir, "bad.VKC"), "wb") as f:
            f.write(b"\x20ZDM-VESKAR2" + bytes(20))
        r = self.veskar("bad.VKC")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), "V E S K A R ² | Keine VESKAR² Datei! | OK\n")
        r = run([ASM, "--scramble", "XY", "prog.vks", "-o", "s.VKC"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.dir, "s.VKC"), "rb") as f:
            self.assertNotIn(b"params", f.read())
        r = self.veskar("s.VKC")
        self.assertEqual(r.stdout.decode(), "params1\n")

    def test_refused_output_is_an_io_error_not_a_crash(self):
        with open(os.path.join(self.dir, "full.vks"), "w") as f:
            f.write('PRINT "lost"\nDECLARE N%\nLET N% = 1X\nPRINT "also lost"\n')
        run([ASM, "full.vks", "-o", "full.VKC"], self.dir)
        with open("/dev/full", "wb") as full:
            r = subprocess.run([VESKAR, "--headless", "full.VKC"], cwd=self.dir, stdout=full,
                               stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(r.returncode, 0)
        self.assertIn("Keine Zahl: 1X | Zeile      3! | OK/Abbrechen", r.stderr.decode())


class VersionAndHelp(unittest.TestCase):
    """--version and --help answer at once with exit code 0 and look for no
    program; after PROGRAM the same words are the program's."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veskar-cli-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_version(self):
        r = run([VESKAR, "--version"], self.dir)
        self.assertEqual((r.returncode, r.stdout.decode(), r.stderr), (0, f"veskar {VERSION}\n", b""))
        r = run([ASM, "--version"], self.dir)
        self.assertEqual((r.returncode, r.stdout.decode(), r.stderr),
                         (0, f"veskar-asm (veskar) {VERSION}\n", b""))
        # Among other options too.
        r = run([VESKAR, "--headless", "--version"], self.dir)
        self.assertEqual((r.returncode, r.stdout.decode()), (0, f"veskar {VERSION}\n"))

    def test_help_names_the_program(self):
        r = run([VESKAR, "--help"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertIn("Usage: veskar [options] PROGRAM [program arguments]\n", out)
        for option in ("--version", "--headless", "--events FILE", "--timeout SECONDS", "--drive X=DIR"):
            self.assertIn(option, out)
        r = run([ASM, "--help"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertIn("Usage: veskar-asm [options] LISTING.vks\n", out)
        self.assertIn("veskar-asm --list", out)
        self.assertIn("veskar-asm --bind OUT", out)

    def test_options_after_program_belong_to_it(self):
        with open(os.path.join(self.dir, "args.vks"), "w") as f:
            f.write(PROGRAM)
        self.assertEqual(run([ASM, "args.vks"], self.dir).returncode, 0)
        r = run([VESKAR, "--headless", "args.VKC", "--version", "--help"], self.dir)
        self.assertEqual((r.returncode, r.stdout.decode()), (0, "params3\n"), r.stderr)

    def test_assembler_without_input(self):
        r = run([ASM], self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("INPUT is required", r.stderr.decode())


class MissingDisplayModule(unittest.TestCase):
    """Without the Qt module a run that wants a display says so once and goes
    on headless; a scripted run cannot go on (exit code 4)."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veskar-cli-")
        with open(os.path.join(self.dir, "two.vks"), "w") as f:
            f.write('PRINT "eins"\nCLS\nPRINT "zwei"\n')
        self.assertEqual(run([ASM, "two.vks"], self.dir).returncode, 0)
        self.missing = os.path.join(self.dir, "nowhere", "libveskar_qt.so")
        self.env = {**os.environ, "VESKAR_QT_MODULE": self.missing, "DISPLAY": ":98"}

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_display_wanted_runs_headless_and_says_so_once(self):
        r = run([VESKAR, "two.VKC"], self.dir, env=self.env)
        self.assertEqual((r.returncode, r.stdout.decode()), (0, "eins\nzwei\n"), r.stderr)
        self.assertEqual(r.stderr.decode(),
                         f"veskar: no display (libveskar_qt.so not found (looked for {self.missing})); "
                         "running headless\n")

    def test_headless_run_needs_no_module(self):
        r = run([VESKAR, "--headless", "two.VKC"], self.dir, env=self.env)
        self.assertEqual((r.returncode, r.stdout.decode(), r.stderr), (0, "eins\nzwei\n", b""))

    def test_script_needs_the_module(self):
        with open(os.path.join(self.dir, "keys.events"), "w") as f:
            f.write("key a\n")
        r = run([VESKAR, "--headless", "--events", "keys.events", "two.VKC"], self.dir, env=self.env)
        self.assertEqual(r.returncode, 4)
        self.assertIn(f"scripted input needs the Qt display: libveskar_qt.so not found (looked for {self.missing})",
                      r.stderr.decode())


class Interrupt(unittest.TestCase):
    """Ctrl+C at the terminal ends a waiting program with exit code 255, after
    its open files are written out."""

    def test_ctrl_c_while_waiting(self):
        folder = tempfile.mkdtemp(prefix="veskar-cli-")
        try:
            with open(os.path.join(folder, "wait.vks"), "w") as f:
                f.write('ASSIGN #1,"out.txt"\nREWRITE #1\nPRINT #1,"geschrieben"\n'
                        'PRINT "wartet"\nSETTIMER 100000\nWAITEVENT\n')
            self.assertEqual(run([ASM, "wait.vks", "-o", "wait.vkc"], folder).returncode, 0)
            proc = subprocess.Popen([VESKAR, "--headless", "wait.vkc"], cwd=folder,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(proc.stdout.readline(), b"wartet\n")  # flushed before the wait
            proc.send_signal(signal.SIGINT)
            proc.communicate(timeout=60)
            self.assertEqual(proc.returncode, 255)
            with open(os.path.join(folder, "out.txt"), "rb") as f:
                self.assertEqual(f.read(), b"geschrieben\r\n")
        finally:
            shutil.rmtree(folder)

    def start(self, folder, listing, **kw):
        with open(os.path.join(folder, "p.vks"), "w") as f:
            f.write(listing)
        self.assertEqual(run([ASM, "p.vks", "-o", "p.vkc"], folder).returncode, 0)
        return subprocess.Popen([VESKAR, "--headless", "p.vkc"], cwd=folder, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, **kw)

    def test_ctrl_c_where_no_statement_ends(self):
        # INPUT waiting on a pipe that stays open, INPUT on a pipe whose
        # writer went away after the signal, and a DEF calling itself twice
        # per call under ERRORMODE -1 (2^100 calls inside one statement): each
        # ends with 255 at once, its open file written out.
        # Output on a pipe is written out when INPUT waits, so "wartet" shows
        # that INPUT waits; the DEF chain shows nothing, and the signal comes
        # after a while (early or late, only the chain can notice it).
        cases = {
            "input on an open pipe": ('DECLARE A$\nPRINT "wartet"\nINPUT A$\n', None),
            "input after the pipe closed": ('DECLARE A$\nPRINT "wartet"\nINPUT A$\n', "close"),
            "recursive DEF": ('DEF @R(1) @ADD(@R(1),@R(1))\nERRORMODE -1\nPRINT @R(1)\n', None),
        }
        for name, (body, then) in cases.items():
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="veskar-cli-")
                try:
                    proc = self.start(folder, 'ASSIGN #1,"out.txt"\nREWRITE #1\nPRINT #1,"geschrieben"\n' + body,
                                      stdin=subprocess.PIPE)
                    if "INPUT" in body:
                        self.assertEqual(proc.stdout.readline(), b"wartet\n")
                    else:
                        time.sleep(0.5)
                    proc.send_signal(signal.SIGINT)
                    if then == "close":
                        proc.stdin.close()
                    proc.wait(timeout=60)
                    err = proc.stderr.read()
                    for f in (proc.stdin, proc.stdout, proc.stderr):
                        f.close()
                    self.assertEqual(proc.returncode, 255, err)
                    with open(os.path.join(folder, "out.txt"), "rb") as f:
                        self.assertEqual(f.read(), b"geschrieben\r\n")
                finally:
                    shutil.rmtree(folder)

    def test_line_arriving_in_pieces_is_read_whole(self):
        folder = tempfile.mkdtemp(prefix="veskar-cli-")
        try:
            proc = self.start(folder, 'DECLARE A$\nINPUT A$\nPRINT "[";A$;"]"\n', stdin=subprocess.PIPE)
            proc.stdin.write(b"Hal")
            proc.stdin.flush()
            time.sleep(0.2)  # most often the program reads "Hal" alone first
            proc.stdin.write(b"lo\n")
            out, err = proc.communicate(timeout=60)
            self.assertEqual((proc.returncode, out), (0, b"Hallo\n[Hallo]\n"), err)
        finally:
            shutil.rmtree(folder)


class Terminal(unittest.TestCase):
    """Standard output and standard error on one terminal: a box line never
    continues an unfinished output line."""

    def test_box_line_starts_on_its_own_line(self):
        import pty
        folder = tempfile.mkdtemp(prefix="veskar-cli-")
        try:
            with open(os.path.join(folder, "div.vks"), "w") as f:
                f.write('DECLARE N%\nPRINT "Werte: ";\nLET N% = @DIV(1,0)\nPRINT "weiter"\n')
            self.assertEqual(run([ASM, "div.vks", "-o", "div.vkc"], folder).returncode, 0)
            master, slave = pty.openpty()
            proc = subprocess.Popen([VESKAR, "--headless", "div.vkc"], cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=slave, stderr=slave)
            os.close(slave)
            seen = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the terminal closed with the program
                    break
                if not chunk:
                    break
                seen += chunk
            proc.wait(timeout=60)
            os.close(master)
            text = seen.decode().replace("\r\n", "\n")
            self.assertRegex(text, r"^Werte: \n[^\n]*Division durch 0![^\n]*\n")
        finally:
            shutil.rmtree(folder)


class BadCommandLine(unittest.TestCase):
    def test_unknown_option_and_bad_values_exit_2(self):
        for args in (["--no-such-option", "X"], ["--timeout", "0", "X"], ["--screen"]):
            with self.subTest(args=args):
                r = run([VESKAR, *args], tempfile.gettempdir())
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertTrue(r.stderr, "a faulty command line is explained on standard error")


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--veskar", required=True)
    p.add_argument("--asm", required=True)
    p.add_argument("--project-version", required=True)
    a, rest = p.parse_known_args()
    VESKAR, ASM, VERSION = os.path.abspath(a.veskar), os.path.abspath(a.asm), a.project_version
    unittest.main(argv=[sys.argv[0], *rest])
