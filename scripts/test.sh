#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, then the whole test suite: the normal build's tests (core and GUI, headless), then
# each fuzz target for a short time, then the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests of the code that runs on several threads under
# ThreadSanitizer.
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

# Loading, sorting and the word list spread their work over threads: their tests once more
# under ThreadSanitizer, which reports any data race.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S "$KALM_ROOT" -B "$KALM_ROOT/build-threads" -G Ninja -DKALM_SANITIZE_THREADS=ON \
    -DKALM_BUILD_GUI=OFF -DKALM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$KALM_ROOT/build-threads" -j "$KALM_JOBS" --target platform_parallel_tests \
    loader_test order_check_test lists_word_list_tests
ctest --test-dir "$KALM_ROOT/build-threads" --no-tests=error --output-on-failure -j "$KALM_JOBS" -L core
