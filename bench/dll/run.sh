#!/usr/bin/env bash
# A million DLL calls: veskar calling a provided export (GetTickCount) and a
# host function (add, through WIN.INI's [DLL] and libffi) against Python's
# ctypes calling the same host function, each with its bare loop, in the same
# run. Per-call cost = (loop with call - bare loop) / 1e6.
# Uses the Release build in build-release (or VESKAR_BUILD), which it brings
# up to date first.   usage: bench/dll/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-3}"
source "$here/../build.sh"
cmake --build "$build" --target bench_dll_add >&2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
lib="$build/bench/libbench_dll_add.so"
mkdir -p "$work/drive_c/WINDOWS"
printf '[DLL]\r\nBENCH.DLL=%s\r\n' "$lib" > "$work/drive_c/WINDOWS/WIN.INI"
cp "$build/bench/dll/calls.VKC" "$work/"
for ((r = 1; r <= runs; r++)); do
  (cd "$work" && VESKAR_PREFIX="$work/drive_c" "$bin/veskar" --headless calls.VKC) | sed 's/^/veskar /'
  python3 "$here/ctypes_add.py" "$lib" | sed 's/^/python3 /'
done | python3 -c '
import statistics, sys
times = {}
for line in sys.stdin:
    who, what, ms = line.split()
    times.setdefault((who, what), []).append(float(ms))
m = {k: statistics.median(v) for k, v in times.items()}
ns = lambda who, what: (m[(who, what)] - m[(who, "loop")]) * 1e6 / 1e6
for (who, what), v in sorted(m.items()):
    print("%-8s %-13s %6d ms (median)" % (who, what, v))
tick, native, ctypes_ = ns("veskar", "GetTickCount"), ns("veskar", "add"), ns("python3", "add")
print("per call: GetTickCount %.0f ns, native add %.0f ns, ctypes add %.0f ns" % (tick, native, ctypes_))
print("veskar native add / ctypes add: %.2f" % (native / ctypes_))
'
