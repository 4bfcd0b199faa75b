#!/usr/bin/env bash
# Builds the release preset, runs the benchmarks and the memory probe, and
# prints the measured times with the ratios against their targets.
#
#   scripts/bench.sh [--quick | --instructions | --large]
#
# Times are CPU times, the best of all runs: the benchmark programs run three
# times, a minute or more apart, with two repetitions each. On a shared
# machine other processes only ever add to a run, so the best one is the
# closest to the code's own cost. The questions and displays are measured
# twice at 10,000 and 100,000 rows: called again and again (cold:0), when a
# list of 10,000 rows stays in the last-level cache and one of 100,000 rows
# does not, and with the caches emptied before every call (cold:1), as a
# host's occasional call finds them; the growth from 10,000 to 100,000 rows
# is printed for both.
#
# --quick runs everything once with a short minimum time, for a rough look.
# --instructions measures no time at all: it counts the instructions of each
# operation under callgrind, at 10,000 and 100,000 rows, and prints the same
# ratios in instructions; counts are the same on a busy machine and on an
# idle one, but they do not see cache misses.
#
# whatsnew diff is timed as a program: a generated file of 10,000 and of
# 100,000 change rows against its copy with an author's edits (see
# bench/DiffFiles.cpp), the CPU time of the best run, beside whatsnew
# validate of the same file, which loads it once; and a file of 1,000,000
# rows against itself, held to 1.5 times its two loads (twice validate).
#
# The program on a large file: a generated file of 1,000,000 change rows and
# 500 features, for an external user's host (see bench/LargeFile.cpp), with
# the CPU time of the best run and the peak memory of each command. lint is
# held to 1.5 times render's time and 1.2 times its peak memory, measured
# in the same run; lint --diff, which lints the file to find its repairs and
# compares them line by line, is printed beside them. And lint's report on a
# file with many problems: 300,000 generated rows with an author's slips on
# top, about 2.5 problems a row (bench/LargeFile.cpp --problems), beside
# render of the same file, lint held to 1.5 times render's time and 1.2
# times its peak memory in the same run. --large runs only these.
#
# A file of one row of 20,000,000 commas: the peak memory of lint, render,
# publish and validate, each held to 100 MB (--large runs it too).
#
# whatsnew render's peak memory is measured as a program too: its largest
# resident set as the internal persona on a generated file of 1,000,000 rows
# and 500 features (bench/RenderMemory.cpp), per change row.
#
# BENCH_FILTER (a Google Benchmark regex) narrows the list benchmarks; the
# ratios whose inputs were not run are left out. Results go to
# build/release/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
passes=3
repetitions=2
min_time=0.5
[[ $mode == --quick ]] && passes=1 && repetitions=1 && min_time=0.1

build=build/release
results=$build/bench-results

