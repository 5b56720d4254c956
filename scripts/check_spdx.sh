#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Fails, naming them, when source files lack the licence line
# "SPDX-License-Identifier: GPL-3.0-or-later" in their first five lines.
# `scripts/add_spdx.sh` adds it. Usage: check_spdx.sh [ROOT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "${1:-$here/..}" && pwd)"
source "$here/spdx_files.sh"

missing=0 count=0
while IFS= read -r path; do
    count=$((count + 1))
    if ! spdx_has_header "$path" "$root/$path"; then
        echo "$path: no SPDX-License-Identifier: $SPDX_LICENSE line"
        missing=$((missing + 1))
    fi
done < <(spdx_source_files "$root")

if [ "$missing" -gt 0 ]; then
    echo "check_spdx.sh: $missing of $count source files without the licence line; run scripts/add_spdx.sh"
    exit 1
fi
echo "check_spdx.sh: all $count source files carry the licence line"
