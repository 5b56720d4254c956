#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer guards against planted includes that climb.
#   layers_test.sh check SOURCE
#     scripts/check_layers.sh passes on a copy of the tree and fails on each planted include,
#     naming its file and line, whichever way the include is written.
#   layers_test.sh build CXX HIGH LOW
#     a library sees no folder above its own: a source compiled with the include folders of
#     kalm_dictionary (HIGH) or kalm_platform (LOW), ':'-separated, does not find a header of a
#     higher folder that has no source of its own, yet finds one of a lower folder.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

check_mode() {
    local source=$1 copy=$scratch/tree
    mkdir -p "$copy"
    for top in src tests tools fuzz bench scripts; do cp -r "$source/$top" "$copy/"; done
    local out=$scratch/out
    bash "$copy/scripts/check_layers.sh" --show-graph >"$out" 2>&1 || fail "the tree itself: $(cat "$out")"
    grep -q 'no include climbs, no cycle' "$out" || fail "no verdict: $(cat "$out")"
    grep -qE '^  dictionary: .*ordering\([0-9]+\)' "$out" || fail "no graph: $(cat "$out")"

    # file | include line | what the check must say
    local cases=(
        'src/dictionary/planted.cpp|#include "../import/import_error.h"|through ../'
        'src/dictionary/planted.h|#include "import/import_error.h"|src/dictionary/ includes import/, a layer above it'
        'src/dictionary/planted.cpp|#include <import/import_error.h>|src/dictionary/ includes import/, a layer above it'
        'src/ordering/deeper/planted.h|#  include   <dictionary/store.h>|src/ordering/ includes dictionary/, a layer above it'
        'src/platform/planted.cpp|#include "../../tools/import_command.h"|through ../'
        'tests/ordering/planted_test.cpp|#include "dictionary/load_test_support.h"|tests/ordering/ includes dictionary/, a layer above it'
        'tests/dictionary/planted_test.cpp|#include "../import/gzip_support.h"|through ../'
        'tools/planted.cpp|#include "../src/dictionary/store.h"|through ../'
        'fuzz/planted.cpp|#include "../src/dictionary/store.h"|through ../'
        'src/lists/planted.cpp|#include "kalmimport/options.h"|includes kalmimport/, which is not in src/layers.txt'
    )
    local entry file include expected
    for entry in "${cases[@]}"; do
        IFS='|' read -r file include expected <<<"$entry"
        mkdir -p "$(dirname "$copy/$file")"
        printf '#pragma once\n\n%s\n' "$include" >"$copy/$file"
        if bash "$copy/scripts/check_layers.sh" >"$out" 2>&1; then
            fail "$file with $include passed"
        fi
        grep -qF "$file:3: " "$out" || fail "$file with $include: not named: $(cat "$out")"
        grep -qF "$expected" "$out" || fail "$file with $include: $(cat "$out")"
        rm "$copy/$file"
    done
    bash "$copy/scripts/check_layers.sh" >"$out" 2>&1 || fail "after the plants: $(cat "$out")"
}

# compiles CXX DIRS INCLUDE: whether a source holding only INCLUDE compiles with DIRS.
compiles() {
    local flags=() dir
    IFS=':' read -r -a dirs <<<"$2"
    for dir in "${dirs[@]}"; do flags+=("-I$dir"); done
    printf '%s\n' "$3" >"$scratch/planted.cpp"
    "$1" -std=c++20 -fsyntax-only "${flags[@]}" "$scratch/planted.cpp" >"$scratch/err" 2>&1
}

build_mode() {
    local cxx=$1 high=$2 low=$3 include
    for include in '#include "import/import_error.h"' '#include <import/import_error.h>' \
        '#include "search/wildcard.h"'; do
        ! compiles "$cxx" "$high" "$include" || fail "kalm_dictionary finds $include"
        grep -qE 'No such file|file not found' "$scratch/err" || fail "$include: $(cat "$scratch/err")"
    done
    ! compiles "$cxx" "$low" '#include "program/slots.h"' || fail "kalm_platform finds program/"
    compiles "$cxx" "$high" '#include "ordering/record_layout.h"' ||
        fail "kalm_dictionary misses ordering/: $(cat "$scratch/err")"
    compiles "$cxx" "$high" '#include "platform/ascii.h"' ||
        fail "kalm_dictionary misses platform/: $(cat "$scratch/err")"
    compiles "$cxx" "$low" '#include "platform/ascii.h"' ||
        fail "kalm_platform misses its own folder: $(cat "$scratch/err")"
}

case "${1:-}" in
    check) check_mode "$2" ;;
    build) build_mode "$2" "$3" "$4" ;;
    *) fail "usage: layers_test.sh check SOURCE | build CXX HIGH LOW" ;;
esac
echo "layers_test $1: passed"
