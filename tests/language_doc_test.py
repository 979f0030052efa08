#!/usr/bin/env python3
"""scripts/gen_language_doc.py: the refusals that keep docs/language.md from
going stale, and the "(not available yet)" marks taken from the handlers that
the sources install."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "scripts/gen_language_doc.py"
DESCRIPTIONS = (ROOT / "docs/language-descriptions.txt").read_text(encoding="utf-8")


class Generator(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.output = self.dir / "language.md"

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, descriptions=DESCRIPTIONS, *extra):
        path = self.dir / "descriptions.txt"
        path.write_text(descriptions, encoding="utf-8")
        return subprocess.run([sys.executable, str(SCRIPT), "--descriptions", str(path),
                               "--output", str(self.output), *extra],
                              capture_output=True, text=True)

    def test_descriptions_must_match_the_tokens(self):
        without_pi = "".join(l for l in DESCRIPTIONS.splitlines(True) if not l.startswith("@PI |"))
        cases = [
            (without_pi, "no description for: function @PI"),
            (DESCRIPTIONS.replace("%ZERO |", "%ZER0 |"), "no description for: system variable ZERO"),
            (DESCRIPTIONS + "@NOSUCH | x | Nothing.\n", "described but not in tokens.def: @NOSUCH"),
            (DESCRIPTIONS + "BEEP | | Twice.\n", "BEEP is described twice"),
            (DESCRIPTIONS + "BEEP without bars\n", "expected NAME | argument form | description"),
            (DESCRIPTIONS.replace("loop: WHEN UNLESS", "loop: WHEN @PI"), "loop: names that are no statements: @PI"),
        ]
        for descriptions, message in cases:
            with self.subTest(message=message):
                r = self.run_script(descriptions)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                self.assertFalse(self.output.exists())

    def test_a_stale_page_fails_the_comparison(self):
        committed = self.dir / "committed.md"
        r = self.run_script(DESCRIPTIONS, "--compare", str(committed))  # missing page
        self.assertEqual(r.returncode, 1)
        fresh = self.output.read_text(encoding="utf-8")
        committed.write_text(fresh, encoding="utf-8")
        self.assertEqual(self.run_script(DESCRIPTIONS, "--compare", str(committed)).returncode, 0)
        committed.write_text(fresh.replace("Sounds the default system beep.", "Beeps."), encoding="utf-8")
        r = self.run_script(DESCRIPTIONS, "--compare", str(committed))
        self.assertEqual(r.returncode, 1)
        self.assertIn("out of date", r.stderr)
        self.assertIn("+| `BEEP` |", r.stdout)

    def test_only_installed_handlers_and_loop_statements_are_available(self):
        sources = self.dir / "src"
        (sources / "sub").mkdir(parents=True)
        (sources / "sub" / "a.cpp").write_text(
            "void install(Dispatch& d) {\n"
            "  d.functions[fn::PI] = fn_pi;\n"
            "  d.statements[stmt::BEEP]=stmt_beep;\n"
            "  d.sysvars[sysv::ZERO] = sv_zero;\n"
            "  d.statements[fn::ABS] = wrong_table;\n"  # a function token in the statement table
            "}\n", encoding="utf-8")
        (sources / "b.txt").write_text("d.statements[stmt::CLS] = not_source;\n", encoding="utf-8")
        self.assertEqual(self.run_script(DESCRIPTIONS, "--sources", str(sources)).returncode, 0)
        page = self.output.read_text(encoding="utf-8")
        mark = "*(not available yet)*"
        for row, available in [("| `@PI()` |", True), ("| `BEEP` |", True), ("| `%ZERO` |", True),
                               ("| `WHEN` |", True), ("| `UNLESS` |", True), ("| `@ABS(x)` |", False),
                               ("| `CLS` |", False), ("| `PRINT` |", False), ("| `&TICKS` |", False)]:
            with self.subTest(row=row):
                line = next(l for l in page.splitlines() if l.startswith(row))
                self.assertEqual(mark not in line, available, line)
        self.assertRegex(page, r"## Statements \(\d+, of which 3 available\)")
        self.assertRegex(page, r"## Functions \(\d+, of which 1 available\)")


if __name__ == "__main__":
    unittest.main()
