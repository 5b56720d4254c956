#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ and runs every target for a short,
# fixed time, starting from its seed corpus in fuzz/corpus/<target>/. Any finding (crash,
# sanitizer report, failed property, hang) fails the run; the input that caused it is kept
# in build-fuzz/findings/. Needs the packages of setup.sh (clang, libclang-rt-14-dev).
#   KALM_FUZZ_SECONDS  time per target (default 20)
#   KALM_FUZZ_TARGETS  names to run, e.g. "record_codec profile" (default: all)
set -euo pipefail

KALM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_BUILD="${KALM_FUZZ_BUILD:-$KALM_ROOT/build-fuzz}"
FUZZ_SECONDS="${KALM_FUZZ_SECONDS:-20}"
FUZZ_JOBS="${KALM_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$KALM_ROOT" -B "$FUZZ_BUILD" -G Ninja -DKALM_FUZZ=ON \
    -DKALM_BUILD_GUI=OFF -DKALM_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$FUZZ_BUILD" -j "$FUZZ_JOBS" --target kalm_fuzz

# The token dictionary of each target.
dictionary_of() {
    case "$1" in
        str_to_int) echo int ;;
        profile) echo profile ;;
        language_config) echo config ;;
        split_lines | codepage | delimited_text | table_import | update_reply | freedict_entry | \
            handed_word | load_index) echo "" ;;
        http_reply) echo http ;;
        wildcard) echo wildcard ;;
        program) echo program ;;
        *) echo record ;;
    esac
}

if [ -n "${KALM_FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$KALM_FUZZ_TARGETS"
else
    targets=()
    for exe in "$FUZZ_BUILD"/fuzz/fuzz_*; do
        [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi

mkdir -p "$FUZZ_BUILD/findings" "$FUZZ_BUILD/logs"
run_target() {
    local name="$1"
    local work="$FUZZ_BUILD/corpus/$name"
    local seeds="$KALM_ROOT/fuzz/corpus/$name"
    local dict
    dict="$(dictionary_of "$name")"
    mkdir -p "$work" "$seeds"
    rm -f "$FUZZ_BUILD/findings/$name-"*
    local args=(-max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$FUZZ_BUILD/findings/$name-" -print_final_stats=1)
    [ -n "$dict" ] && args+=(-dict="$KALM_ROOT/fuzz/dict/$dict.dict")
    # New inputs go to the working corpus in the build folder; the seeds stay as committed.
    if "$FUZZ_BUILD/fuzz/fuzz_$name" "${args[@]}" "$work" "$seeds" \
        >"$FUZZ_BUILD/logs/$name.log" 2>&1; then
        echo "fuzz $name: no findings in ${FUZZ_SECONDS}s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$FUZZ_BUILD/logs/$name.log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz $name: FINDING, log $FUZZ_BUILD/logs/$name.log"
        grep -E 'property failed|ERROR:|runtime error|SUMMARY|Test unit written' \
            "$FUZZ_BUILD/logs/$name.log" | head -n 20
        return 1
    fi
}

pids=()
failed=0
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do sleep 1; done
    run_target "$name" &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=$((failed + 1))
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
