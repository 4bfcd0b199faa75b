#!/usr/bin/env bash
# Installs a built tree into a fresh prefix, builds examples/host against the
# installed CMake package, and checks what the host prints for the example
# What's New file; builds examples/c-host with pkg-config alone, installs the
# Python package with pip, and runs both example hosts twice on a state file.
#
#   install_and_build_host.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX CXX_FLAGS
#                             CC C_FLAGS PYTHON [PRELOAD]
#
# PRELOAD, for a sanitized tree, is the sanitizers' runtime that the Python
# interpreter needs before it loads the library.
set -euo pipefail

cmake=$1 build=$2 source=$3 work=$4 generator=$5 cxx=$6 cxx_flags=$7 cc=$8 c_flags=$9
python=${10} preload=${11:-}
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

# The installed headers stand on their own: each compiles with nothing but the
# install prefix on the include path.
for header in "$prefix"/include/*/*.h; do
  echo "#include \"${header#"$prefix/include/"}\"" |
    "$cxx" -std=c++20 -fsyntax-only -x c++ -I "$prefix/include" - ||
    fail "installed header ${header#"$prefix/"} does not compile on its own"
done
[[ ! -e $prefix/include/zelmwhatsnew/FeatureListDetail.h ]] || fail "an internal header was installed"
# The C interface's header is C99 on its own.
echo '#include "zelmwhatsnew/c.h"' |
  "$cc" -std=c99 -pedantic -Wall -Wextra -Werror -fsyntax-only -x c -I "$prefix/include" - ||
  fail "the installed zelmwhatsnew/c.h does not compile alone as C99"
[[ -f $prefix/include/zelmwhatsnew/platform/README.md ]] ||
  fail "platform/README.md is not installed with the headers"
[[ -L $prefix/lib/libzelmwhatsnew.so.1 ]] || fail "libzelmwhatsnew.so.1 (the SOVERSION link) is missing"

# The installed program finds its libraries through its RPATH alone.
if [[ -x $prefix/bin/whatsnew ]]; then
  env -u LD_LIBRARY_PATH "$prefix/bin/whatsnew" validate "$source/examples/WhatsNew.csv" |
    grep -q ' finished' || fail "the installed whatsnew program did not validate the example"
fi

# The host sets no C++ standard itself, as one that follows the README's two
# CMake lines does not: the package's targets must ask for the one their
# headers need.
! grep -Eq 'cxx_std_|CXX_STANDARD|-std=' "$source/examples/host/CMakeLists.txt" ||
  fail "examples/host sets a C++ standard itself"
"$cmake" -S "$source/examples/host" -B "$work/host" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  >"$work/configure.log" || { cat "$work/configure.log"; fail "configuring examples/host"; }
grep -Eq -- '-std=(c|gnu)\+\+(20|2a)' "$work/host/compile_commands.json" ||
  fail "the package's targets do not ask for C++20"
"$cmake" --build "$work/host" >"$work/build.log" || { cat "$work/build.log"; fail "building examples/host"; }

output=$work/output.txt
env -u LD_LIBRARY_PATH "$work/host/whatsnew_host" "$source/examples/WhatsNew.csv" >"$output" ||
  fail "whatsnew_host failed"

expect_line() {  # the output has this whole line
  grep -qxF -- "$1" "$output" || { cat "$output"; fail "no line: $1"; }
}
bom=$'\xef\xbb\xbf'
expect_line "Anything new: yes"
expect_line $'[Smart auto-tagging]\tUNLOCKED'
# The link of the third item and the section name after it stand past bullets,
# byte-order marks, umlauts and a character outside the basic plane, each of
# which counts more UTF-8 bytes than UTF-16 units.
expect_line "$bom$bom"$'\tOne library on all your devices.\tView more <https://community.example.com/t/cloud-sync-network/471>'
expect_line "[Miscellaneous]"
expect_line "[Bug fixes]"

# A C host built with pkg-config alone, the library found through the RPATH
# of its install folder.
pc=$(find "$prefix" -name zelmwhatsnew.pc)
[[ -n $pc ]] || fail "zelmwhatsnew.pc is not installed"
[[ -d $(dirname "$pc")/../cmake/zelmwhatsnew ]] ||
  fail "zelmwhatsnew.pc is not beside the CMake package"
export PKG_CONFIG_PATH=$(dirname "$pc")
libdir=$(pkg-config --variable=libdir zelmwhatsnew)
# shellcheck disable=SC2046,SC2086 # the flags are words
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$source/examples/c-host/main.c" \
  $(pkg-config --cflags --libs zelmwhatsnew) $c_flags -Wl,-rpath,"$libdir" -o "$work/whatsnew_c_host" ||
  fail "building examples/c-host with pkg-config"
env -u LD_LIBRARY_PATH "$source/tests/capi/run_host_twice.sh" "$work/c-host" \
  "$source/examples/WhatsNew.csv" "$work/whatsnew_c_host" >/dev/null ||
  fail "examples/c-host against the install"

# The Python package installed by pip, offline, into a fresh virtual
# environment (which holds pip alone: no setuptools and no wheel are
# needed), from a copy of its folder, finding the installed library through
# pkg-config.
cp -r "$source/bindings/python" "$work/python-package"
rm -rf "$work/venv"
"$python" -m venv "$work/venv" || fail "making a virtual environment"
"$work/venv/bin/python" -m pip install --quiet --no-index "$work/python-package" \
  >"$work/pip.log" 2>&1 || { cat "$work/pip.log"; fail "pip install bindings/python"; }
env -u LD_LIBRARY_PATH -u ZELMWHATSNEW_LIBRARY -u PYTHONPATH \
  PYTHONDONTWRITEBYTECODE=1 ${preload:+LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0} \
  "$source/tests/capi/run_host_twice.sh" "$work/python-host" "$source/examples/WhatsNew.csv" \
  "$work/venv/bin/python" "$source/examples/python-host/main.py" >/dev/null ||
  fail "examples/python-host against the install"
echo "installed into $prefix; examples/host built and printed the expected lines; examples/c-host"
echo "built with pkg-config and the pip-installed Python package each showed the panel, then nothing new"
