#!/usr/bin/env bash
# Runs the same whatsnew commands with two builds of the program and compares
# what each wrote to standard output and standard error, and its exit status:
# every command on every test fixture and example, in every format and the
# options that change what is written, its errors and a full disk included.
#
#   scripts/same-output.sh OLD_BINARY NEW_BINARY [GENERATOR]
#
# GENERATOR is build/release/bench/zelmwhatsnew_diff_files or the like (the
# default, when it exists): it writes a file of 100,000 change rows and an
# edited copy, which are rendered, inspected, linted and compared too.
# Prints one line per command whose results differ, with the first lines of
# the difference, and a count at the end; exits with 1 when any differs.
# A store that a command writes is made afresh for each of the two runs, at
# the same path, so that both see the same input and print the same path.
set -uo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 2 ]]; then
  echo "usage: scripts/same-output.sh OLD_BINARY NEW_BINARY [GENERATOR]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
generator=${3:-build/release/bench/zelmwhatsnew_diff_files}
for binary in "$old" "$new"; do
  [[ -x $binary ]] || { echo "same-output.sh: $binary: not an executable" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The ansi format decides on colour by these; standard output is a file here.
unset NO_COLOR
export TERM=xterm

compared=0
differing=0
stdin_file=/dev/null # what the next command reads on standard input
seed_store=""        # the store the next command starts from, copied to $store
store=$work/state/user.sqlite
to_full=0            # the next command writes its output to /dev/full

# run_one BINARY OUT_PREFIX ARGS...: one run, its output in OUT_PREFIX.*
run_one() {
  local binary=$1 out=$2
  shift 2
  rm -rf "$work/state" && mkdir -p "$work/state"
  [[ -n $seed_store ]] && cp "$seed_store" "$store"
  if ((to_full)); then
    "$binary" "$@" <"$stdin_file" >/dev/full 2>"$out.err"
  else
    "$binary" "$@" <"$stdin_file" >"$out.out" 2>"$out.err"
  fi
  echo $? >"$out.status"
  [[ -f $store ]] && sqlite3 "$store" 'SELECT key, value FROM kv ORDER BY key' >"$out.store" 2>&1
  ((to_full)) && : >"$out.out"
  [[ -f $out.store ]] || : >"$out.store"
}

# check ARGS...: runs whatsnew ARGS with both binaries and compares.
check() {
  compared=$((compared + 1))
  rm -f "$work"/old.* "$work"/new.*
  run_one "$old" "$work/old" "$@"
  run_one "$new" "$work/new" "$@"
  local what
  for what in out err status store; do
    if ! cmp -s "$work/old.$what" "$work/new.$what"; then
      differing=$((differing + 1))
      echo "DIFFERS ($what): whatsnew $*"
      diff <(head -c 4000 "$work/old.$what") <(head -c 4000 "$work/new.$what") | head -8
      return
    fi
  done
}

# The same with a file on standard input, a store to start from, or a full
# disk for standard output.
check_stdin() { stdin_file=$1; shift; check "$@"; stdin_file=/dev/null; }
check_store() { seed_store=$1; shift; check "$@"; seed_store=""; }
check_full() { to_full=1; check "$@"; to_full=0; }

mapfile -t csvs < <(find tests/fixtures examples -name '*.csv' | sort)
examples=(examples/profiles/external.json examples/profiles/internal.json)

# The host profiles for a file: none, those beside it and the examples'.
profiles_for() {
  echo ""
  find "$(dirname "$1")" -maxdepth 1 -name '*.json' | sort
  printf '%s\n' "${examples[@]}"
}

# --- The program itself and its usage -----------------------------------
check
check --version
check --help
check nosuch
check --nosuch
for command in validate console render inspect lint diff publish; do
  check "$command" --help
  check "$command"
  check_full "$command" --help
done
check render examples/WhatsNew.csv --format pdf
check render examples/WhatsNew.csv --flags 256
check render examples/WhatsNew.csv --flags 0x
check render examples/WhatsNew.csv --flags -1
check render examples/WhatsNew.csv --separator --format json
check render examples/WhatsNew.csv --separator= --format json
check render examples/WhatsNew.csv --separator=--format
check render examples/WhatsNew.csv --shown-items=yes
check render examples/WhatsNew.csv --color sometimes --format ansi
check publish examples/WhatsNew.csv --format atom
check publish examples/WhatsNew.csv --format pdf
check publish examples/WhatsNew.csv --since v25 --group-parts 0
check publish examples/WhatsNew.csv --base-url http://example.com/notes
check publish examples/WhatsNew.csv --host "${examples[0]}" --since 25.1 --group-parts 4 \
  --title '<b>*notes*</b>'
check render examples/WhatsNew.csv --host
check render examples/WhatsNew.csv --host= --format text
check render examples/WhatsNew.csv --state= --format text
check render examples/WhatsNew.csv extra words
check render examples/WhatsNew.csv --format json --format text
check render examples/WhatsNew.csv --host "${examples[0]}" --host "${examples[1]}"
check render examples/WhatsNew.csv --host "${examples[0]}" --host "${examples[1]}" \
  --format html --state "$store"
check render tests/fixtures/nosuch.csv
check render tests/fixtures
check render examples/WhatsNew.csv --host tests/fixtures/nosuch.json
check render examples/WhatsNew.csv --host examples/WhatsNew.csv
check render examples/WhatsNew.csv --state examples/WhatsNew.csv
check render examples/WhatsNew.csv --state tests/fixtures
check inspect examples/WhatsNew.csv --format json
check lint --list-rules
check lint --list-rules --disable nosuch
check lint examples/WhatsNew.csv --disable nosuch
check lint examples/WhatsNew.csv --format xml
check lint examples/WhatsNew.csv tests/fixtures/nosuch.csv tests/fixtures
check lint examples/WhatsNew.csv --host tests/fixtures/nosuch.json
check lint examples/WhatsNew.csv --baseline tests/fixtures/nosuch.json
check diff examples/WhatsNew.csv
check diff a.csv b.csv c.csv
check diff examples/WhatsNew.csv examples/WhatsNew-clean.csv --from-state "$store"
check diff examples/WhatsNew.csv --from-state "$work/nosuch.sqlite"
check diff examples/WhatsNew.csv --new-host "${examples[0]}" --from-state "$store"
check diff tests/fixtures/nosuch.csv examples/WhatsNew.csv
check diff examples/WhatsNew.csv examples/WhatsNew-clean.csv --format yaml
check console
check console NoSuchCommand with words
check console ValidateWhatsNew examples/WhatsNew.csv
check console ValidateWhatsNew --help -x
check validate
check validate tests/fixtures/nosuch.csv
check validate tests/fixtures
check validate ""

# --- Every file ------------------------------------------------------------
for csv in "${csvs[@]}"; do
  check validate "$csv"
  check_full validate "$csv"
  check lint "$csv"
  check lint "$csv" --format json
  check lint "$csv" --werror
  check_stdin "$csv" lint - --format json
  check_full lint "$csv"
  check inspect "$csv"
  check_full inspect "$csv"
  mapfile -t profiles < <(profiles_for "$csv")
  for profile in "${profiles[@]}"; do
    host=()
    [[ -n $profile ]] && host=(--host "$profile")
    check render "$csv" "${host[@]}"
    check render "$csv" "${host[@]}" --format ansi --color always
    check render "$csv" "${host[@]}" --format html
    check render "$csv" "${host[@]}" --format json --shown-items
    check render "$csv" "${host[@]}" --format json --flags 0x1f --separator ' | '
    for format in markdown html json; do
      check publish "$csv" "${host[@]}" --format "$format"
    done
    check publish "$csv" "${host[@]}" --format atom --base-url https://example.com/notes
    if [[ -n $profile ]]; then
      check inspect "$csv" "${host[@]}"
      check lint "$csv" "${host[@]}"
      check lint "$csv" "${host[@]}" --format json
    fi
  done
  hosts=()
  for profile in "${profiles[@]}"; do [[ -n $profile ]] && hosts+=(--host "$profile"); done
  check render "$csv" --format html "${hosts[@]}"
  check_full render "$csv" --format html
  check_full publish "$csv"
done

# --- Flags, ratings, separators and colours on the examples ---------------
for csv in examples/WhatsNew.csv tests/fixtures/cli/WhatsNew.csv; do
  for profile in "${examples[@]}" tests/fixtures/cli/author.json tests/fixtures/cli/user.json; do
    for flags in 0 1 0x02 4 0x08 0x10 0x13 0X1F 255; do
      check render "$csv" --host "$profile" --flags "$flags" --format json
      check render "$csv" --host "$profile" --flags "$flags" --format ansi --color always
    done
    check render "$csv" --host "$profile" --rate ZELM-2101 --rate ZELM-100 --rate NOSUCH \
      --flags 0x10 --format json --shown-items
    check render "$csv" --host "$profile" --rate NOSUCH --rate NOSUCH
    check render "$csv" --host "$profile" --separator $'\t~\n' --format ansi --color never
    check render "$csv" --host "$profile" --format ansi --color auto
    check render "$csv" --host "$profile" --format ansi
    check render "$csv" --host "$profile" --state "$store" --format json
    check render "$csv" --host "$profile" --state "$store" --format html
    check inspect "$csv" --host "$profile" --state "$store"
    check lint "$csv" --host "$profile" --werror --disable version --disable salience
  done
  check render "$csv" --format html --host "${examples[0]}" --host "${examples[1]}" \
    --host tests/fixtures/lint/host-mac.json --host tests/fixtures/lint/host-linux.json
done
check lint "${csvs[@]}"
check lint "${csvs[@]}" --format json --werror
check_stdin examples/WhatsNew.csv lint - examples/WhatsNew-clean.csv -

# --- Stores: what a user saw, then the file again -------------------------
seen=$work/seen.sqlite
"$old" render examples/WhatsNew.csv --host "${examples[1]}" --state "$seen" >/dev/null 2>&1
for csv in examples/WhatsNew.csv examples/WhatsNew-clean.csv tests/fixtures/cli/WhatsNew.csv; do
  for profile in "${examples[@]}"; do
    check_store "$seen" render "$csv" --host "$profile" --state "$store" --flags 1 --format json
    check_store "$seen" inspect "$csv" --host "$profile" --state "$store"
    check_store "$seen" diff --from-state "$store" "$csv" --host "$profile"
    check_store "$seen" diff --from-state "$store" "$csv" --host "$profile" --format json
  done
done
check_store examples/WhatsNew.csv render examples/WhatsNew.csv --state "$store"
check_store examples/WhatsNew.csv diff --from-state "$store" examples/WhatsNew.csv

# --- diff ------------------------------------------------------------------
mapfile -t edits < <(find tests/fixtures/diff -name '*.csv' ! -name old.csv | sort)
for edit in "${edits[@]}"; do
  for format in text json; do
    check diff tests/fixtures/diff/old.csv "$edit" --format "$format"
    check diff tests/fixtures/diff/old.csv "$edit" --host tests/fixtures/diff/host.json \
      --format "$format"
    check diff "$edit" tests/fixtures/diff/old.csv --host tests/fixtures/diff/host.json \
      --format "$format"
    for other in renamed rekeyed; do
      check diff tests/fixtures/diff/old.csv "$edit" --host tests/fixtures/diff/host.json \
        --new-host "tests/fixtures/diff/$other.json" --format "$format"
    done
  done
done
check diff examples/WhatsNew.csv examples/WhatsNew-clean.csv --host "${examples[1]}"
check diff examples/WhatsNew-clean.csv examples/WhatsNew.csv --host "${examples[0]}" \
  --format json
check diff tests/fixtures/cli/WhatsNew.csv examples/WhatsNew.csv
check diff tests/fixtures/diff/old.csv tests/fixtures/diff/old.csv
check_full diff tests/fixtures/diff/old.csv tests/fixtures/diff/edited.csv
check_full diff tests/fixtures/diff/old.csv tests/fixtures/diff/old.csv --format json

# --- A generated file of 100,000 change rows -------------------------------
if [[ -x $generator ]]; then
  big=$work/generated
  mkdir -p "$big"
  "$generator" 100000 "$big" >/dev/null
  for format in text html json; do
    check render "$big/old.csv" --host "$big/host.json" --format "$format" --shown-items
  done
  check render "$big/new.csv" --host "$big/host.json" --format ansi --color always --flags 0x13
  check inspect "$big/old.csv" --host "$big/host.json"
  check lint "$big/new.csv" --host "$big/host.json"
  check validate "$big/old.csv"
  check publish "$big/old.csv" --host "$big/host.json"
  check publish "$big/new.csv" --host "$big/host.json" --format json
  check diff "$big/old.csv" "$big/new.csv" --host "$big/host.json"
  check diff "$big/old.csv" "$big/new.csv" --host "$big/host.json" --format json
else
  echo "same-output.sh: no generator at $generator: the generated file is left out" >&2
fi

echo "$compared commands compared, $((compared - differing)) identical, $differing differ"
((differing == 0))
