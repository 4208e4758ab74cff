#!/usr/bin/env bash
# Sets up the machine, builds Pricorne and runs it.
#   bash scripts/run.sh [devstore options]   against the stand-in store, started
#                                            on free loopback ports and stopped
#                                            when the window closes
#   bash scripts/run.sh --live               against the hosts the PRICORNE_*
#                                            variables name
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${PRICORNE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
. scripts/devstore-env.sh

if [ "${1:-}" = "--live" ]; then
  for variable in PRICORNE_STORE_API_HOST PRICORNE_STORE_WEB_HOST PRICORNE_RATES_HOST PRICORNE_MAKER_HOST; do
    if [ -z "${!variable:-}" ]; then
      echo "run.sh --live: set $variable to the live service's host" >&2
      exit 2
    fi
  done
  cmake --build "$build" --target pricorne
  run_on_display "$build/src/gui/pricorne"
  exit
fi

cmake --build "$build" --target pricorne pricorne-devstore
start_devstore "$build" --offers "${PRICORNE_OFFERS:-3000}" "$@"
run_on_display "$build/src/gui/pricorne"
