#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence lines of the source files.
#   spdx_test.sh SOURCE
# First the scripts on a small tree: check_spdx.sh names each source file without the line
# and no data file, add_spdx.sh adds the lines below a "#!" line, keeps the mode, leaves a
# file with another licence and changes nothing on a second run, after which the check
# passes. Then the check on SOURCE itself.
set -euo pipefail
source="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree/src" "$tree/scripts" "$tree/fuzz/corpus/x" "$tree/data" "$tree/build/src"
printf 'int main() { return 0; }\n' >"$tree/src/main.cpp"
printf '#pragma once\n' >"$tree/src/main.h"
printf '#!/usr/bin/env bash\necho hello\n' >"$tree/scripts/hello.sh"
chmod 755 "$tree/scripts/hello.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/run"
printf '# SPDX-FileCopyrightText: 2026 Someone\n# SPDX-License-Identifier: GPL-3.0-or-later\nproject(x)\n' \
    >"$tree/CMakeLists.txt"
printf '// SPDX-License-Identifier: MIT\nlet x = 1;\n' >"$tree/src/other.js"
printf '#!not a script, a fuzz input\n' >"$tree/fuzz/corpus/x/input"
printf 'house\thuis\n' >"$tree/data/words.tsv"
printf 'int generated;\n' >"$tree/build/src/generated.cpp"
cp "$tree/CMakeLists.txt" "$scratch/CMakeLists.before"

out="$(bash "$source/scripts/check_spdx.sh" "$tree")" && fail "the check passed a tree without lines"
named="$(echo "$out" | grep -o '^[^:]*: no SPDX' | sed 's/: no SPDX//' | sort | tr '\n' ' ')"
[ "$named" = "scripts/hello.sh scripts/run src/main.cpp src/main.h src/other.js " ] ||
    fail "the check named: $named"

bash "$source/scripts/add_spdx.sh" "$tree" >/dev/null
[ "$(sed -n 1,3p "$tree/scripts/hello.sh")" = '#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later' ] || fail "hello.sh: $(head -n 3 "$tree/scripts/hello.sh")"
[ "$(tail -n 1 "$tree/scripts/hello.sh")" = "echo hello" ] || fail "hello.sh lost its body"
[ "$(stat -c %a "$tree/scripts/hello.sh")" = 755 ] || fail "hello.sh lost its mode"
[ "$(sed -n 2,3p "$tree/src/main.cpp")" = '// SPDX-License-Identifier: GPL-3.0-or-later
int main() { return 0; }' ] || fail "main.cpp: $(cat "$tree/src/main.cpp")"
[ "$(head -n 1 "$tree/src/other.js")" = '// SPDX-License-Identifier: MIT' ] ||
    fail "other.js, with another licence, was changed: $(cat "$tree/src/other.js")"
cmp -s "$tree/CMakeLists.txt" "$scratch/CMakeLists.before" || fail "a file with the line was changed"
[ "$(cat "$tree/fuzz/corpus/x/input")" = '#!not a script, a fuzz input' ] || fail "fuzz input changed"
[ "$(cat "$tree/data/words.tsv")" = "$(printf 'house\thuis')" ] || fail "data file changed"
[ "$(cat "$tree/build/src/generated.cpp")" = 'int generated;' ] || fail "build folder changed"

before="$(cd "$tree" && find . -type f -exec md5sum {} + | sort)"
bash "$source/scripts/add_spdx.sh" "$tree" >/dev/null
[ "$(cd "$tree" && find . -type f -exec md5sum {} + | sort)" = "$before" ] || fail "a second run changed files"
out="$(bash "$source/scripts/check_spdx.sh" "$tree")" && fail "the check passed another licence"
[ "$(echo "$out" | grep -c ': no SPDX')" = 1 ] || fail "after add_spdx.sh: $out"
rm "$tree/src/other.js"
bash "$source/scripts/check_spdx.sh" "$tree" >/dev/null || fail "the check fails after add_spdx.sh"

bash "$source/scripts/check_spdx.sh" "$source"
