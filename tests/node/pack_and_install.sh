#!/usr/bin/env bash
# The Node package as a host installs it: `npm pack` of the package, the
# tarball installed offline (npm's cache holds koffi) into the folder of the
# installed library, and the example Node host run twice from there, with
# the library found beside the package alone.
#
#   pack_and_install.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR PACKAGE_DIR [PRELOAD]
#
# PACKAGE_DIR is the package laid out by setup_package.sh; PRELOAD, for a
# sanitized tree, the sanitizers' runtime that node needs before it loads
# the library.
set -euo pipefail

cmake=$1 build=$2 source=$3 work=$4 package=$5 preload=${6:-}
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
libdir=$(dirname "$(find "$prefix" -name 'libzelmwhatsnew.so.1' | head -1)")
[[ -e $libdir/libzelmwhatsnew.so.1 ]] || fail "no libzelmwhatsnew.so.1 in $prefix"

(cd "$package" && npm pack --silent --pack-destination "$work") >"$work/pack.log" 2>&1 ||
  { cat "$work/pack.log"; fail "npm pack"; }
tarball=$work/zelmwhatsnew-1.0.0.tgz
[[ -f $tarball ]] || fail "npm pack wrote no $tarball"
listing=$(tar -tzf "$tarball" | sort)
for needed in package/package.json package/index.js package/index.d.ts package/README.md \
  package/lib/native.js package/lib/load-worker.js; do
  grep -qxF "$needed" <<<"$listing" || fail "the tarball lacks $needed"
done
! grep -Eq '^package/(node_modules|test)/' <<<"$listing" || fail "the tarball holds node_modules or tests"

# Offline: what the package needs comes from npm's cache, nothing from the registry.
npm install --offline --no-audit --no-fund --loglevel=error --prefix "$libdir" "$tarball" \
  >"$work/npm-install.log" 2>&1 || { cat "$work/npm-install.log"; fail "npm install --offline"; }
[[ -f $libdir/node_modules/zelmwhatsnew/index.js ]] || fail "the package is not in $libdir/node_modules"

# The host beside the installed package, with no hint of where the library is.
mkdir -p "$libdir/node-host"
cp "$source"/examples/node-host/*.mjs "$libdir/node-host/"
run() {
  env -u LD_LIBRARY_PATH -u ZELMWHATSNEW_LIBRARY ${preload:+LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0} "$@"
}
found=$(cd "$libdir/node-host" && run node --input-type=module \
  -e "import { libraryPath } from 'zelmwhatsnew'; console.log(libraryPath)")
[[ $found == "$libdir/libzelmwhatsnew.so.1" ]] || fail "the package loaded $found, not the library beside it"
# The library beside the package comes before the one the environment names.
found=$(cd "$libdir/node-host" && run env ZELMWHATSNEW_LIBRARY="$build/libzelmwhatsnew.so.1" \
  node --input-type=module \
  -e "import { libraryPath } from 'zelmwhatsnew'; console.log(libraryPath)")
[[ $found == "$libdir/libzelmwhatsnew.so.1" ]] || fail "ZELMWHATSNEW_LIBRARY went before the library beside the package: $found"
run "$source/tests/capi/run_host_twice.sh" "$work/node-host" "$source/examples/WhatsNew.csv" \
  node "$libdir/node-host/main.mjs" >/dev/null || fail "examples/node-host against the install"
echo "npm pack of the package installed offline into $libdir beside the library; examples/node-host"
echo "showed the panel, then nothing new"
