#!/usr/bin/env bash
# Builds and tests veskar twice: a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), then a Release build (build-release);
# then replays the fuzz corpora with the fuzz targets built by clang
# (scripts/fuzz-replay.sh, build-fuzz); then builds the Debian package from the Release build, installs it, runs an
# example from /usr/bin and removes it (scripts/check-package.sh).
# Installs the packages of scripts/packages.txt first if any is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-packages.sh

jobs="$(nproc 2>/dev/null || echo 2)"
start=$SECONDS

echo "== Debug build with sanitizers (build-asan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESKAR_SANITIZE=ON -DVESKAR_TESTS=ON
(
  # LeakSanitizer is on: a leak fails the test that shows it.
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cmake --build build-asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j2
)

echo "== Release build (build-release)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKAR_SANITIZE=OFF -DVESKAR_TESTS=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j2

echo "== Fuzz targets built with clang (build-fuzz), their committed corpora replayed"
bash scripts/fuzz-replay.sh

echo "== Debian package from build-release: install, run examples/hello.vks from /usr/bin, remove"
bash scripts/check-package.sh build-release

echo "== scripts/test.sh: all passed in $((SECONDS - start)) s"
