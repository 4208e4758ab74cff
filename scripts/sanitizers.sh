#!/usr/bin/env bash
# Builds the tests with clang under the sanitizers and runs them:
#   asan  every test program under AddressSanitizer and
#         UndefinedBehaviorSanitizer, in build-asan/
#   tsan  the tests that run workers against the GUI thread's task loop (headless
#         platform, application, catalogue, prices, rate fetch, faults, end to
#         end) under ThreadSanitizer, in build-tsan/
# Usage: scripts/sanitizers.sh [asan] [tsan]   (both when none is named)
# Any sanitizer report fails the test that caused it, and so the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(asan tsan)

tsan_targets=(test_headless_platform test_app test_catalogue test_prices test_price_query
  test_rate_fetch test_faults test_e2e)

# A report is an error (exit code, no recovery), leaks included.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"

configure() {
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRICORNE_SANITIZE="$2" -DPRICORNE_BUILD_BENCH=OFF -DPRICORNE_BUILD_FUZZ=OFF
}

for suite in "${suites[@]}"; do
  case $suite in
    asan)
      configure build-asan address,undefined
      cmake --build build-asan -j"$jobs"
      ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error
      ;;
    tsan)
      configure build-tsan thread
      cmake --build build-tsan -j"$jobs" --target "${tsan_targets[@]}"
      # Test programs not built here stand in the list as *_NOT_BUILT or
      # under their own names (the GUI tests).
      ctest --test-dir build-tsan -j"$jobs" --output-on-failure --no-tests=error -E '_NOT_BUILT$|^test_gui_'
      ;;
    *)
      echo "usage: $0 [asan] [tsan]" >&2
      exit 2
      ;;
  esac
done
