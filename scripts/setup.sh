#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Kalmview needs (only those missing), then configures and
# builds it in build/ with all cores (or KALM_JOBS). Sourced by run.sh and test.sh.
set -euo pipefail

KALM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KALM_BUILD="${KALM_BUILD:-$KALM_ROOT/build}"
KALM_JOBS="${KALM_JOBS:-$(nproc)}"

KALM_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-apps x11-utils imagemagick fonts-thai-tlwg fonts-dejavu-core
    qt6-translations-l10n
    clang libclang-rt-14-dev
    desktop-file-utils appstream librsvg2-bin man-db dpkg-dev file lintian
    qt6-charts-dev qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin speech-dispatcher espeak-ng
    poppler-utils
    zlib1g-dev dict-freedict-eng-nld
    libxdamage-dev libxtst-dev
)

kalm_install_packages() {
    local missing=()
    for p in "${KALM_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

kalm_build() {
    local dir="$1"; shift
    cmake -S "$KALM_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$KALM_JOBS"
}

kalm_install_packages
kalm_build "$KALM_BUILD"
