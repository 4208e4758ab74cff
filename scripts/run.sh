#!/usr/bin/env bash
# Sets up the machine, builds Pricorne and runs it against the stand-in store
# on free loopback ports; the store stops when the window closes. Options
# after the script's name go to pricorne-devstore (for example --offers 5000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${PRICORNE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pricorne pricorne-devstore
. scripts/devstore-env.sh
start_devstore "$build" --offers "${PRICORNE_OFFERS:-3000}" "$@"
run_on_display "$build/src/gui/pricorne"
