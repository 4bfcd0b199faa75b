#!/usr/bin/env bash
# Lays out the Node package and its example host in a folder of the build,
# as a host's project has them, with the package's npm dependencies (koffi,
# typescript) installed there by `npm ci` from the committed lock file:
#
#   WORK/node_modules/zelmwhatsnew/   the package's files and its node_modules
#   WORK/node-host/                   examples/node-host, which imports the package
#
#   setup_package.sh SOURCE_DIR WORK_DIR
#
# npm ci runs again only when the lock file changed; the package's own files
# are copied afresh every time, so that the tests run what the source holds.
set -euo pipefail

source=$1 work=$2
package=$work/node_modules/zelmwhatsnew
mkdir -p "$package"

if ! cmp -s "$source/bindings/node/package-lock.json" "$package/.installed-lock.json" ||
  [[ ! -d $package/node_modules/koffi ]]; then
  cp "$source/bindings/node/package.json" "$source/bindings/node/package-lock.json" "$package/"
  # The cache that scripts/install-deps.sh fills is enough; the registry is
  # asked only for what it lacks.
  (cd "$package" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error) ||
    { echo "FAIL: npm ci in $package (scripts/install-deps.sh fills npm's cache)" >&2; exit 1; }
  cp "$source/bindings/node/package-lock.json" "$package/.installed-lock.json"
fi

rm -rf "$package/lib" "$package/test" "$work/node-host"
cp -r "$source/bindings/node/lib" "$source/bindings/node/test" "$package/"
cp "$source/bindings/node/package.json" "$source/bindings/node/index.js" \
  "$source/bindings/node/index.d.ts" "$source/bindings/node/tsconfig.json" \
  "$source/bindings/node/README.md" "$package/"
cp -r "$source/examples/node-host" "$work/node-host"
