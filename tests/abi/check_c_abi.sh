#!/usr/bin/env bash
# Compares the C interface of a built libzelmwhatsnew (its zwn_ symbols with
# the types of zelmwhatsnew/c.h) with the committed baseline, and fails on
# any difference: a removed or changed symbol breaks hosts, and an added one
# belongs in the baseline, so that its removal is caught later.
#
#   check_c_abi.sh check LIBRARY SOURCE_DIR    compare (a CTest test)
#   check_c_abi.sh update LIBRARY SOURCE_DIR   write the baseline anew, on purpose
#
# The library needs debug information (the dev and ci presets build with it).
set -euo pipefail

mode=$1 library=$2
# abidw matches the header by its absolute path, as the debug information
# names it: with a relative one every type of c.h would count as private
# and lose its members (the enums their enumerators).
source=$(cd "$3" && pwd)
abi=$source/zelmwhatsnew/abi
baseline=$abi/libzelmwhatsnew-c.abi
suppressions=$abi/c-interface.suppr

# The ABI of the library's C interface as abidw sees it, with the paths of
# this checkout and build left out. Types that c.h only declares (the
# handles) are opaque: their definitions are private and not compared.
dump() {
  abidw --suppressions "$suppressions" --header-file "$source/zelmwhatsnew/include/zelmwhatsnew/c.h" \
    --drop-private-types --exported-interfaces-only --no-corpus-path --no-show-locs "$library" |
    sed -e "s# path='$source/# path='#" -e "s# comp-dir-path='[^']*'##"
}

case $mode in
update)
  dump >"$baseline"
  echo "wrote $baseline"
  ;;
check)
  current=$(mktemp)
  trap 'rm -f "$current"' EXIT
  dump >"$current"
  # Both dumps hold the C interface alone already; the suppressions that made
  # them would hide changes of struct members at this point.
  if ! abidiff "$baseline" "$current"; then
    echo "The C interface differs from $baseline (above). If the change is meant and keeps" >&2
    echo "hosts working (an addition), write the baseline anew and commit it:" >&2
    echo "  tests/abi/check_c_abi.sh update build/ci/libzelmwhatsnew.so ." >&2
    exit 1
  fi
  echo "the C interface matches $baseline"
  ;;
*)
  echo "usage: check_c_abi.sh check|update LIBRARY SOURCE_DIR" >&2
  exit 2
  ;;
esac
