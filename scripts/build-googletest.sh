#!/usr/bin/env bash
# Builds GoogleTest and GoogleMock from their source in /usr/src/googletest
# into PREFIX, with the given compilers and C++ flags: Debian's libgtest-dev
# and libgmock-dev are built for libstdc++, and a test program built for
# another standard library (clang's libc++) cannot link them.
# cmake/GoogleTestFromSource.cmake runs it at configure time, once per build
# folder, and again only when this script, the compiler or the flags change.
# Usage: build-googletest.sh PREFIX C_COMPILER CXX_COMPILER CXX_FLAGS
set -euo pipefail
if (($# != 4)); then
  echo "usage: build-googletest.sh PREFIX C_COMPILER CXX_COMPILER CXX_FLAGS" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
source=/usr/src/googletest
if [[ ! -f $source/CMakeLists.txt ]]; then
  echo "build-googletest: no GoogleTest source in $source (install googletest;" \
       "scripts/install-deps.sh does)" >&2
  exit 1
fi
build=$prefix/build
rm -rf "$prefix"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" -DCMAKE_CXX_FLAGS="$4" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_GMOCK=ON >/dev/null
cmake --build "$build" -j"${ZELM_DEPS_JOBS:-8}" >/dev/null
cmake --install "$build" >/dev/null
rm -rf "$build"
echo "build-googletest: built in $prefix"
