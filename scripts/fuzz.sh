#!/usr/bin/env bash
# Runs fuzz targets built in build-fuzz/ on their seed corpora.
#   scripts/fuzz.sh TARGET SECONDS   one target, e.g. scripts/fuzz.sh fuzz_json 600
#   scripts/fuzz.sh --all SECONDS    every target, several at a time
# New inputs go to build-fuzz/corpus/TARGET; crashes and each run's output to
# build-fuzz/findings/. A finding (crash, leak, hang) fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 2 ] || { echo "usage: $0 TARGET|--all SECONDS" >&2; exit 2; }
seconds=$2
bin=build-fuzz/fuzz

run_one() {
  local target=$1
  local work=build-fuzz/corpus/$target
  local log=build-fuzz/findings/$target.log
  local status=0
  mkdir -p "$work" build-fuzz/findings
  echo "== $target for ${seconds}s"
  # An input that runs longer than 25 s counts as a hang, and so as a finding.
  "$bin/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/"$target"- "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units|ERROR|SUMMARY|Test unit written' "$log" || true
  [ $status -eq 0 ] || echo "$target: finding, exit status $status; the whole output is in $log"
  return $status
}

if [ "$1" = "--all" ]; then
  # As many targets at a time as there are cores (PRICORNE_FUZZ_JOBS to
  # choose); each one's summary is shown once it has ended, in name order.
  parallel=${PRICORNE_FUZZ_JOBS:-$(nproc)}
  targets=()
  for exe in "$bin"/fuzz_*; do
    [ -x "$exe" ] && targets+=("$(basename "$exe")")
  done
  mkdir -p build-fuzz/findings
  pids=()
  for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_one "$target" >"build-fuzz/findings/$target.summary" 2>&1 &
    pids+=($!)
  done
  status=0
  for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "build-fuzz/findings/${targets[$i]}.summary"
  done
  exit $status
fi
run_one "$1"
