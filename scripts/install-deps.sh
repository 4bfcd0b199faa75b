#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks and fuzzers need
# (chromium and its fonts, a colour emoji font among them, for the browser test of the
# html panel; python3-pytest for the Python package's tests, abigail-tools for the ABI
# check of the C interface; Debian's python3 with the CommonMark, HTML5 and feed parsers
# that read back what whatsnew publish writes; libc++ for the build with the
# standard library of the macOS toolchain; nodejs and npm for the Node package, whose
# npm dependencies, koffi and typescript, go into npm's cache from the registry, for
# the tests to install offline; the MinGW-w64 cross compiler and Wine for the Windows
# build and its tests, with tcl to make SQLite's amalgamation from its Debian source).
# Idempotent: packages already present are left alone. Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libc++-14-dev libc++abi-14-dev
  libboost-dev libutfcpp-dev libmurmurhash-dev nlohmann-json3-dev libcli11-dev libsqlite3-dev
  liburiparser-dev libtomlplusplus-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pytest abigail-tools sqlite3
  chromium fonts-dejavu-core fonts-noto-color-emoji
  python3-commonmark python3-html5lib python3-feedparser
  g++-mingw-w64-x86-64-posix wine64 tcl8.6 dpkg-dev
  nodejs
)

# The Windows build takes libmurmurhash and SQLite from their Debian source
# packages (apt-get source, scripts/build-windows-deps.sh), which needs the
# source entries of the release the machine runs.
sources=/etc/apt/sources.list.d/debian-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: run as root to add $sources" >&2
    exit 1
  fi
  . /etc/os-release
  cat >"$sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})) || [[ -n ${need_update:-} ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  ((${#missing[@]} == 0)) || apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's nodejs comes without npm; a nodejs of another source may bring its own.
if ! command -v npm >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: run as root to install: npm" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends npm
fi

# The Node package's dependencies, exactly as its lock file has them, into
# npm's cache (the tests' npm ci and the offline install of npm pack read
# them there); the folder they install into is thrown away.
node_deps=$(mktemp -d)
cp "$(dirname "$0")/../bindings/node/package.json" "$(dirname "$0")/../bindings/node/package-lock.json" \
  "$node_deps/"
(cd "$node_deps" && npm ci --no-audit --no-fund --loglevel=error)
rm -rf "$node_deps"
