#!/usr/bin/env python3
"""Print jobs for a CUPS printer, against a real CUPS scheduler the test
starts itself: cupsd in a temporary folder listening on a Unix socket, one
queue whose backend (a small script of the test's own) keeps every job's
file. The job arrives as a complete PDF (poppler's pdfinfo and pdftotext
read it); a printer CUPS does not know is error 235; no temporary file of
the runtime is left behind. Skipped (exit code 77) without cupsd and
lpadmin (Debian's cups-daemon and cups-client) or when not run as root.

Usage: cups_test.py --veskar PATH"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def wait_for(what, condition, process=None):
    """Polls until condition() holds (a poll interval, not a time limit);
    fails at once when the process it waits on has ended."""
    while not condition():
        if process is not None and process.poll() is not None:
            raise AssertionError(f"{what}: cupsd ended with exit code {process.returncode}")
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veskar", required=True)
    args = parser.parse_args()
    veskar = os.path.abspath(args.veskar)
    if not shutil.which("cupsd") or not shutil.which("lpadmin") or os.geteuid() != 0:
        print("SKIP: needs cupsd and lpadmin (cups-daemon, cups-client) and root")
        return SKIP

    root = tempfile.mkdtemp(prefix="veskar-cups-")
    os.chmod(root, 0o755)
    for d in ("spool", "tmp", "state", "cache", "log", "out", "bin/backend", "run", "home", "jobtmp"):
        os.makedirs(os.path.join(root, d))
    for d in ("spool", "tmp", "out", "cache", "state"):
        shutil.chown(os.path.join(root, d), "lp", "lp")
        os.chmod(os.path.join(root, d), 0o777 if d == "out" else 0o755)
    os.symlink("/usr/lib/cups/daemon", os.path.join(root, "bin/daemon"))
    sock = os.path.join(root, "cups.sock")
    with open(os.path.join(root, "cupsd.conf"), "w") as f:
        f.write(f"Listen {sock}\nLogLevel warn\nWebInterface No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
    with open(os.path.join(root, "cups-files.conf"), "w") as f:
        f.write(f"ServerRoot {root}\nRequestRoot {root}/spool\nTempDir {root}/tmp\nStateDir {root}/state\n"
                f"CacheDir {root}/cache\nErrorLog {root}/log/error_log\nAccessLog {root}/log/access_log\n"
                f"PageLog {root}/log/page_log\nServerBin {root}/bin\nDataDir /usr/share/cups\n"
                "User lp\nGroup lp\n")
    backend = os.path.join(root, "bin/backend/capture")
    with open(backend, "w") as f:
        f.write("#!/bin/sh\n"
                "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                f"if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > {root}/out/part-$1\n"
                f"mv {root}/out/part-$1 {root}/out/job-$1.pdf\n")
    os.chmod(backend, 0o755)

    env = dict(os.environ, CUPS_SERVER=sock, HOME=os.path.join(root, "home"), LANG="C.UTF-8",
               TMPDIR=os.path.join(root, "jobtmp"))
    env.pop("VESKAR_PREFIX", None)
    env.pop("XDG_DATA_HOME", None)
    cupsd = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(root, "cupsd.conf"),
                              "-s", os.path.join(root, "cups-files.conf")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    failures = []
    try:
        wait_for("the scheduler's socket", lambda: os.path.exists(sock), cupsd)
        r = subprocess.run(["lpadmin", "-p", "Buero", "-E", "-v", "capture:/"], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            raise AssertionError(f"lpadmin: {r.stderr}")

        program = os.path.join(root, "cups.vks")
        with open(program, "w", encoding="cp1252") as f:
            f.write('WRITEINI "WIN.INI","windows","device"="Buero,winspool,Ne00:"\n'
                    'STARTPRINT\nTEXTOUT 10,10,"Seite eins an CUPS"\nNEWPAGE\nTEXTOUT 10,10,"Seite zwei"\nENDPRINT\n'
                    'WRITEINI "WIN.INI","windows","device"="Unbekannt,winspool,Ne00:"\n'
                    'STARTPRINT\nPRINT "nicht erreicht"\n')
        r = subprocess.run([veskar, "--headless", program], cwd=root, env=env, capture_output=True)
        err = r.stderr.decode("utf-8", "replace")
        if r.returncode != 2 or "Drucken ist nicht möglioch!" not in err:
            failures.append(f"unknown printer: exit code {r.returncode}, stderr {err!r}")
        if b"nicht erreicht" in r.stdout:
            failures.append("the program went on after 235")

        out = os.path.join(root, "out")
        wait_for("the job's file", lambda: any(n.endswith(".pdf") for n in os.listdir(out)), cupsd)
        jobs = sorted(os.listdir(out))
        if len(jobs) != 1:
            failures.append(f"the queue got {jobs}")
        pdf = os.path.join(out, jobs[0])
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
        if info.returncode != 0 or "Pages:           2" not in info.stdout:
            failures.append(f"pdfinfo: {info.stdout}{info.stderr}")
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
        if "Seite eins an CUPS" not in text or "Seite zwei" not in text:
            failures.append(f"pdftotext: {text!r}")
        if os.listdir(env["TMPDIR"]):
            failures.append(f"left behind: {os.listdir(env['TMPDIR'])}")
    except AssertionError as e:
        failures.append(str(e))
    finally:
        cupsd.send_signal(signal.SIGTERM)
        cupsd.wait()
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
