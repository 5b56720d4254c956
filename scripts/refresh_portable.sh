#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out or refreshes a portable folder: the program linked as kalmviewennl, and copies of
# the sample files that are missing. A data, language, settings or study file that is
# already there is never replaced or deleted, so what a learner changed survives.
#   refresh_portable.sh PROGRAM SAMPLE_FOLDER FOLDER
set -euo pipefail
program="$1" samples="$2" folder="$3"

mkdir -p "$folder"
for file in "$samples"/Kalmoria.* "$samples"/*.tsv; do
    [ -f "$file" ] || continue
    target="$folder/$(basename "$file")"
    if [ ! -e "$target" ] && [ ! -L "$target" ]; then
        cp "$file" "$target.new-copy"
        mv -n "$target.new-copy" "$target"
        rm -f "$target.new-copy"
    fi
done
if [ -x "$program" ]; then
    ln -sfn "$program" "$folder/kalmviewennl"
fi
