#!/usr/bin/env python3
"""Runs one program test: assembles tests/programs/**/NAME.vks with veskar-asm,
runs the image with `veskar --headless` in a scratch folder and compares what
it did with the files next to the listing (conventions: tests/README.md).

Exit code 0 when the program behaved as expected, 1 otherwise (with a report
on stdout), 2 for a wrong command line."""
import argparse
import difflib
import os
import re
import shutil
import signal
import subprocess
import sys

HANG_GUARD_SECONDS = 120  # wall clock; only there so that a hung program cannot stall the suite
STDERR_SHOWN = 8000  # characters of stderr shown in a report
PIL_PYTHON = "/usr/bin/python3"  # Debian's python, which sees python3-pil

SANITIZER_REPORT = re.compile(
    rb"==\d+==ERROR: \w+Sanitizer|SUMMARY: \w+Sanitizer|: runtime error: ")


class Hang(Exception):
    pass


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_words(path):
    """Whitespace-separated words of an .args, .opts or .asmargs file."""
    with open(path, encoding="utf-8") as f:
        return f.read().split()


def show(data, limit=None):
    text = data.decode("utf-8", errors="backslashreplace")
    if limit is not None and len(text) > limit:
        text = text[:limit] + f"\n[... {len(text) - limit} more characters]"
    return text


def run_guarded(args, cwd, env, stdin):
    """Runs args in its own session; kills the whole process group if it is
    still running after HANG_GUARD_SECONDS."""
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=HANG_GUARD_SECONDS)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        out, err = proc.communicate()
        raise Hang(f"{os.path.basename(args[0])} was still running after {HANG_GUARD_SECONDS} s "
                   f"and was killed (hang guard)\nstdout so far:\n{show(out, STDERR_SHOWN)}\n"
                   f"stderr so far:\n{show(err, STDERR_SHOWN)}")
    return proc.returncode, out, err


def describe_code(code):
    if code < 0:
        try:
            return f"{code} (killed by {signal.Signals(-code).name})"
        except ValueError:
            return f"{code} (killed by signal {-code})"
    return str(code)


def first_difference(a, b):
    n = min(len(a), len(b))
    i = next((k for k in range(n) if a[k] != b[k]), n)
    lo = max(0, i - 20)
    return (f"first difference at byte {i}: expected {a[lo:i + 20]!r}, "
            f"got {b[lo:i + 20]!r}")


def unified_diff(expected, actual, expected_name, actual_name):
    def lines(data):
        result = data.decode("utf-8", errors="backslashreplace").splitlines(keepends=True)
        if result and not result[-1].endswith("\n"):
            result[-1] += "\n\\ No newline at end of file\n"
        return result
    diff = "".join(difflib.unified_diff(lines(expected), lines(actual),
                                        expected_name, actual_name))
    return diff + first_difference(expected, actual) + "\n"


def scratch_env(home):
    env = dict(os.environ)
    for name in ("LC_ALL", "LANGUAGE", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    env["HOME"] = home
    env["LANG"] = "C.UTF-8"
    return env


def default_root():
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "programs")


def relative_name(listing, root):
    """core/input for tests/programs/core/input.vks; the base name for a
    listing outside the root."""
    rel = os.path.relpath(listing, root)
    if rel.startswith(os.pardir + os.sep) or os.path.isabs(rel):
        rel = os.path.basename(listing)
    return rel[:-len(".vks")]


