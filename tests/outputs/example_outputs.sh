#!/usr/bin/env bash
# The program's outputs for the example file, the same bytes on every system:
# render (text, json, html), lint (text, json, sarif), validate and publish
# (markdown, html, atom, json), each with its exit status, against the set
# in tests/fixtures/example-outputs/ that the Linux build wrote. The Linux
# build checks the set too, so that it cannot drift from the program.
#
#   example_outputs.sh check|update SOURCE_DIR WHATSNEW_COMMAND...
#
# The commands run in examples/ on relative paths. validate names the file's
# full path, which is the system's own (a drive on Windows): that path is
# written as FULL_PATH before the comparison; nothing else is changed.
set -euo pipefail

mode=$1 source=$(realpath "$2")
shift 2
# The commands run in examples/: a relative program path is made absolute.
command=()
for word in "$@"; do
  [[ $word == */* && -e $word ]] && word=$(realpath "$word")
  command+=("$word")
done
golden=$source/tests/fixtures/example-outputs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source/examples"

external=(--host profiles/external.json)
cases=(
  "render-text|render ${external[*]} WhatsNew.csv"
  "render-json|render ${external[*]} --format json --shown-items WhatsNew.csv"
  "render-html|render ${external[*]} --host profiles/internal.json --format html WhatsNew.csv"
  "lint-text|lint ${external[*]} WhatsNew.csv WhatsNew-clean.csv"
  "lint-json|lint ${external[*]} --format json WhatsNew.csv"
  "lint-sarif|lint ${external[*]} --format sarif WhatsNew.csv"
  "validate|validate WhatsNew.csv"
  "publish-markdown|publish ${external[*]} WhatsNew.csv"
  "publish-html|publish ${external[*]} --format html WhatsNew.csv"
  "publish-atom|publish ${external[*]} --format atom --base-url https://example.com/notes WhatsNew.csv"
  "publish-json|publish ${external[*]} --format json WhatsNew.csv"
)

# same_bytes GOLDEN WRITTEN: whether the two files are the same bytes.
same_bytes() {
  cmp -s "$1" "$2"
}

failed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -ra words <<<"${entry#*|}"
  status=0
  env -u SOURCE_DATE_EPOCH "${command[@]}" "${words[@]}" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status" >"$work/$name.status"
  if [[ $name == validate ]]; then
    # The line quotes the path; a Windows path has a drive and backslashes.
    sed -E 's/"([A-Z]:\\[^"]*|\/[^"]*)WhatsNew\.csv"/"FULL_PATH"/' "$work/$name.out" >"$work/$name.tmp"
    mv "$work/$name.tmp" "$work/$name.out"
    [[ $(cat "$work/$name.out") == *FULL_PATH* ]] || { echo "validate names no path"; failed=1; }
  fi
  if [[ $mode == update ]]; then
    mkdir -p "$golden"
    cp "$work/$name.out" "$work/$name.err" "$work/$name.status" "$golden/"
    continue
  fi
  for part in out err status; do
    if ! same_bytes "$golden/$name.$part" "$work/$name.$part"; then
      echo "FAIL: $name ($part) differs from tests/fixtures/example-outputs/$name.$part:"
      diff <(od -c "$golden/$name.$part") <(od -c "$work/$name.$part") | head -20 || true
      failed=1
    fi
  done
done
((failed == 0)) && [[ $mode == check ]] && echo "${#cases[@]} outputs equal the committed ones byte for byte"
exit $failed
