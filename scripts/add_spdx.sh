#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Adds the copyright and licence lines to every source file that lacks the licence line: at
# the top, or right after a "#!" line. Files that have it are left untouched, so running it
# again changes nothing; a file that names another licence is reported and left alone.
# Usage: add_spdx.sh [ROOT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "${1:-$here/..}" && pwd)"
source "$here/spdx_files.sh"

added=0
while IFS= read -r path; do
    file="$root/$path"
    spdx_has_header "$path" "$file" && continue
    # Another licence is a decision to take by hand, not to paper over.
    if head -n 5 "$file" | grep -q 'SPDX-License-Identifier:'; then
        echo "left alone, another licence: $path"
        continue
    fi
    comment="$(spdx_comment "$path")"
    header="$comment SPDX-FileCopyrightText: $SPDX_COPYRIGHT"$'\n'"$comment SPDX-License-Identifier: $SPDX_LICENSE"
    tmp="$(mktemp "$file.XXXXXX")"
    {
        if [ "$(head -c 2 "$file")" = "#!" ]; then
            head -n 1 "$file"
            printf '%s\n' "$header"
            tail -n +2 "$file"
        else
            printf '%s\n' "$header"
            cat "$file"
        fi
    } >"$tmp"
    # Keep the file's mode (scripts stay executable).
    chmod --reference="$file" "$tmp"
    mv "$tmp" "$file"
    echo "added: $path"
    added=$((added + 1))
done < <(spdx_source_files "$root")
echo "add_spdx.sh: licence lines added to $added files"
