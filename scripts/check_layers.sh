#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the folder include graph against src/layers.txt: every include of a project folder
# in src/<folder>/, tests/<folder>/ and tools/, written "folder/..." or <folder/...>, names its
# own folder or one listed before it; fuzz/ and bench/ sit above every folder. No include
# reaches another file through "../": the compiler finds those beside the including file, past
# the include folders each library publishes, so they would slip by the build. With one order
# for all folders, no include climbing also means no two folders include each other; the
# cycle is looked for all the same.
#   bash scripts/check_layers.sh [--show-graph] [--root DIR]
#   --show-graph  also prints which folders each folder of src/ and tools/ includes
#   --root DIR    checks the tree at DIR instead of this one
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
show_graph=0
while (($# > 0)); do
    case $1 in
        --show-graph) show_graph=1 ;;
        --root)
            root=$(cd "${2:?--root needs a folder}" && pwd)
            shift
            ;;
        *)
            echo "usage: check_layers.sh [--show-graph] [--root DIR]" >&2
            exit 2
            ;;
    esac
    shift
done

declare -A rank
order=()
while read -r folder; do
    [[ -z $folder || $folder == \#* ]] && continue
    rank[$folder]=${#order[@]}
    order+=("$folder")
done <"$root/src/layers.txt"
top_rank=${#order[@]}  # fuzz/ and bench/ use every folder

declare -A edges  # "from to" -> number of includes, for src/ and tools/
problems=0
problem() {
    echo "$1"
    problems=$((problems + 1))
}

# check_file FILE TOP FOLDER RANK: the includes of one file of TOP/FOLDER.
check_file() {
    local file=$1 top=$2 folder=$3 from=$4
    local where quote path target reached
    local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)'
    while IFS= read -r hit; do
        where="${file#"$root"/}:${hit%%:*}"
        [[ ${hit#*:} =~ $pattern ]] || continue
        quote=${BASH_REMATCH[1]}
        path=${BASH_REMATCH[2]}
        if [[ /$path/ == */../* ]]; then
            reached=$(realpath -m --relative-to="$root" "$(dirname "$file")/$path")
            reached=${reached#src/}
            reached=${reached#tests/}
            problem "$where: includes \"$path\" through ../; write \"$reached\" (if that folder may be used)"
            continue
        fi
        [[ $path == */* ]] || continue  # a file of the own folder, or a generated one
        target=${path%%/*}
        if [[ -z ${rank[$target]+set} ]]; then
            # <sys/...>, <QtCore/...>: outside the project. A test's own support header.
            [[ $quote == '<' || $top == tests ]] && continue
            problem "$where: includes $target/, which is not in src/layers.txt"
        elif ((rank[$target] > from)); then
            problem "$where: $top/$folder/ includes $target/, a layer above it"
        elif [[ $top != tests && $target != "$folder" && $from != "$top_rank" ]]; then
            edges["$folder $target"]=$((${edges["$folder $target"]:-0} + 1))
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
}

# check_folder DIR TOP FOLDER RANK: every source file under DIR.
check_folder() {
    local file
    while IFS= read -r -d '' file; do
        check_file "$file" "$2" "$3" "$4"
    done < <(find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
}

for top in src tests; do
    for dir in "$root/$top"/*/; do
        folder=$(basename "$dir")
        [[ $top == tests && $folder == data ]] && continue
        if [[ -z ${rank[$folder]+set} ]]; then
            problem "$top/$folder/: not in src/layers.txt"
            continue
        fi
        check_folder "$dir" "$top" "$folder" "${rank[$folder]}"
    done
done
[[ -d $root/tools ]] && check_folder "$root/tools" tools tools "${rank[tools]:-$top_rank}"
for top in fuzz bench; do
    [[ -d $root/$top ]] && check_folder "$root/$top" "$top" "$top" "$top_rank"
done

# A cycle among the folders of src/ and tools/: folders are taken off while one includes no
# folder left; whatever stays is on a cycle.
declare -A left
for folder in "${order[@]}"; do left[$folder]=1; done
taken=1
while ((taken)); do
    taken=0
    for folder in "${!left[@]}"; do
        uses_left=0
        for edge in "${!edges[@]}"; do
            [[ ${edge%% *} == "$folder" && -n ${left[${edge#* }]+set} ]] && uses_left=1 && break
        done
        if ((!uses_left)); then
            unset "left[$folder]"
            taken=1
        fi
    done
done
if ((${#left[@]} > 0)); then
    problem "folders on an include cycle: $(tr ' ' '\n' <<<"${!left[*]}" | sort | tr '\n' ' ')"
fi

if ((show_graph)); then
    echo "Folders of src/ and tools/, lowest first, and the folders they include (include lines):"
    for folder in "${order[@]}"; do
        line=""
        for target in "${order[@]}"; do
            count=${edges["$folder $target"]:-0}
            ((count > 0)) && line+=" $target($count)"
        done
        echo "  $folder:${line:- (none)}"
    done
fi

if ((problems > 0)); then
    echo "check_layers: $problems problem(s) against the layer order"
    exit 1
fi
echo "check_layers: the include graph follows src/layers.txt: no include climbs, no cycle"
