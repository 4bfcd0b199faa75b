#!/usr/bin/env bash
# Builds, with the MinGW-w64 cross compiler, the dependencies that Debian has
# no Windows build of, into PREFIX (the Windows build folder's deps/):
#   GoogleTest from its source in /usr/src/googletest;
#   libmurmurhash, SQLite and uriparser from their Debian source packages (apt-get
#   source: needs the deb-src entry that scripts/install-deps.sh adds);
#   the header-only ones (Boost's tokenizer, utfcpp, nlohmann-json, CLI11, toml++) are
#   Debian's headers as they are, linked into PREFIX/include with a CMake
#   package each, so that the cross build never searches the host's /usr/include.
# cmake/WindowsDeps.cmake runs it at configure time when PREFIX is missing or
# was built by another version of this script.
# Usage: build-windows-deps.sh PREFIX TOOLCHAIN_FILE
set -euo pipefail
prefix=$(realpath -m "$1")
toolchain=$(realpath "$2")
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
ar=$triple-ar
jobs=${ZELM_DEPS_JOBS:-8}

rm -rf "$prefix"
mkdir -p "$prefix"/{include,lib/cmake,lib/pkgconfig,src}
src=$prefix/src

version_of() { dpkg-query -W -f='${Version}' "$1" | sed 's/^[0-9]*://; s/[-+~].*//'; }

# --- Header-only libraries ---------------------------------------------------
# package NAME VERSION TARGET INCLUDE_DIR: a config package whose target has
# PREFIX/INCLUDE_DIR as include directory.
package() {
  local name=$1 version=$2 target=$3 include=$4 dir=$prefix/lib/cmake/$1
  mkdir -p "$dir"
  cat >"$dir/${name}Config.cmake" <<CONFIG
if(NOT TARGET $target)
  add_library($target INTERFACE IMPORTED)
  set_target_properties($target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/$include")
endif()
CONFIG
  cat >"$dir/${name}ConfigVersion.cmake" <<VERSION
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
VERSION
}
ln -s /usr/include/boost "$prefix/include/boost"
mkdir -p "$prefix/include/utf8cpp"
ln -s /usr/include/utf8cpp/* "$prefix/include/utf8cpp/"
ln -s /usr/include/nlohmann "$prefix/include/nlohmann"
ln -s /usr/include/CLI "$prefix/include/CLI"
ln -s /usr/include/toml++ "$prefix/include/toml++"
package Boost "$(version_of libboost-dev)" Boost::headers include
package utf8cpp "$(version_of libutfcpp-dev)" utf8cpp include/utf8cpp
package nlohmann_json "$(version_of nlohmann-json3-dev)" nlohmann_json::nlohmann_json include
package CLI11 "$(version_of libcli11-dev)" CLI11::CLI11 include
package tomlplusplus "$(version_of libtomlplusplus-dev)" tomlplusplus::tomlplusplus include

# --- Debian source packages --------------------------------------------------
# unpack SOURCE_PACKAGE: its unpacked tree's path on stdout.
unpack() {
  (cd "$src" && apt-get source --download-only -q "$1" >/dev/null 2>&1 \
     && dpkg-source --no-check -x "$1"_*.dsc "$1" >/dev/null) || {
    echo "build-windows-deps: apt-get source $1 failed (is there a deb-src entry? see" \
         "scripts/install-deps.sh)" >&2
    exit 1
  }
  echo "$src/$1"
}

murmur=$(unpack libmurmurhash)
for source in murmurhash PMurHash; do  # the library's sources, as its Makefile.am lists them
  $cc -O2 -c "$murmur/$source.c" -I"$murmur" -o "$murmur/$source.o"
done
$ar rcs "$prefix/lib/libmurmurhash.a" "$murmur/murmurhash.o" "$murmur/PMurHash.o"
cp "$murmur/murmurhash.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/libmurmurhash.pc" <<PC
Name: libmurmurhash
Description: MurmurHash3, built for Windows from Debian's source
Version: $(version_of libmurmurhash-dev)
Libs: -L$prefix/lib -lmurmurhash
Cflags: -I$prefix/include
PC

# SQLite: the amalgamation is made on this machine (with tclsh), then built
# for Windows as a static library, as the Debian package's build configures it
# for threads.
sqlite=$(unpack sqlite3)
(cd "$sqlite" && ./configure -q --disable-tcl >/dev/null && make -s -j"$jobs" sqlite3.c >/dev/null)
$cc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sqlite/sqlite3.c" \
    -o "$sqlite/sqlite3.o"
$ar rcs "$prefix/lib/libsqlite3.a" "$sqlite/sqlite3.o"
cp "$sqlite/sqlite3.h" "$prefix/include/"

# uriparser: its sources as its CMakeLists.txt lists them (src/*.c), static,
# with the configuration header its build would write (MinGW has wprintf
# and no reallocarray).
uri=$(unpack uriparser)
sed -e "s/@PROJECT_VERSION@/$(version_of liburiparser-dev)/" \
    -e 's/#cmakedefine HAVE_WPRINTF/#define HAVE_WPRINTF/' \
    -e 's/#cmakedefine HAVE_REALLOCARRAY/\/* #undef HAVE_REALLOCARRAY *\//' \
    "$uri/src/UriConfig.h.in" >"$uri/src/UriConfig.h"
objects=()
for source in "$uri"/src/*.c; do
  $cc -O2 -DURI_STATIC_BUILD -DURI_LIBRARY_BUILD -I"$uri/include" -I"$uri/src" -c "$source" \
      -o "${source%.c}.o"
  objects+=("${source%.c}.o")
done
$ar rcs "$prefix/lib/liburiparser.a" "${objects[@]}"
cp -r "$uri/include/uriparser" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/liburiparser.pc" <<PC
Name: liburiparser
Description: URI parsing (RFC 3986), built for Windows from Debian's source
Version: $(version_of liburiparser-dev)
Libs: -L$prefix/lib -luriparser
Cflags: -I$prefix/include -DURI_STATIC_BUILD
PC

# --- GoogleTest --------------------------------------------------------------
cmake -S /usr/src/googletest -B "$prefix/build/googletest" -G Ninja --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF \
      >/dev/null
cmake --build "$prefix/build/googletest" -j"$jobs" >/dev/null
cmake --install "$prefix/build/googletest" >/dev/null

rm -rf "$src" "$prefix/build"
echo "build-windows-deps: done in $prefix"
