#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over the sources of src/ and tools/, using the
# compile commands of build/ (configured first when missing); GCC-only warning options of
# those commands are passed over. Slow, so not part of test.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${KALM_BUILD:-$root/build}"
jobs="${KALM_JOBS:-$(nproc)}"
tidy="${CLANG_TIDY:-$(command -v clang-tidy || command -v clang-tidy-14)}"

if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S "$root" -B "$build" -G Ninja
fi
# The windows' sources need the generated moc files.
cmake --build "$build" -j "$jobs"

find "$root/src" "$root/tools" -name '*.cpp' -print0 |
    xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option
echo "tidy: no findings"
