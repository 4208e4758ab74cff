#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything (program, tests, benchmarks,
# fuzz targets) and runs the test suite, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRICORNE_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPRICORNE_BUILD_FUZZ=ON -DPRICORNE_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs"
bash scripts/fuzz.sh --all "${PRICORNE_FUZZ_SECONDS:-10}"
