#!/usr/bin/env bash
# Set-up, then the viewer on the bundled sample data in a portable folder (build/portable:
# the program linked as kalmviewennl beside copies of the sample files, so data/sample stays
# pristine). Without a display it runs under Xvfb, saves a screenshot and ends the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

program="$KALM_BUILD/src/app/kalmview"
folder="$KALM_BUILD/portable"
rm -rf "$folder"
mkdir -p "$folder"
cp "$KALM_ROOT"/data/sample/Kalmoria.* "$folder"/ 2>/dev/null || true

if [ ! -x "$program" ]; then
    echo "The viewer is not built yet; the core library and its tools are in $KALM_BUILD."
    exit 0
fi
ln -sf "$program" "$folder/kalmviewennl"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$folder/kalmviewennl"
fi

shot="$KALM_BUILD/kalmview-screenshot.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & pid=$!
    for i in $(seq 1 50); do
        sleep 0.2
        xwininfo -root -tree 2>/dev/null | grep -q "Kalmview" && break
    done
    sleep 1
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' _ "$folder/kalmviewennl" "$shot"
echo "Screenshot of the main window: $shot"