def check(args):
    """Returns a list of failure messages (empty: passed)."""
    listing = os.path.abspath(args.listing)
    if not listing.endswith(".vks"):
        return [f"not a listing (.vks): {args.listing}"]
    if not os.path.isfile(listing):
        return [f"listing not found: {args.listing}"]
    stem = listing[:-len(".vks")]
    name = os.path.basename(stem)
    expected_out_path = stem + ".out"
    if not os.path.isfile(expected_out_path):
        return [f"{name}.out is missing: every program test needs its expected standard output"]

    scratch = os.path.join(os.path.abspath(args.work),
                           relative_name(listing, os.path.abspath(args.root)))
    if os.path.lexists(scratch):
        shutil.rmtree(scratch)
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    env = scratch_env(home)
    image = name + ".VKC"

    asm_cmd = [args.asm, listing, "-o", os.path.join(scratch, image)]
    if os.path.isfile(stem + ".asmargs"):
        asm_cmd += read_words(stem + ".asmargs")
    code, out, err = run_guarded(asm_cmd, scratch, env, subprocess.DEVNULL)
    if code != 0:
        return [f"veskar-asm failed with exit code {describe_code(code)}\n"
                f"command: {' '.join(asm_cmd)}\n{show(out)}{show(err, STDERR_SHOWN)}"]

    if os.path.isdir(stem + ".files"):
        shutil.copytree(stem + ".files", scratch, dirs_exist_ok=True, symlinks=True)
    if os.path.isfile(stem + ".gen"):
        tests_dir = os.path.dirname(os.path.abspath(__file__))
        for script in read_words(stem + ".gen"):
            gen_cmd = [sys.executable, os.path.join(tests_dir, script), scratch]
            code, out, err = run_guarded(gen_cmd, scratch, env, subprocess.DEVNULL)
            if code != 0:
                return [f"fixture generator failed with exit code {describe_code(code)}\n"
                        f"command: {' '.join(gen_cmd)}\n{show(out)}{show(err, STDERR_SHOWN)}"]

    run_cmd = [args.veskar, "--headless", *args.option]
    if os.path.isfile(stem + ".opts"):
        run_cmd += read_words(stem + ".opts")
    if os.path.isfile(stem + ".events"):
        run_cmd += ["--events", stem + ".events"]
    shot = os.path.join(scratch, "screenshot.png")
    wants_shot = os.path.isfile(stem + ".png") or os.path.isfile(stem + ".pixels")
    if wants_shot:
        run_cmd += ["--screenshot", shot]
    if os.path.isfile(stem + ".console"):
        run_cmd += ["--dump-console", os.path.join(scratch, "console.txt")]
    window_shot = os.path.join(scratch, "window.png")
    wants_window = os.path.isfile(stem + ".window.png")
    if wants_window:
        run_cmd += ["--window-shot", window_shot]
    run_cmd.append(image)
    if os.path.isfile(stem + ".args"):
        run_cmd += read_words(stem + ".args")
    stdin_path = stem + ".in" if os.path.isfile(stem + ".in") else os.devnull
    with open(stdin_path, "rb") as stdin:
        code, out, err = run_guarded(run_cmd, scratch, env, stdin)

    failures = []
    if SANITIZER_REPORT.search(err):
        failures.append("a sanitizer reported an error (see stderr below)")

    expected_out = read_bytes(expected_out_path)
    if out != expected_out:
        failures.append("standard output differs from " + name + ".out:\n"
                        + unified_diff(expected_out, out, name + ".out", "stdout"))

    if os.path.isfile(stem + ".err"):
        wanted = [line.rstrip(b"\r") for line in read_bytes(stem + ".err").split(b"\n")]
        missing = [line for line in wanted if line.strip() and line not in err]
        if missing:
            failures.append(f"lines of {name}.err not found in standard error:\n"
                            + "".join(f"  {show(line)}\n" for line in missing))

    expected_code = 0
    if os.path.isfile(stem + ".code"):
        text = read_bytes(stem + ".code").decode("ascii", errors="replace").strip()
        try:
            expected_code = int(text)
        except ValueError:
            return failures + [f"{name}.code does not hold an integer: {text!r}"]
    if code != expected_code:
        failures.append(f"exit code {describe_code(code)}, expected {expected_code}")

    expect_dir = stem + ".expect"
    if os.path.isdir(expect_dir):
        for folder, _, files in os.walk(expect_dir):
            for file in sorted(files):
                wanted_path = os.path.join(folder, file)
                rel = os.path.relpath(wanted_path, expect_dir)
                got_path = os.path.join(scratch, rel)
                if not os.path.isfile(got_path):
                    failures.append(f"file {rel} was not written (expected like {name}.expect/{rel})")
                    continue
                wanted, got = read_bytes(wanted_path), read_bytes(got_path)
                if wanted != got:
                    failures.append(f"file {rel} differs from {name}.expect/{rel}:\n"
                                    + unified_diff(wanted, got, f"{name}.expect/{rel}", rel))

    if os.path.isfile(stem + ".console"):
        wanted = read_bytes(stem + ".console")
        got_path = os.path.join(scratch, "console.txt")
        got = read_bytes(got_path) if os.path.isfile(got_path) else b""
        if wanted != got:
            failures.append(f"console differs from {name}.console:\n"
                            + unified_diff(wanted, got, name + ".console", "console"))

    if wants_shot:
        failures += check_screenshot(stem, name, shot)
    if wants_window:
        failures += check_window_shot(stem, name, window_shot)

    if os.path.isfile(stem + ".print"):
        failures += check_printout(stem, name, scratch)

    if failures:
        failures.append(f"command: {' '.join(run_cmd)}\n"
                        f"folder:  {scratch}\n"
                        f"exit code: {describe_code(code)}\n"
                        f"standard error:\n{show(err, STDERR_SHOWN) or '(empty)'}")
    return failures


