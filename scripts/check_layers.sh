#!/usr/bin/env bash
# Checks the folder include graph against src/layers.txt: every `#include "folder/..."` in
# src/<folder>/ and tests/<folder>/ names its own folder or one listed before it. With one
# order for all folders, no include climbing also means no two folders include each other.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
declare -A rank
n=0
while read -r folder; do
    [[ -z $folder || $folder == \#* ]] && continue
    rank[$folder]=$n
    n=$((n + 1))
done <"$root/src/layers.txt"

problems=0
for top in src tests; do
    for dir in "$root/$top"/*/; do
        folder=$(basename "$dir")
        [[ $top == tests && $folder == data ]] && continue
        if [[ -z ${rank[$folder]+set} ]]; then
            echo "$top/$folder/: not in src/layers.txt"
            problems=$((problems + 1))
            continue
        fi
        while IFS= read -r hit; do
            file=${hit%%:*}
            rest=${hit#*:}
            line=${rest%%:*}
            target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+)\/.*/\1/' <<<"${rest#*:}")
            if [[ -z ${rank[$target]+set} ]]; then
                [[ $top == tests ]] && continue  # a test's own support header
                echo "${file#"$root"/}:$line: includes $target/, which is not in src/layers.txt"
                problems=$((problems + 1))
            elif ((rank[$target] > rank[$folder])); then
                echo "${file#"$root"/}:$line: $folder/ includes $target/, a layer above it"
                problems=$((problems + 1))
            fi
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$dir" || true)
    done
done

if ((problems > 0)); then
    echo "check_layers: $problems include(s) against the layer order"
    exit 1
fi
echo "check_layers: the include graph follows src/layers.txt"
