#!/usr/bin/env bash
# Reading one very long line from standard input: INPUT keeps 253 characters
# and must read past the rest in time proportional to its length. Times an
# 8 MB and a 32 MB line (the ratio of the two is 4 when reading is linear),
# and python3 reading the 32 MB line as the peer.
# Uses the Release build in build-release (or VESKAR_BUILD), which it brings
# up to date first.   usage: bench/console/long_line.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-5}"
source "$here/../build.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bench/console/long_line.VKC" "$work/"
python3 -c "import sys; sys.stdout.write('x' * (8 << 20) + '\n')" > "$work/line8.txt"
python3 -c "import sys; sys.stdout.write('x' * (32 << 20) + '\n')" > "$work/line32.txt"
veskar="$(printf %q "$bin/veskar") --headless long_line.VKC"
peer="python3 -c 'import sys; print(len(sys.stdin.readline()[:253]))'"
echo "== 32 MB against 8 MB (4.0 = linear)"
python3 "$here/../startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar-32MB=sh -c \"$veskar < line32.txt\"" "veskar-8MB=sh -c \"$veskar < line8.txt\""
echo "== veskar against python3, 32 MB"
python3 "$here/../startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar=sh -c \"$veskar < line32.txt\"" "python3=sh -c \"$peer < line32.txt\""