def check_screenshot(stem, name, shot):
    """Reads the screenshot back with an independent PNG reader (PIL, from
    Debian's python3) and compares it with NAME.png and the pixels listed in
    NAME.pixels ("x y rrggbb" per line)."""
    if not os.path.isfile(shot):
        return ["no screenshot was written"]
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "compare_png.py")
    cmd = [PIL_PYTHON, checker, shot]
    if os.path.isfile(stem + ".png"):
        cmd += ["--image", stem + ".png"]
    if os.path.isfile(stem + ".pixels"):
        cmd += ["--pixels", stem + ".pixels"]
    proc = subprocess.run(cmd, capture_output=True)
    if proc.returncode != 0:
        return [f"screenshot does not match ({name}.png / {name}.pixels):\n{show(proc.stdout)}{show(proc.stderr)}"]
    return []


def check_window_shot(stem, name, shot):
    """Compares the picture of the active window as shown (controls
    included) with NAME.window.png, read back by PIL."""
    if not os.path.isfile(shot):
        return ["no window picture was written"]
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "compare_png.py")
    proc = subprocess.run([PIL_PYTHON, checker, shot, "--image", stem + ".window.png"], capture_output=True)
    if proc.returncode != 0:
        return [f"window picture does not match {name}.window.png:\n{show(proc.stdout)}{show(proc.stderr)}"]
    return []


def check_printout(stem, name, scratch):
    """Reads the PDF files the program printed with poppler's tools and PIL
    (check_pdf.py) against the checks of NAME.print."""
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_pdf.py")
    proc = subprocess.run([PIL_PYTHON, checker, scratch, stem + ".print"], capture_output=True)
    if proc.returncode != 0:
        return [f"printout does not match {name}.print:\n{show(proc.stdout)}{show(proc.stderr)}"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True, help="the veskar runtime")
    parser.add_argument("--asm", required=True, help="the veskar-asm assembler")
    parser.add_argument("--work", required=True, help="folder for the scratch folders")
    parser.add_argument("--root", default=default_root(),
                        help="folder the scratch folder names are taken relative to "
                             "(default: tests/programs)")
    parser.add_argument("--option", action="append", default=[],
                        help="an extra veskar option for this run (may be repeated), e.g. --no-cache")
    parser.add_argument("listing", help="NAME.vks")
    args = parser.parse_args()
    # A path with a folder is made absolute (the programs run in the scratch
    # folder); a bare name is looked up in PATH.
    args.veskar = os.path.abspath(args.veskar) if os.sep in args.veskar else args.veskar
    args.asm = os.path.abspath(args.asm) if os.sep in args.asm else args.asm

    try:
        failures = check(args)
    except Hang as hang:
        failures = [str(hang)]
    title = os.path.relpath(os.path.abspath(args.listing))
    if failures:
        print(f"FAIL {title}")
        for failure in failures:
            print("--- " + failure.rstrip("\n"))
        return 1
    print(f"PASS {title}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
