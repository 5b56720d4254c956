#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run.sh's refresh of build/portable: the first run lays the folder out; a later run
# points the link at the program again and adds missing sample files, but keeps a changed
# settings file, a changed data file and the learner's own files.
#   refresh_portable_test.sh SOURCE
set -euo pipefail
source="$1"
refresh="$source/scripts/refresh_portable.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q 'scripts/refresh_portable.sh' "$source/scripts/run.sh" || fail "run.sh does not refresh"
! grep -qE 'rm -rf? +"\$folder"' "$source/scripts/run.sh" || fail "run.sh deletes the folder"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
samples="$source/data/sample"
folder="$scratch/portable"
for name in old new; do
    printf '#!/bin/sh\n' >"$scratch/$name"
    chmod +x "$scratch/$name"
done

bash "$refresh" "$scratch/old" "$samples" "$folder"
for f in "$samples"/Kalmoria.*; do
    cmp -s "$f" "$folder/$(basename "$f")" || fail "$(basename "$f") not laid out"
done
[ "$(readlink "$folder/kalmviewennl")" = "$scratch/old" ] || fail "no link to the program"

# The learner's changes.
printf '[Kalmduoennl]\r\nLang=2\r\nLangA=2\r\nLangB=1\r\n' >"$folder/Kalmduoennl.INI"
printf '#R:1\r\nmine`1`3```````#mijn\r\n' >"$folder/Kalmoria.D01"
printf 'my words\n' >"$folder/vocabulary.tsv"
printf 'notes\n' >"$folder/study-notes.txt"
rm "$folder/Kalmoria.D03" "$folder/Kalmoria.C02"
cp "$folder/Kalmduoennl.INI" "$scratch/settings"
cp "$folder/Kalmoria.D01" "$scratch/data"

bash "$refresh" "$scratch/new" "$samples" "$folder"
cmp -s "$scratch/settings" "$folder/Kalmduoennl.INI" || fail "the settings file changed"
cmp -s "$scratch/data" "$folder/Kalmoria.D01" || fail "the data file changed"
[ "$(cat "$folder/vocabulary.tsv")" = "my words" ] || fail "the table was replaced"
[ -f "$folder/study-notes.txt" ] || fail "the learner's file is gone"
cmp -s "$samples/Kalmoria.D03" "$folder/Kalmoria.D03" || fail "missing data file not added"
cmp -s "$samples/Kalmoria.C02" "$folder/Kalmoria.C02" || fail "missing language file not added"
[ "$(readlink "$folder/kalmviewennl")" = "$scratch/new" ] || fail "the link was not refreshed"
[ -z "$(find "$folder" -name '*.new-copy')" ] || fail "temporary copies left"
echo "refresh keeps the learner's files"
