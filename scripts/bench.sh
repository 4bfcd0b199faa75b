#!/usr/bin/env bash
# Builds the release preset, runs the benchmarks and the memory probe, and
# prints the measured times with the ratios against their targets.
#
#   scripts/bench.sh [--quick]
#
# --quick runs one repetition with a short minimum time, for a rough look.
# BENCH_FILTER (a Google Benchmark regex) narrows the list benchmarks; the
# ratios whose inputs were not run are left out. Results go to
# build/release/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=3
min_time=0.5
if [[ ${1:-} == --quick ]]; then
  repetitions=1
  min_time=0.1
fi

build=build/release
results=$build/bench-results
cmake --preset release >/dev/null
cmake --build --preset release --target zelmwhatsnew_bench zelmwhatsnew_bench_baseline \
  zelmwhatsnew_memory_probe
mkdir -p "$results"

run_benchmark() {
  local program=$1 output=$2
  shift 2
  "$build/bench/$program" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time="$min_time" \
    --benchmark_out="$results/$output" --benchmark_out_format=json "$@" >&2
}

run_benchmark zelmwhatsnew_bench_baseline baseline.json
run_benchmark zelmwhatsnew_bench list.json --benchmark_filter="${BENCH_FILTER:-.}"
{
  "$build/bench/zelmwhatsnew_memory_probe" 100000 50
  "$build/bench/zelmwhatsnew_memory_probe" 100000 10000
} >"$results/memory.jsonl"

python3 - "$results" <<'PYTHON'
import json, pathlib, sys

results = pathlib.Path(sys.argv[1])
median = {}
for name in ("baseline.json", "list.json"):
    for entry in json.loads((results / name).read_text())["benchmarks"]:
        # One repetition reports no aggregates; the plain entry is the median.
        if entry.get("aggregate_name", "median") == "median" and "error_occurred" not in entry:
            assert entry["time_unit"] == "ms"
            median[entry["run_name"]] = entry["cpu_time"]
memory = [json.loads(line) for line in (results / "memory.jsonl").read_text().splitlines()]

def t(name, rows, features=None):
    key = f"{name}/rows:{rows}" + ("" if features is None else f"/features:{features}")
    return median.get(key)

print("\nMedian CPU time, ms")
print(f"{'benchmark':58} {'time':>10}")
for key, value in median.items():
    print(f"{key:58} {value:10.3f}")

checks = []
def ratio(label, numerator, denominator, target):
    if numerator is None or denominator is None:
        return
    checks.append((label, numerator / denominator, target))

ratio("load 100k rows / tokenizer only 100k rows",
      t("BM_Load", 100000, 50), t("BM_TokenizerOnly", 100000), 1.5)
for f in (50, 10000):
    ratio(f"internal display 100k / load 100k, {f} features",
          t("BM_DisplayInternal", 100000, f), t("BM_Load", 100000, f), 1.0)
for f in (50, 10000):
    for name in ("BM_Load", "BM_DisplayNormal", "BM_DisplayInternal", "BM_DisplayRating",
                 "BM_IsAnythingNew"):
        ratio(f"growth 100k/10k rows, {name[3:]}, {f} features",
              t(name, 100000, f), t(name, 10000, f), 11.0)
for m in memory:
    checks.append((f"peak bytes per change line, load of {m['rows']} rows, "
                   f"{m['features']} features", m["peak_per_line"], 1536.0))

print("\nRatios against their targets")
print(f"{'measure':66} {'value':>9} {'target':>9}")
met = 0
for label, value, target in checks:
    ok = value <= target
    met += ok
    print(f"{label:66} {value:9.2f} {'<= ' + format(target, 'g'):>9}  {'ok' if ok else 'MISSED'}")
print(f"\n{met} of {len(checks)} targets met")

print("\nMemory of a load (bytes; text and registry excluded)")
for m in memory:
    print(f"  {m['rows']} rows, {m['features']} features: text {m['text_bytes']}, "
          f"{m['change_lines']} change lines, peak {m['peak_bytes']} "
          f"({m['peak_per_line']:.0f}/line), retained {m['retained_bytes']} "
          f"({m['retained_per_line']:.0f}/line), malloc in use {m['malloc_retained_bytes']}")
PYTHON
