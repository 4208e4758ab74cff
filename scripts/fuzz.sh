#!/usr/bin/env bash
# Runs fuzz targets built in build-fuzz/ on their seed corpora.
#   scripts/fuzz.sh TARGET SECONDS   one target, e.g. scripts/fuzz.sh fuzz_json 600
#   scripts/fuzz.sh --all SECONDS    every target in turn
# New inputs go to build-fuzz/corpus/TARGET; crashes to build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 2 ] || { echo "usage: $0 TARGET|--all SECONDS" >&2; exit 2; }
seconds=$2
bin=build-fuzz/fuzz

run_one() {
  local target=$1
  local work=build-fuzz/corpus/$target
  mkdir -p "$work" build-fuzz/findings
  echo "== $target for ${seconds}s"
  "$bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/"$target"- "$work" "fuzz/corpus/$target" 2>&1 |
    grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true
  return "${PIPESTATUS[0]}"
}

if [ "$1" = "--all" ]; then
  status=0
  for exe in "$bin"/fuzz_*; do
    [ -x "$exe" ] || continue
    run_one "$(basename "$exe")" || status=1
  done
  exit $status
fi
run_one "$1"
