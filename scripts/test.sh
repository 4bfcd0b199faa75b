#!/usr/bin/env bash
# Installs the dependencies, configures and builds from scratch, and runs
# every test through CTest. With --sanitize, does the same for the ASan and
# UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=ci
[[ ${1:-} == --sanitize ]] && preset=asan

scripts/install-deps.sh
rm -rf "build/$preset"
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