# large_file_rows RUNS: the rows of the program on a large file.
large_file_rows() {
  local folder=$results/large
  cmake --build --preset release --target whatsnew zelmwhatsnew_large_file >&2
  mkdir -p "$folder"
  "$build/bench/zelmwhatsnew_large_file" 1000000 500 "$folder"
  python3 - "$build/tools/whatsnew/whatsnew" "$folder" "$1" <<'PYTHON'
import os, subprocess, sys
program, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def best_of_runs(args):
    """The least CPU seconds and the least peak resident bytes of the runs."""
    cpu, peak = float("inf"), float("inf")
    for _ in range(runs):
        with open(os.devnull, "wb") as null:
            child = subprocess.Popen([program] + args, stdout=null, stderr=null)
            _, _, usage = os.wait4(child.pid, 0)
            child.returncode = 0
        cpu = min(cpu, usage.ru_utime + usage.ru_stime)
        peak = min(peak, usage.ru_maxrss * 1024)
    return cpu, peak

file, host = f"{folder}/WhatsNew.csv", ["--host", f"{folder}/external.json"]
measured = {name: best_of_runs(args) for name, args in
            [("render", ["render", file] + host), ("lint", ["lint", file] + host),
             ("lint --diff", ["lint", "--diff", file] + host)]}
print(f"\nThe program on a file of 1,000,000 rows and 500 features "
      f"({os.path.getsize(file) / 1e6:.0f} MB), external host, best of {runs} runs")
for name, (cpu, peak) in measured.items():
    print(f"  {name:11} {cpu:7.2f} s CPU {peak / 1e9:7.2f} GB peak")
(render_cpu, render_peak), (lint_cpu, lint_peak) = measured["render"], measured["lint"]
for label, value, target in [("lint time / render time", lint_cpu / render_cpu, 1.5),
                             ("lint peak / render peak", lint_peak / render_peak, 1.2)]:
    print(f"  {label:32} {value:6.2f} {'<= ' + format(target, 'g'):>8}  "
          f"{'ok' if value <= target else 'MISSED'}")
PYTHON
}
# long_row_rows: the peak memory of lint, render, publish and validate on a
# file of one row of 20,000,000 commas, which the loader counts without
# keeping its fields: each is held to 100 MB, five times the file.
long_row_rows() {
  local file=$results/long-row.csv
  cmake --build --preset release --target whatsnew >&2
  mkdir -p "$results"
  python3 -c "import sys; sys.stdout.write(',' * 20000000 + '\\n')" >"$file"
  python3 - "$build/tools/whatsnew/whatsnew" "$file" <<'PYTHON'
import os, subprocess, sys
program, file = sys.argv[1], sys.argv[2]
print(f"\nThe program on one row of 20,000,000 commas ({os.path.getsize(file) / 1e6:.0f} MB): peak resident set")
for command in ("lint", "render", "publish", "validate"):
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen([program, command, file], stdout=null, stderr=null)
        _, _, usage = os.wait4(child.pid, 0)
    peak = usage.ru_maxrss * 1024 / 1e6
    print(f"  {command:8} {peak:7.1f} MB  <= 100  {'ok' if peak <= 100 else 'MISSED'}")
PYTHON
  rm -f "$file"
}
# lint_problem_rows RUNS: lint's report on a file with many problems.
lint_problem_rows() {
  local folder=$results/lint-problems
  cmake --build --preset release --target whatsnew zelmwhatsnew_large_file >&2
  mkdir -p "$folder"
  "$build/bench/zelmwhatsnew_large_file" 300000 500 "$folder" --problems
  python3 - "$build/tools/whatsnew/whatsnew" "$folder" "$1" <<'PYTHON'
import os, subprocess, sys
program, folder, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
file, host = f"{folder}/WhatsNew.csv", ["--host", f"{folder}/external.json"]

def best_of_runs(args, output=os.devnull):
    """The least CPU seconds and the least peak resident bytes of the runs."""
    cpu, peak = float("inf"), float("inf")
    for _ in range(runs):
        with open(output, "wb") as out:
            child = subprocess.Popen([program] + args, stdout=out, stderr=subprocess.DEVNULL)
            _, _, usage = os.wait4(child.pid, 0)
            child.returncode = 0
        cpu = min(cpu, usage.ru_utime + usage.ru_stime)
        peak = min(peak, usage.ru_maxrss * 1024)
    return cpu, peak

render_cpu, render_peak = best_of_runs(["render", file] + host)
report = f"{folder}/lint.txt"
lint_cpu, lint_peak = best_of_runs(["lint", file] + host, report)
with open(report, "rb") as lines:
    problems = sum(1 for _ in lines)
rows = 300000
print(f"\nlint's report on a file of {rows:,} rows and 500 features with {problems:,} problems "
      f"({problems / rows:.2f} a row), external host, best of {runs} runs")
for name, cpu, peak in [("render", render_cpu, render_peak), ("lint", lint_cpu, lint_peak)]:
    print(f"  {name:8} {cpu:7.2f} s CPU {peak / 1e9:7.2f} GB peak")
for label, value, target in [("lint time / render time", lint_cpu / render_cpu, 1.5),
                             ("lint peak / render peak", lint_peak / render_peak, 1.2)]:
    print(f"  {label:32} {value:6.2f} {'<= ' + format(target, 'g'):>8}  "
          f"{'ok' if value <= target else 'MISSED'}")
PYTHON
}
cmake --preset release >/dev/null
cmake --build --preset release --target zelmwhatsnew_bench zelmwhatsnew_bench_baseline \
  zelmwhatsnew_memory_probe zelmwhatsnew_profile zelmwhatsnew_diff_files whatsnew >&2
mkdir -p "$results"

if [[ $mode == --large ]]; then
  mkdir -p "$results"
  large_file_rows $((passes * repetitions))
  lint_problem_rows $((passes * repetitions))
  long_row_rows
  exit 0
fi

