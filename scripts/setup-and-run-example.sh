#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for veskar and runs the example program:
# installs the packages of scripts/packages.txt, builds Release into
# build-release, assembles examples/hello.vks and runs it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-packages.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$(nproc 2>/dev/null || echo 2)" --target veskar veskar-asm veskar_qt

build-release/bin/veskar-asm examples/hello.vks -o examples/hello.VKC
echo "== build-release/bin/veskar --headless examples/hello.VKC"
build-release/bin/veskar --headless examples/hello.VKC
