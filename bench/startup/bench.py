#!/usr/bin/env python3
"""Start-up benchmark: runs each command alternately RUNS times with its
output thrown away and prints the median (and min, max) wall time of each,
then the ratios of the first command to each of the others.

usage: bench.py [--runs N] [--cwd DIR] [--expect TEXT] LABEL=COMMAND ...
COMMAND is split like a shell would (shlex), without a shell in between."""
import argparse
import shlex
import statistics
import subprocess
import sys
import time


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[-2].replace("usage: ", ""))
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--cwd", default=None)
    parser.add_argument("--expect", default=None,
                        help="standard output every command must give (checked once, untimed)")
    parser.add_argument("commands", nargs="+", metavar="LABEL=COMMAND")
    args = parser.parse_args()

    commands = []
    for item in args.commands:
        label, sep, command = item.partition("=")
        if not sep or not label or not command:
            parser.error(f"not LABEL=COMMAND: {item!r}")
        commands.append((label, shlex.split(command)))

    # One untimed run each: checks the output and warms the file cache.
    for label, argv in commands:
        r = subprocess.run(argv, cwd=args.cwd, capture_output=True)
        if r.returncode != 0:
            sys.exit(f"{label}: exit code {r.returncode}\n{r.stderr.decode(errors='replace')}")
        if args.expect is not None and r.stdout.decode(errors="replace") != args.expect:
            sys.exit(f"{label}: printed {r.stdout!r}, expected {args.expect!r}")

    times = {label: [] for label, _ in commands}
    for _ in range(args.runs):
        for label, argv in commands:  # alternately, so drifts in load hit every command alike
            start = time.perf_counter()
            subprocess.run(argv, cwd=args.cwd, stdout=subprocess.DEVNULL, check=True)
            times[label].append(time.perf_counter() - start)

    width = max(len(label) for label, _ in commands)
    print(f"{'':{width}}  median ms     min ms     max ms   ({args.runs} runs each)")
    medians = {}
    for label, _ in commands:
        t = times[label]
        medians[label] = statistics.median(t)
        print(f"{label:{width}}  {medians[label] * 1e3:9.2f}  {min(t) * 1e3:9.2f}  {max(t) * 1e3:9.2f}")
    first = commands[0][0]
    for label, _ in commands[1:]:
        print(f"{first}/{label}: {medians[first] / medians[label]:.2f}")


if __name__ == "__main__":
    main()