if [[ $mode == --instructions ]]; then
  : >"$results/instructions.txt"
  for rows in 10000 100000; do
    for operation in tokenize load release display-internal display-normal display-rating \
      anything-new; do
      profile=$results/callgrind.$operation.$rows.50
      valgrind --tool=callgrind --toggle-collect='zelmbench::MeasuredOperation*' \
        --callgrind-out-file="$profile" "$build/bench/zelmwhatsnew_profile" "$operation" \
        "$rows" 50 >/dev/null 2>&1
      echo "$operation $rows $(sed -n 's/^totals: //p' "$profile")" | tee -a "$results/instructions.txt"
    done
  done
  python3 - "$results/instructions.txt" <<'PYTHON'
import sys
counts = {}
for line in open(sys.argv[1]):
    operation, rows, instructions = line.split()
    counts[(operation, int(rows))] = int(instructions)
checks = [("load 100k / tokenizer only 100k", counts[("load", 100000)] / counts[("tokenize", 100000)], 1.4),
          ("internal display 100k / load 100k",
           counts[("display-internal", 100000)] / counts[("load", 100000)], 1.0),
          ("release 100k / load 100k", counts[("release", 100000)] / counts[("load", 100000)], 0.2)]
for operation in ("load", "release", "display-normal", "display-internal", "display-rating", "anything-new"):
    checks.append((f"growth 100k/10k rows, {operation}",
                   counts[(operation, 100000)] / counts[(operation, 10000)], 11.0))
print(f"\nRatios in instructions, 50 features\n{'measure':44} {'value':>7} {'target':>8}")
for label, value, target in checks:
    print(f"{label:44} {value:7.2f} {'<= ' + format(target, 'g'):>8}  "
          f"{'ok' if value <= target else 'MISSED'}")
PYTHON
  exit 0
fi

run_benchmark() {
  local program=$1 output=$2
  shift 2
  "$build/bench/$program" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" \
    --benchmark_out="$results/$output" --benchmark_out_format=json "$@" >&2
}

rm -f "$results"/baseline.*.json "$results"/list.*.json
for ((pass = 1; pass <= passes; ++pass)); do
  echo "== pass $pass of $passes" >&2
  run_benchmark zelmwhatsnew_bench_baseline "baseline.$pass.json"
  run_benchmark zelmwhatsnew_bench "list.$pass.json" --benchmark_filter="${BENCH_FILTER:-.}"
done
{
  "$build/bench/zelmwhatsnew_memory_probe" 100000 50
  "$build/bench/zelmwhatsnew_memory_probe" 100000 10000
} >"$results/memory.jsonl"

for rows in 10000 100000 1000000; do
  mkdir -p "$results/diff.$rows"
  "$build/bench/zelmwhatsnew_diff_files" "$rows" "$results/diff.$rows"
