#!/usr/bin/env bash
# Console output: 10 000 lines, each scrolling the console. veskar draws every
# line into the window and its off-screen copy (headless: into the pictures)
# and mirrors it to standard output; the peers only write standard output, so
# the ratio is what the window costs on top of printing.
# Uses the Release build in build-release (or VESKAR_BUILD), which it brings
# up to date first, and yabasic.   usage: bench/console/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-9}"
command -v yabasic >/dev/null || { echo "yabasic is missing: apt-get install yabasic" >&2; exit 1; }
source "$here/../build.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bench/console/lines.VKC" "$here/lines.yab" "$here/lines.py" "$work/"
python3 "$here/../startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar=$(printf %q "$bin/veskar") --headless lines.VKC" \
  "yabasic=yabasic lines.yab" \
  "python3=python3 lines.py"
