#!/usr/bin/env bash
# Runs an example host twice on the example What's New file with one state
# file: the first run shows the panel, the second nothing new.
#
#   run_host_twice.sh WORK_DIR WHATSNEW.csv HOST_COMMAND...
#
# The host is called as HOST_COMMAND WHATSNEW.csv STATE_FILE. With
# ZELM_HOST_TEXT_MODE=crlf (a Windows host, whose standard output is in text
# mode) each line's CR is dropped before the lines are compared.
set -euo pipefail

work=$1 csv=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
state=$work/state.txt

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_line() {  # the output file has this whole line
  grep -qxF -- "$2" "$1" || { cat "$1"; fail "no line in $(basename "$1"): $2"; }
}

run() {  # run OUTPUT: the host's output in OUTPUT
  "${host[@]}" "$csv" "$state" >"$1.raw" || { cat "$1.raw"; return 1; }
  if [[ ${ZELM_HOST_TEXT_MODE:-} == crlf ]]; then
    grep -qv $'\r$' "$1.raw" && { cat "$1.raw"; fail "a line of $(basename "$1") ends without CR"; }
    tr -d '\r' <"$1.raw" >"$1"
  else
    mv "$1.raw" "$1"
  fi
}
host=("$@")

run "$work/first.txt" || fail "the first run failed"
expect_line "$work/first.txt" "Anything new: yes"
expect_line "$work/first.txt" $'[Smart auto-tagging]\tUNLOCKED'
# The link of the third item stands past bullets, byte-order marks, umlauts
# and a character outside the basic plane.
bom=$'\xef\xbb\xbf'
expect_line "$work/first.txt" "$bom$bom"$'\tOne library on all your devices.\tView more <https://community.example.com/t/cloud-sync-network/471>'
expect_line "$work/first.txt" "[Bug fixes]"
expect_line "$work/first.txt" "Anything new after the display: no"
grep -q 'WhatsNew.AllSeenItems' "$state" || fail "the state file holds no seen list"

run "$work/second.txt" || fail "the second run failed"
expect_line "$work/second.txt" "Anything new: no"
grep -q "caught up" "$work/second.txt" || { cat "$work/second.txt"; fail "the second run shows something"; }
! grep -q '^\[' "$work/second.txt" || { cat "$work/second.txt"; fail "the second run shows an item"; }
echo "$* ran twice: the panel, then nothing new"
