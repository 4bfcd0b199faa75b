#!/usr/bin/env bash
# Installs the dependencies, configures and builds from scratch, and runs
# every test through CTest. With --sanitize, does the same for the ASan and
# UBSan build; with --windows, for the MinGW-w64 cross build, whose tests
# run under Wine (its dependencies are built into build/windows/deps once and
# kept while scripts/build-windows-deps.sh is unchanged).
set -euo pipefail
cd "$(dirname "$0")/.."

preset=ci
[[ ${1:-} == --sanitize ]] && preset=asan
[[ ${1:-} == --windows ]] && preset=windows

scripts/install-deps.sh
if [[ $preset == windows ]]; then
  find "build/$preset" -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} + 2>/dev/null || true
else
  rm -rf "build/$preset"
fi
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
