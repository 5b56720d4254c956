#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Imports a FreeDict dictionary (default eng-deu) with kalmimport into a scratch folder that
# holds the sample language files, then counts its headwords against those of the files and
# loads both (freedict_headwords). Needs the dict-freedict-<pair> package and a build.
#   freedict_headwords.sh [pair] [build folder]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PAIR="${1:-eng-deu}"
BUILD="${2:-$ROOT/build}"
FOLDER="$(mktemp -d)"
trap 'rm -rf "$FOLDER"' EXIT

cp "$ROOT"/data/sample/Kalmoria.C0* "$FOLDER"/
"$BUILD/tools/kalmimport" --freedict "$PAIR" "$FOLDER" | tail -n 4
"$BUILD/bench/freedict_headwords" "$FOLDER" "$PAIR"
