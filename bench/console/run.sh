#!/usr/bin/env bash
# Console output: 10 000 lines, each scrolling the console. veskar draws every
# line into the window and its off-screen copy (headless: into the pictures)
# and mirrors it to standard output; the peers only write standard output, so
# the ratio is what the window costs on top of printing.
# Needs a Release build in build-release and yabasic.   usage: bench/console/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runs="${1:-9}"
bin="$root/build-release/bin"
[[ -x "$bin/veskar" ]] || { echo "missing $bin/veskar: build Release into build-release first" >&2; exit 1; }
command -v yabasic >/dev/null || { echo "yabasic is missing: apt-get install yabasic" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/veskar-asm" "$here/lines.vks" -o "$work/lines.VKC"
cp "$here/lines.yab" "$here/lines.py" "$work/"
python3 "$root/bench/startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar=$(printf %q "$bin/veskar") --headless lines.VKC" \
  "yabasic=yabasic lines.yab" \
  "python3=python3 lines.py"
