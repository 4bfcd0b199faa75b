#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) in build/fuzz
# and runs each one for SECONDS (default 60), starting from its seed corpus
# under fuzz/corpus. Fails on the first finding: a crash, a broken
# invariant, a leak, undefined behaviour, an input slower than 10 s or one
# that needs more than 2 GB. New inputs the fuzzers find stay in
# build/fuzz/corpus; findings go to build/fuzz/artifacts.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET as in fuzz/TARGETFuzzer.cpp
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=build/fuzz

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*Fuzzer.cpp; do
    name=${source##*/}
    targets+=("${name%Fuzzer.cpp}")
  done
fi

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELM_BUILD_FUZZ=ON -DZELM_BUILD_TESTS=OFF -DZELM_BUILD_TOOLS=ON -DZELM_BUILD_BENCH=OFF \
  -DZELM_WARNINGS_AS_ERRORS=ON >/dev/null
executables=()
for name in "${targets[@]}"; do executables+=("fuzz_${name,,}"); done
cmake --build "$build" --target "${executables[@]}"

mkdir -p "$build/logs"
failed=0
for name in "${targets[@]}"; do
  executable="$build/fuzz/fuzz_${name,,}"
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  log="$build/logs/$name.log"
  mkdir -p "$work" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$artifacts")
  [[ -f fuzz/dict/$name.dict ]] && options+=(-dict="fuzz/dict/$name.dict")

  # New inputs go to the first folder; the seed corpus is only read.
  if "$executable" "${options[@]}" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ${runs:-?} runs in ${seconds} s; ${done_line:-no final line}"
  else
    failed=1
    echo "fuzz $name: FINDING (log $log)"
    grep -E 'ERROR|invariant failed|runtime error|Test unit written|SUMMARY' "$log" | head -20
  fi
done
exit "$failed"
