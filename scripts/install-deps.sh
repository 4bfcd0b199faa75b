#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks and fuzzers need
# (chromium and its fonts, a colour emoji font among them, for the browser test of the
# html panel; python3-pytest for the Python package's tests, abigail-tools for the ABI
# check of the C interface; Debian's python3 with the CommonMark, HTML5 and feed parsers
# that read back what whatsnew publish writes; libc++ for the build with the
# standard library of the macOS toolchain).
# Idempotent: packages already present are left alone. Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libc++-14-dev libc++abi-14-dev
  libboost-dev libutfcpp-dev libmurmurhash-dev nlohmann-json3-dev libcli11-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pytest abigail-tools sqlite3
  chromium fonts-dejavu-core fonts-noto-color-emoji
  python3-commonmark python3-html5lib python3-feedparser
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
