#!/usr/bin/env python3
"""Times whole programs: each workload as a VESKAR listing run by the release
build of veskar, and the same algorithm in yabasic, python3 and lua5.4. The
programs of one workload run alternately, ROUNDS times each; the table gives
the median wall time of each and the ratio veskar / peer (below 1: veskar is
faster). Every run's output is checked against the others first.

The build (default build-release) is brought up to date first; it holds the
assembled listings (bench/interp/NAME.VKC) and the generated jump workload.

    python3 bench/interp/run.py [--rounds N] [--build build-release] [WORKLOAD ...]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORKLOADS = ["count", "sieve", "strings", "fib", "jumps"]
PEERS = [("yabasic", "yab", ["yabasic"]), ("python3", "py", ["python3"]), ("lua5.4", "lua", ["lua5.4"])]


def timed(cmd, cwd):
    start = time.perf_counter()
    out = subprocess.run(cmd, cwd=cwd, capture_output=True, check=True).stdout
    return time.perf_counter() - start, out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--build", default=os.path.join(HERE, "..", "..", "build-release"))
    ap.add_argument("--no-cache", action="store_true", help="run veskar without its memos")
    ap.add_argument("workloads", nargs="*", default=WORKLOADS)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    if subprocess.run(["bash", os.path.join(HERE, "..", "build.sh")],
                      env={**os.environ, "VESKAR_BUILD": build}).returncode != 0:
        sys.exit(1)
    veskar = os.path.join(build, "bin", "veskar")
    images = os.path.join(build, "bench", "interp")
    work = tempfile.mkdtemp(prefix="veskar-bench-")
    peers = [p for p in PEERS if shutil.which(p[2][0])]
    header = f"{'workload':10} {'veskar':>9}" + "".join(f" {n:>9} {'ratio':>6}" for n, _, _ in peers)
    print(header)
    for w in a.workloads:
        src = lambda ext: os.path.join(images if w == "jumps" else HERE, f"{w}.{ext}")
        image = os.path.join(images, f"{w}.VKC")
        cmds = [[veskar, "--headless"] + (["--no-cache"] if a.no_cache else []) + [image]]
        cmds += [cmd + [src(ext)] for _, ext, cmd in peers]
        times = [[] for _ in cmds]
        outputs = set()
        for _ in range(a.rounds):
            for k, cmd in enumerate(cmds):
                t, out = timed(cmd, work)
                times[k].append(t)
                outputs.add(out.strip())
        if len(outputs) != 1:
            sys.exit(f"{w}: the programs disagree: {outputs}")
        med = [statistics.median(t) for t in times]
        row = f"{w:10} {med[0]:8.3f}s" + "".join(f" {m:8.3f}s {med[0] / m:6.2f}" for m in med[1:])
        print(row, flush=True)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
