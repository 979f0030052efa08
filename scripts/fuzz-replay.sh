#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and replays their
# committed corpora, tests/fuzz/corpus/<target>/: every input runs once, in a
# fixed order, so an input that once crashed a reader stays a test. No new
# inputs are generated here; long fuzzing runs are made by hand:
#   build-fuzz/bin/fuzz_dbf -max_total_time=300 NEW/ tests/fuzz/corpus/fuzz_dbf/
# and new finds merged into the corpus with -merge=1.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs="$(nproc 2>/dev/null || echo 2)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESKAR_FUZZ=ON \
  -DVESKAR_TESTS=OFF -DVESKAR_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for corpus in tests/fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  inputs=("$corpus"*)
  echo "== $target: ${#inputs[@]} inputs"
  # One process per target; the inputs in name order; an input that runs for
  # a minute counts as a hang (a guard, not a time limit).
  "build-fuzz/bin/$target" -timeout=60 "${inputs[@]}" >"build-fuzz/$target.log" 2>&1 ||
    { tail -n 60 "build-fuzz/$target.log"; echo "fuzz replay of $target failed" >&2; exit 1; }
done
echo "== fuzz corpora replayed"
