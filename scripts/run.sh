#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, then the viewer on the bundled sample data in a portable folder (build/portable:
# the program linked as kalmviewennl beside copies of the sample files, so data/sample stays
# pristine). Each run refreshes the program's link and adds missing sample files; what the
# learner changed there is kept. Without a display it runs under Xvfb, saves a screenshot
# and ends the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

program="$KALM_BUILD/src/app/kalmview"
folder="$KALM_BUILD/portable"
bash "$KALM_ROOT/scripts/refresh_portable.sh" "$program" "$KALM_ROOT/data/sample" "$folder"

if [ ! -x "$program" ]; then
    echo "The viewer is not built yet; the core library and its tools are in $KALM_BUILD."
    exit 0
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$folder/kalmviewennl"
fi

shot="$KALM_BUILD/kalmview-screenshot.png"
rm -f "$shot"
# Under Xvfb: wait for the main window (its title begins with the application name),
# photograph it, then ask the program to end (it ends in order on SIGTERM, as on logout).
# Nothing here may fail the run.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & pid=$!
    window=""
    for i in $(seq 1 100); do
        sleep 0.2
        window=$(xwininfo -root -tree 2>/dev/null | grep -E "\"Kalmview[a-z]{4} " | head -n 1 \
            | awk "{print \$1}")
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || break
    done
    sleep 1
    if [ -n "$window" ]; then
        import -window "$window" "$2" 2>/dev/null || import -window root "$2" 2>/dev/null
    else
        import -window root "$2" 2>/dev/null
    fi
    kill "$pid" 2>/dev/null
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    true
' _ "$folder/kalmviewennl" "$shot" || true
if [ -s "$shot" ]; then
    echo "Screenshot of the main window: $shot"
else
    echo "No screenshot could be taken (is xvfb-run installed?)."
fi
