#!/usr/bin/env bash
# Set-up, then the whole test suite: the normal build's tests (core and GUI, headless), then
# each fuzz target for a short time, then the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$KALM_BUILD" --no-tests=error --output-on-failure -j "$KALM_JOBS"

# Every parser fuzzed for a short, fixed time: clang, libFuzzer, AddressSanitizer and UBSan.
bash "$KALM_ROOT/scripts/fuzz.sh"

# Any sanitizer report fails the run: halt_on_error and no recovery.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
kalm_build "$KALM_ROOT/build-sanitize" -DKALM_SANITIZE=ON -DKALM_BUILD_GUI=OFF \
    -DKALM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$KALM_ROOT/build-sanitize" --no-tests=error --output-on-failure -j "$KALM_JOBS" -L core
