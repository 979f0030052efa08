#!/usr/bin/env bash
# Start-up of a program that prints one line: veskar against yabasic, with a
# C program as the floor. Needs a Release build in build-release
# (bash scripts/setup-and-run-example.sh makes one) and yabasic
# (apt-get install yabasic).   usage: bench/startup/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runs="${1:-30}"
bin="$root/build-release/bin"

for tool in "$bin/veskar" "$bin/veskar-asm"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build Release into build-release first" >&2; exit 1; }
done
command -v yabasic >/dev/null || { echo "yabasic is missing: apt-get install yabasic" >&2; exit 1; }
command -v cc >/dev/null || { echo "cc is missing: apt-get install gcc" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/veskar-asm" "$here/hello.vks" -o "$work/hello.VKC"
cp "$here/hello.yab" "$work/hello.yab"
cc -O2 -o "$work/hello" "$here/hello.c"

python3 "$here/bench.py" --runs "$runs" --cwd "$work" --expect $'Hallo, Welt!\n' \
  "veskar=$(printf %q "$bin/veskar") --headless hello.VKC" \
  "yabasic=yabasic hello.yab" \
  "C=./hello"