done
python3 - "$results" "$build/tools/whatsnew/whatsnew" $((passes * repetitions)) >"$results/diff.txt" <<'PYTHON'
import os, subprocess, sys
results, program, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def best_cpu_ms(args):
    best = float("inf")
    for _ in range(runs):
        before = os.times()
        subprocess.run([program] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = os.times()
        cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
        best = min(best, cpu * 1000)
    return best

for rows in (10000, 100000):
    folder = f"{results}/diff.{rows}"
    diff = best_cpu_ms(["diff", f"{folder}/old.csv", f"{folder}/new.csv", "--host", f"{folder}/host.json"])
    validate = best_cpu_ms(["validate", f"{folder}/old.csv"])
    print(f"{rows} {diff:.0f} {validate:.0f}")
folder = f"{results}/diff.1000000"
same = best_cpu_ms(["diff", f"{folder}/old.csv", f"{folder}/old.csv", "--host", f"{folder}/host.json"])
validate = best_cpu_ms(["validate", f"{folder}/old.csv"])
with open(f"{results}/diff-self.txt", "w") as out:
    print(f"1000000 {same:.0f} {validate:.0f}", file=out)
PYTHON

python3 - "$results" <<'PYTHON'
import json, pathlib, sys

results = pathlib.Path(sys.argv[1])
best = {}
for path in sorted(results.glob("baseline.*.json")) + sorted(results.glob("list.*.json")):
    for entry in json.loads(path.read_text())["benchmarks"]:
        if entry.get("run_type") == "iteration" and "error_occurred" not in entry:
            assert entry["time_unit"] == "ms"
            previous = best.get(entry["run_name"], float("inf"))
            best[entry["run_name"]] = min(previous, entry["cpu_time"])
memory = [json.loads(line) for line in (results / "memory.jsonl").read_text().splitlines()]

def t(name, rows, features=None, cold=None):
    key = f"{name}/rows:{rows}"
    if features is not None:
        key += f"/features:{features}"
    if cold is not None:
        key += f"/cold:{cold}"
    return best.get(key)

print("\nCPU time, best of all runs, ms")
print(f"{'benchmark':58} {'time':>10}")
for key, value in best.items():
    print(f"{key:58} {value:10.3f}")

checks = []
def ratio(label, numerator, denominator, target):
    if numerator is None or denominator is None:
        return
    checks.append((label, numerator / denominator, target))

ratio("load 100k rows / tokenizer only 100k rows",
      t("BM_Load", 100000, 50), t("BM_TokenizerOnly", 100000), 1.4)
for f in (50, 10000):
    ratio(f"internal display 100k / load 100k, {f} features",
          t("BM_DisplayInternal", 100000, f, 0), t("BM_Load", 100000, f), 1.0)
for f in (50, 10000):
    ratio(f"release 100k / load 100k, {f} features",
          t("BM_Release", 100000, f), t("BM_Load", 100000, f), 0.2)
    ratio(f"growth 100k/10k rows, Release, {f} features",
          t("BM_Release", 100000, f), t("BM_Release", 10000, f), 11.0)
versions = lambda n: best.get(f"BM_DisplaySeenVersions/rows:100000/features:50/versions:{n}")
ratio("display 100k, 1,000 seen versions / 10 seen versions", versions(1000), versions(10), 1.2)
relevance = lambda flags: best.get(
    f"BM_DisplayRelevanceFilter/rows:20000/features:50/cold:0/flags:{flags}")
ratio("display 20k, relevance filter (flags 4) / no filter", relevance(4), relevance(0), 1.5)
for f in (50, 10000):
    ratio(f"growth 100k/10k rows, Load, {f} features",
          t("BM_Load", 100000, f), t("BM_Load", 10000, f), 11.0)
    for name in ("BM_DisplayNormal", "BM_DisplayInternal", "BM_DisplayRating",
                 "BM_IsAnythingNew"):
        for cold in (0, 1):
            ratio(f"growth 100k/10k rows, {name[3:]}, {f} features, cold:{cold}",
                  t(name, 100000, f, cold), t(name, 10000, f, cold), 11.0)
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

diff = {int(rows): (float(d), float(v)) for rows, d, v in
        (line.split() for line in (results / "diff.txt").read_text().splitlines())}
print("\nwhatsnew diff of a file and its edited copy, CPU time of the best run, ms")
for rows, (d, v) in sorted(diff.items()):
    print(f"  {rows} rows: diff {d:.0f}, validate {v:.0f} (one load), diff / validate {d / v:.2f}")
print(f"  growth 100k/10k rows: diff {diff[100000][0] / diff[10000][0]:.2f}, "
      f"validate {diff[100000][1] / diff[10000][1]:.2f}")
rows, same, validate = (float(x) for x in (results / "diff-self.txt").read_text().split())
ratio = same / (2 * validate)
print(f"  {rows:,.0f} rows against itself: diff {same:.0f}, validate {validate:.0f}, "
      f"diff / two loads {ratio:.2f} <= 1.5  {'ok' if ratio <= 1.5 else 'MISSED'}")

print("\nMemory of a load (bytes; text and registry excluded)")
for m in memory:
    print(f"  {m['rows']} rows, {m['features']} features: text {m['text_bytes']}, "
          f"{m['change_lines']} change lines, peak {m['peak_bytes']} "
          f"({m['peak_per_line']:.0f}/line), retained {m['retained_bytes']} "
          f"({m['retained_per_line']:.0f}/line), malloc in use {m['malloc_retained_bytes']}")
PYTHON

# The whatsnew program against its library: `render --format F` on a file of
# 100,000 rows and 50 features, and the library's load and display of the
# same file, each in a fresh process (best of the runs). The program's whole
# run is held to 1.5 times that load and display; its own share is what it
# takes beyond all it asks of the library (load, questions, display and the
# release of the list). `publish` of the same file, as an external user's
# release notes in each of its formats, is held to 1.5 times `render --format
# text`.
cmake --build --preset release --target whatsnew zelmwhatsnew_cli_bench >&2
"$build/bench/zelmwhatsnew_cli_bench" "$build/tools/whatsnew/whatsnew" 100000 50 \
  $((passes * repetitions)) >"$results/cli.jsonl"
python3 - "$results/cli.jsonl" <<'PYTHON'
import json, sys
every = [json.loads(line) for line in open(sys.argv[1])]
rows = [r for r in every if "command" not in r]
print("\nwhatsnew render, 100,000 rows, 50 features: CPU ms, best of the runs; the library's")
print("share is its load and display, the two questions and the release of the list")
print(f"{'format':8} {'program':>9} {'load+display':>13} {'release':>8} {'library':>8} "
      f"{'own share':>10} {'program / (load+display)':>26}")
for r in rows:
    ratio = r["program_ms"] / r["load_display_ms"]
    own = (r["program_ms"] - r["library_ms"]) / r["library_ms"]
    print(f"{r['format']:8} {r['program_ms']:9.1f} {r['load_display_ms']:13.1f} "
          f"{r['release_ms']:8.1f} {r['library_ms']:8.1f} {own:10.2f} {ratio:17.2f} <= 1.5  "
          f"{'ok' if ratio <= 1.5 else 'MISSED'}")
published = [r for r in every if r.get("command") == "publish"]
print("\nwhatsnew publish, 100,000 rows, 50 features: CPU ms, best of the runs, against")
print("render --format text of the same file")
print(f"{'format':8} {'publish':>9} {'render text':>12} {'publish / render':>18}")
for r in published:
    ratio = r["program_ms"] / r["render_text_ms"]
    print(f"{r['format']:8} {r['program_ms']:9.1f} {r['render_text_ms']:12.1f} {ratio:9.2f} <= 1.5  "
          f"{'ok' if ratio <= 1.5 else 'MISSED'}")
PYTHON

# A host's display through the C interface against the C++ interface:
# 10,000 rows, 50 features, the normal panel. The C++ row gives the text, the
# runs and the shown items, as the C display does (it also gives the items'
# spans, from the display map, which a second C++ row asks for too); C reads
# the UTF-16 text with the runs in UTF-8 bytes (what C++ gives). The C rows
# with UTF-8 text or runs in UTF-16 units also convert them. (The Python
# package's row is the host cycle's, below.)
cmake --build --preset release --target zelmwhatsnew_capi_bench >&2
run_benchmark zelmwhatsnew_capi_bench capi.json
python3 - "$results/capi.json" <<'PYTHON'
import json, sys
best = {}
for entry in json.load(open(sys.argv[1]))["benchmarks"]:
    if entry.get("run_type") == "iteration":
        best[entry["run_name"]] = min(best.get(entry["run_name"], float("inf")), entry["cpu_time"])
name = lambda kind: f"{kind}/rows:10000/features:50"
cpp = best[name("BM_DisplayCpp/text_runs_items")]
print("\nDisplay of 10,000 rows, 50 features, CPU ms, best of the runs")
with_map = best[name("BM_DisplayCpp/text_runs_items_map")]
print(f"  C++ text, runs and shown items        {cpp:7.2f}")
print(f"  C++ text and runs only                {best[name('BM_DisplayCpp/text_runs')]:7.2f}")
print(f"  C++ with the display map as well      {with_map:7.2f}  (the items' spans, which C gives)")
rows = [("C, UTF-16 text, runs in UTF-8 bytes", best[name("BM_DisplayC/text16_runs8")], 1.1),
        ("C, UTF-8 text, runs in UTF-8 bytes", best[name("BM_DisplayC/text8_runs8")], None),
        ("C, UTF-16 text, runs in UTF-16 units", best[name("BM_DisplayC/text16_runs16")], None)]
for label, value, target in rows:
    verdict = "" if target is None else (f"<= {target}  " + ("ok" if value / cpp <= target else "MISSED"))
    print(f"  {label:37} {value:7.2f}  / C++ {value / cpp:5.2f}  {verdict}"
          f"  (/ C++ with the map {value / with_map:4.2f})")
PYTHON

# A host's cycle through the Node and the Python package against the C++
# interface: load a file of 100,000 rows and 50 features with a fresh store,
# both questions, one display of the normal panel with its text, runs and
# shown items, and the release of the list, for an external user and for the
# internal view. The C++ row has the text, the style map and the shown items
# (and, in a second row, the display map that gives the items' spans, as the
# C interface does); Node has the text as a string, the runs copied in bulk
# as columns in UTF-16 units and the shown items; Python the text as str, the
# runs copied in bulk as columns in code points and the shown items. Making
# every run a Run object, which each package does when a host first asks for
# the runs, is printed beside it.
cmake --build --preset release --target zelmwhatsnew_host_bench zelmwhatsnew >&2
run_benchmark zelmwhatsnew_host_bench host.json
mkdir -p "$results/host-inputs"
"$build/bench/zelmwhatsnew_host_bench" --write-inputs "$results/host-inputs" 100000 50
tests/node/setup_package.sh "$PWD" "$build/node-bench" >&2
cp bench/capi_node_bench.mjs "$build/node-bench/"
: >"$results/capi-node.jsonl"
: >"$results/capi-python.jsonl"
for ((pass = 1; pass <= passes; ++pass)); do
  ZELMWHATSNEW_LIBRARY=$build/libzelmwhatsnew.so node "$build/node-bench/capi_node_bench.mjs" \
    "$results/host-inputs" $((repetitions * 5)) >>"$results/capi-node.jsonl"
  ZELMWHATSNEW_LIBRARY=$build/libzelmwhatsnew.so PYTHONPATH=bindings/python PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 bench/capi_python_bench.py "$results/host-inputs" $((repetitions * 5)) \
    >>"$results/capi-python.jsonl"
done
python3 - "$results/host.json" "$results/capi-node.jsonl" "$results/capi-python.jsonl" <<'PYTHON'
import json, sys
best = {}
for entry in json.load(open(sys.argv[1]))["benchmarks"]:
    if entry.get("run_type") == "iteration":
        best[entry["run_name"]] = min(best.get(entry["run_name"], float("inf")), entry["cpu_time"])
node = [json.loads(line) for line in open(sys.argv[2])]
python = [json.loads(line) for line in open(sys.argv[3])]

# Each package's name, measures and target against C++, the key and unit of
# its text, and the key and words of making every Run object.
packages = [("Node", node, 1.3, "text_units", "UTF-16 units", "make_runs_cpu_ms",
             "making every Run object"),
            ("Python", python, 1.5, "text_code_points", "code points", "walk_runs_cpu_ms",
             "making and walking every Run")]

def cycle_rows(viewer):
    """The C++ interface's cycle for the viewer, and each package's against it."""
    cpp = best[f"BM_HostCpp/{viewer}/rows:100000/features:50"]
    with_map = best[f"BM_HostCpp/{viewer}_map/rows:100000/features:50"]
    print(f"  {viewer}: C++ {cpp:7.1f} (with the display map {with_map:7.1f})")
    for name, measured, target, text, unit, more, doing in packages:
        runs = [m for m in measured if m["viewer"] == viewer]
        cycle = min(m["cycle_cpu_ms"] for m in runs)
        extra = min(m[more] for m in runs)
        ratio = cycle / cpp
        print(f"    {name:6} {cycle:7.1f}  / C++ {ratio:4.2f} <= {target}  "
              f"{'ok' if ratio <= target else 'MISSED'}  (/ C++ with the map {cycle / with_map:4.2f})")
        print(f"      {runs[0]['runs']} runs, {runs[0][text]} {unit}, {runs[0]['items']} items; "
              f"{doing} takes {extra:.1f} more")

print("\nA host's cycle (load, both questions, one display, text, runs and items), 100,000 rows,")
print("50 features, CPU ms, best of the runs")
for viewer in ("external", "internal"):
    cycle_rows(viewer)
PYTHON

# The program's peak memory: the largest resident set of `whatsnew render` as
# the internal persona (the internal-features right, off features shown) on
# a generated file of 1,000,000 rows and 500 features, per change row; the
# text format is held to 1,000 bytes a row. The file is written once, and
# the output goes to /dev/null.
cmake --build --preset release --target whatsnew zelmwhatsnew_render_memory >&2
"$build/bench/zelmwhatsnew_render_memory" "$build/tools/whatsnew/whatsnew" 1000000 500 \
  >"$results/render-memory.jsonl"
python3 - "$results/render-memory.jsonl" <<'PYTHON'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
print("\nwhatsnew render as the internal persona, 1,000,000 rows, 500 features: peak resident set")
for r in rows:
    line = (f"  {r['format']:5} {r['peak_rss_bytes'] / 1e9:6.2f} GB, "
            f"{r['peak_per_row']:6.0f} bytes per row (file {r['file_bytes'] / 1e6:.0f} MB)")
    if r["format"] == "text":
        line += f"  <= 1000  {'ok' if r['peak_per_row'] <= 1000 else 'MISSED'}"
    print(line)
PYTHON

large_file_rows $((passes * repetitions))
lint_problem_rows $((passes * repetitions))
long_row_rows
