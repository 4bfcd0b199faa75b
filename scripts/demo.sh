#!/usr/bin/env bash
# Installs, builds and renders the example What's New file as two users see
# it: an external user, then an author with the internal-features right.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target whatsnew >/dev/null
whatsnew=build/dev/tools/whatsnew/whatsnew

for persona in external internal; do
  echo "=== What's New as the ${persona} user sees it ==="
  "$whatsnew" render examples/WhatsNew.csv --host "examples/profiles/${persona}.json" \
    --flags "${WHATSNEW_FLAGS:-0}" --format "${WHATSNEW_FORMAT:-ansi}"
  echo
done
