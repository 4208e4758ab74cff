#!/usr/bin/env bash
# Writes PNGs of the chooser, the main window after the catalogue load, the
# main window after a price query and a price history window into FOLDER (default build/screenshots/),
# running the program against the stand-in store on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PRICORNE_BUILD_DIR:-build}
out=${1:-$build/screenshots}
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target pricorne-screenshots pricorne-devstore
. scripts/devstore-env.sh
start_devstore "$build" --offers 3000
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/tests/gui/pricorne-screenshots" "$out"
