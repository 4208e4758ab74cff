#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything (program, tests, benchmarks)
# and runs the test suite; builds the Debian package and checks it
# (scripts/package-check.sh); then the suite again under AddressSanitizer with
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and a
# run of every fuzz target (PRICORNE_FUZZ_SECONDS each, 60 by default). Any
# failure, sanitizer report or fuzz finding fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
# ccache keys objects on paths relative to the tree, so that another clone
# of the same sources compiles from the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRICORNE_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --no-tests=error
bash scripts/package-check.sh build

bash scripts/sanitizers.sh asan tsan

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPRICORNE_BUILD_FUZZ=ON -DPRICORNE_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs"
bash scripts/fuzz.sh --all "${PRICORNE_FUZZ_SECONDS:-60}"
