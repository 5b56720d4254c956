#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The source files that carry the licence header, for add_spdx.sh and check_spdx.sh (sourced):
# C++, CMake, shell, Python and JavaScript, and scripts without an extension that start with
# "#!". Data files, fixtures and fuzz inputs are read by the program byte for byte, so they
# cannot carry one; their licence is stated in packaging/copyright.

SPDX_LICENSE="GPL-3.0-or-later"
SPDX_COPYRIGHT="2026 The Kalmview developers"

# Prints the source files under $1, one path a line relative to it: what git tracks or
# would track when $1 is a work tree (so build folders stay out), otherwise every file
# outside build*, portable and .git.
spdx_source_files() {
    local root="$1" path
    {
        if git -C "$root" rev-parse --show-toplevel >/dev/null 2>&1 &&
            [ "$(cd "$root" && pwd -P)" = "$(cd "$(git -C "$root" rev-parse --show-toplevel)" && pwd -P)" ]; then
            git -C "$root" ls-files -co --exclude-standard
        else
            (cd "$root" && find . \( -name .git -o -path './build*' -o -path ./portable \) -prune \
                -o -type f -print | sed 's|^\./||')
        fi
    } | sort -u | while IFS= read -r path; do
        [ -f "$root/$path" ] || continue
        case "$path" in
            *.cpp | *.cc | *.c | *.h | *.hpp | *.js | *.mjs | *.py | *.sh | *.cmake | CMakeLists.txt | */CMakeLists.txt)
                echo "$path" ;;
            fuzz/corpus/*) ;;
            *) [[ "$(basename "$path")" == *.* ]] || [ "$(head -c 2 "$root/$path")" != "#!" ] ||
                echo "$path" ;;
        esac
    done
}

# The comment that starts a line of $1's language.
spdx_comment() {
    case "$1" in
        *.cpp | *.cc | *.c | *.h | *.hpp | *.js | *.mjs) echo "//" ;;
        *) echo "#" ;;
    esac
}

# True when one of the first five lines of $2 (path $1 relative to the root) is the licence
# line in its language's comment.
spdx_has_header() {
    local comment
    comment="$(spdx_comment "$1")"
    head -n 5 "$2" | grep -qxF "$comment SPDX-License-Identifier: $SPDX_LICENSE"
}
