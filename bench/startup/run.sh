#!/usr/bin/env bash
# Start-up of a program that prints one line: veskar against yabasic, with a
# C program as the floor. Uses the Release build in build-release (or
# VESKAR_BUILD), which it brings up to date first, and yabasic
# (apt-get install yabasic).   usage: bench/startup/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-30}"
command -v yabasic >/dev/null || { echo "yabasic is missing: apt-get install yabasic" >&2; exit 1; }
command -v cc >/dev/null || { echo "cc is missing: apt-get install gcc" >&2; exit 1; }
source "$here/../build.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bench/startup/hello.VKC" "$here/hello.yab" "$work/"
cc -O2 -o "$work/hello" "$here/hello.c"

python3 "$here/bench.py" --runs "$runs" --cwd "$work" --expect $'Hallo, Welt!\n' \
  "veskar=$(printf %q "$bin/veskar") --headless hello.VKC" \
  "yabasic=yabasic hello.yab" \
  "C=./hello"
