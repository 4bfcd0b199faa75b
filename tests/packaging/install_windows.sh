#!/usr/bin/env bash
# The Windows install tree as a host sees it: installs the cross-built tree
# into a fresh prefix, checks its layout (bin/ for the DLLs, the MinGW runtime
# and the program; lib/ for the import libraries, the module-definition file,
# the CMake package and zelmwhatsnew.pc), runs the installed whatsnew.exe
# under Wine with nothing but bin/ to find DLLs in, and cross-builds
# examples/c-host against the installed tree with pkg-config alone, then runs
# it twice under Wine on a state file.
#
#   install_windows.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR CC EMULATOR
set -euo pipefail

cmake=$1 build=$2 source=$3 work=$4 cc=$5 emulator=$6
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

for file in bin/zelmwhatsnew.dll bin/zelmcore.dll bin/zelmappsupport.dll bin/zelmui.dll \
            bin/whatsnew.exe bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll \
            lib/libzelmwhatsnew.dll.a lib/libzelmcore.dll.a lib/zelmwhatsnew.def \
            lib/cmake/zelmwhatsnew/zelmwhatsnewConfig.cmake lib/pkgconfig/zelmwhatsnew.pc \
            include/zelmwhatsnew/c.h; do
  [[ -f $prefix/$file ]] || fail "$file is not in the install tree"
done
! find "$prefix/lib" -name '*.dll' | grep -q . || fail "a DLL was installed into lib/"
# The module-definition file names the C interface, for lib /def: of Visual Studio.
grep -qw zwn_list_display "$prefix/lib/zelmwhatsnew.def" ||
  fail "zelmwhatsnew.def does not list the C interface"

# The installed program finds its DLLs beside it.
export ZELM_WINEPATH=$prefix/bin
"$emulator" "$prefix/bin/whatsnew.exe" validate "$source/examples/WhatsNew.csv" >"$work/validate.txt" ||
  { cat "$work/validate.txt"; fail "the installed whatsnew.exe did not run"; }
grep -q ' finished' "$work/validate.txt" || fail "the installed whatsnew.exe did not validate"

# A C host cross-built with pkg-config alone against the install tree.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# shellcheck disable=SC2046 # the flags are words
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror "$source/examples/c-host/main.c" \
  $(pkg-config --cflags --libs zelmwhatsnew) -o "$work/whatsnew_c_host.exe" ||
  fail "building examples/c-host with pkg-config"
ZELM_HOST_TEXT_MODE=crlf "$source/tests/capi/run_host_twice.sh" "$work/c-host" \
  "$source/examples/WhatsNew.csv" "$emulator" "$work/whatsnew_c_host.exe" >/dev/null ||
  fail "examples/c-host against the install, under Wine"
echo "installed into $prefix; whatsnew.exe ran from bin/; examples/c-host built with pkg-config"
echo "against the install showed the panel under Wine, then nothing new"
