#!/usr/bin/env bash
# Profiles the load, the displays, the questions and the refresh with
# callgrind, each on its own prepared list, and prints the functions with the
# largest shares of instructions. Counts of instructions do not depend on the
# machine's load, so they also serve to compare a change with the code
# before it.
#
#   bench/profile.sh [rows [features [operation...]]]
#
# Defaults: 10000 rows, 50 features, every operation of
# zelmwhatsnew_profile. The profiles stay in build/release/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

rows=${1:-10000}
features=${2:-50}
shift $(($# > 2 ? 2 : $#))
operations=("$@")
if ((${#operations[@]} == 0)); then
  operations=(tokenize load anything-new display-normal display-internal display-internal-c display-rating
    refresh)
fi

build=build/release
results=$build/bench-results
cmake --preset release >/dev/null
cmake --build --preset release --target zelmwhatsnew_profile >&2
mkdir -p "$results"

for operation in "${operations[@]}"; do
  profile=$results/callgrind.$operation.$rows.$features
  valgrind --tool=callgrind --toggle-collect='zelmbench::MeasuredOperation*' \
    --callgrind-out-file="$profile" "$build/bench/zelmwhatsnew_profile" "$operation" "$rows" \
    "$features" 2>/dev/null
  echo "== $operation, $rows rows, $features features"
  python3 bench/callgrind_top.py "$profile" "${PROFILE_TOP:-12}"
done
