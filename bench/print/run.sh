#!/usr/bin/env bash
# Printing: ten A4 pages at 300 dpi, each 50 lines of text with a rule under
# each line and a filled ellipse, written as a PDF file. veskar rasterises
# the pages itself and writes them through cairo's PDF surface; the peer
# (peer_cairo.cpp) draws the same pages with cairo on an image surface
# without anti-aliasing and writes them the same way, so the ratio is what
# the runtime's rasteriser and fonts cost against cairo's.
# Uses the Release build in build-release (or VESKAR_BUILD), which it brings
# up to date first.   usage: bench/print/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-9}"
source "$here/../build.sh"
cmake --build "$build" --target bench_print_peer >&2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bench/print/pages.VKC" "$work/"
mkdir -p "$work/home"
python3 "$here/../startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar=env HOME=$(printf %q "$work/home") $(printf %q "$bin/veskar") --headless --print-to out pages.VKC" \
  "cairo=$(printf %q "$bin/bench_print_peer") peer.pdf"
