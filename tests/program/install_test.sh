#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program, from `cmake --install` into a temporary prefix.
#   install_test.sh tree BUILD SOURCE CMAKE
#     every file in place (the plugins too), the sample files as in the source, the icon's
#     pictures in their sizes, the desktop entry and the AppStream metadata clean under their
#     validators (when installed), the manual pages readable, and the installed programs
#     answering --help and --version without a display.
#   install_test.sh deb BUILD SOURCE CMAKE
#     the Debian package from `cpack -G DEB`: its control fields (the dependencies, the
#     recommended and suggested packages, description lines of at most 80 characters), the
#     copyright file and changelog, programs built with the hardening flags, the program not
#     linking what only its plugins need, and lintian --pedantic without an error, a warning
#     or a pedantic tag (when lintian is installed).
#   install_test.sh per-user BUILD SOURCE CMAKE
#     as root: the installed copy in a folder its user may not write, started from PATH by
#     an unprivileged user under Xvfb, lays out ~/.local/share/kalmview with the sample
#     files, shows its window and no message box, writes its settings there on shutdown,
#     and a second start keeps what the user changed. Skipped (77) without root or Xvfb.
set -euo pipefail
mode="$1" build="$2" source="$3" cmake="$4"

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
prefix="$scratch/usr"
[ "$mode" = deb ] || "$cmake" --install "$build" --prefix "$prefix" >/dev/null

app=org.kalmview.Kalmview

png_size() {  # width x height from the PNG header
    local hex
    hex="$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')"
    echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

tree_test() {
    local files=(
        bin/kalmview bin/kalmimport
        share/applications/$app.desktop share/metainfo/$app.metainfo.xml
        share/icons/hicolor/scalable/apps/$app.svg
        share/man/man1/kalmview.1.gz share/man/man1/kalmimport.1.gz
        share/doc/kalmview/copyright share/doc/kalmview/changelog.gz
        share/doc/kalmview/manual.en.html share/doc/kalmview/manual.nl.html
        share/doc/kalmview/manual.de.html share/doc/kalmview/manual.fr.html
        share/doc/kalmview/manual.es.html
    )
    for f in "${files[@]}"; do [ -s "$prefix/$f" ] || fail "missing $f"; done
    # The plugins, in a folder of their own below the library folder.
    for plugin in statistics print speech; do
        compgen -G "$prefix/lib*/kalmview/plugins/libkalmview-$plugin.so" >/dev/null ||
            fail "missing the $plugin plugin"
    done
    for f in bin/kalmview bin/kalmimport; do [ -x "$prefix/$f" ] || fail "$f not executable"; done
    for size in 16 24 32 48 64 128 256; do
        local png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
        [ -s "$png" ] || fail "missing icon $size"
        [ "$(png_size "$png")" = "${size}x${size}" ] || fail "icon $size is $(png_size "$png")"
    done
    local count=0
    for f in "$source"/data/sample/*; do
        cmp -s "$f" "$prefix/share/kalmview/sample/$(basename "$f")" ||
            fail "sample file $(basename "$f") differs or is missing"
        count=$((count + 1))
    done
    [ "$count" -ge 15 ] || fail "only $count sample files"
    [ "$(ls -A "$prefix/share/kalmview/sample" | wc -l)" -eq "$count" ] ||
        fail "files in the sample folder that are not sample files"
    grep -q '<release version="1.0" date="2026-12-21"' "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "metadata without the release"
    grep -q '<caption>' "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "metadata without a screenshot caption"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$app.metainfo.xml" ||
        fail "metadata without the project's licence"

    if command -v desktop-file-validate >/dev/null; then
        local out
        out="$(desktop-file-validate "$prefix/share/applications/$app.desktop" 2>&1)" ||
            fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate: $out"
        echo "desktop-file-validate: clean"
    else
        echo "desktop-file-validate not installed: not checked"
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" ||
            fail "appstreamcli validate"
    else
        echo "appstreamcli not installed: not checked"
    fi
    if command -v man >/dev/null; then
        for page in kalmview kalmimport; do
            local warnings
            warnings="$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
            [ -z "$warnings" ] || fail "man $page: $warnings"
            MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q -- "--version" ||
                fail "man $page does not name --version"
        done
    fi

    local out
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/kalmview" --version)"
    [ "$(head -n 2 <<<"$out")" = "kalmview (Kalmview) 1.0
Copyright (C) 2026 The Kalmview developers" ] || fail "kalmview --version: $out"
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/kalmview" --help)"
    [[ "$out" == "Usage: kalmview [OPTION]..."* ]] || fail "kalmview --help: $out"
    out="$("$prefix/bin/kalmimport" --version)"
    [ "$(head -n 2 <<<"$out")" = "kalmimport (Kalmview) 1.0
Copyright (C) 2026 The Kalmview developers" ] || fail "kalmimport --version: $out"
    echo "install tree: all in place"
}

# Runs `kalmview` from PATH as user nobody with home $home under Xvfb: waits for the main
# window, prints its title, fails on any second window of the program (a message box), and
# ends it with SIGTERM, after which it must end by itself with exit code 0.
run_as_user() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
            kalmview 2>"$HOME/stderr.txt" & pid=$!
            windows() { xwininfo -root -tree 2>/dev/null | grep "(\"kalmview\" \"Kalmview\")" || true; }
            for i in $(seq 1 150); do
                sleep 0.2
                windows | grep -qE "\"Kalmview[a-z]{4} " && break
                kill -0 "$pid" 2>/dev/null || break
            done
            sleep 1.5
            shown="$(windows)"
            echo "$shown" | grep -oE "\"Kalmview[a-z]{4} [^\"]*\"" | head -n 1
            if [ "$(echo "$shown" | grep -c .)" -ne 1 ]; then
                echo "windows: $shown" >&2
                kill -9 "$pid"
                exit 1
            fi
            kill "$pid"
            for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            if kill -0 "$pid" 2>/dev/null; then
                echo "still running after SIGTERM (a message box?): $(windows)" >&2
                kill -9 "$pid"
                exit 1
            fi
            wait "$pid"
        '
}

per_user_test() {
    [ "$(id -u)" -eq 0 ] || { echo "needs root to start a user who may not write"; exit 77; }
    for tool in setpriv xvfb-run xwininfo; do
        command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
    done
    home="$scratch/home"
    mkdir -p "$home"
    chown 65534:65534 "$home"
    chmod -R a-w "$prefix"
    # A tree in a folder only root may enter cannot be started by the user: say so and skip
    # rather than wait for a window that never comes.
    local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin)
    { "${as_nobody[@]}" test -r "$prefix/bin/kalmview" -a -x "$prefix/bin/kalmview" &&
        "${as_nobody[@]}" "$prefix/bin/kalmview" --version >/dev/null 2>&1; } || {
        echo "user nobody cannot reach $prefix/bin/kalmview (a folder on its path it may not enter?)"
        exit 77
    }
    local before
    before="$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)"

    local title
    title="$(run_as_user)" || fail "first start"
    [ -n "$title" ] || fail "no main window"
    local folder="$home/.local/share/kalmview"
    for f in "$source"/data/sample/*; do
        cmp -s "$f" "$folder/$(basename "$f")" || fail "$(basename "$f") not laid out"
    done
    [ "$(stat -c %u "$folder/Kalmoria.D01")" = 65534 ] || fail "the copies are not the user's"
    grep -q '^ListMenu=' "$folder/Kalmduoennl.INI" || fail "no settings written: $(cat "$folder"/*.INI)"
    [ ! -s "$home/stderr.txt" ] || ! grep -qv "QStandardPaths" "$home/stderr.txt" ||
        fail "errors: $(cat "$home/stderr.txt")"
    [ "$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)" = "$before" ] ||
        fail "the installed tree changed"

    # What the user changed stays: another language pair and a data file of their own.
    printf '[Kalmduoennl]\r\nLang=2\r\nLangA=2\r\nLangB=1\r\n' >"$folder/Kalmduoennl.INI"
    printf '#R:1\r\nappel`1`3```````#apple\r\n' >"$folder/Kalmoria.D02"
    chown 65534:65534 "$folder/Kalmduoennl.INI" "$folder/Kalmoria.D02"
    local data="$(cat "$folder/Kalmoria.D02")"
    local second
    second="$(run_as_user)" || fail "second start"
    [ -n "$second" ] && [ "$second" != "$title" ] ||
        fail "the second start did not read the changed settings: $second"
    grep -q 'LangA=2' "$folder/Kalmduoennl.INI" || fail "changed settings lost"
    [ "$(cat "$folder/Kalmoria.D02")" = "$data" ] || fail "the user's data file was replaced"
    echo "per-user folder: laid out, settings written, changes kept; windows $title, $second"
}

deb_test() {
    command -v dpkg-deb >/dev/null || { echo "dpkg-deb not installed"; exit 77; }
    local cpack="$(dirname "$cmake")/cpack"
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
        fail "cpack: $(cat "$scratch/cpack.log")"
    local deb
    deb="$(ls "$scratch"/out/kalmview_*.deb)"
    field() { dpkg-deb -f "$deb" "$1"; }
    local depends recommends suggests
    depends="$(field Depends)" recommends="$(field Recommends)" suggests="$(field Suggests)"
    for p in libqt6charts6 libqt6printsupport6 libqt6texttospeech6 libqt6widgets6 qt6-base-abi; do
        [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends without $p: $depends"
    done
    for p in qt6-speech-speechd-plugin qt6-speech-flite-plugin speech-dispatcher-espeak-ng \
        qt6-translations-l10n fonts-thai-tlwg; do
        [[ ", $recommends," == *", $p,"* ]] || fail "Recommends without $p: $recommends"
    done
    for p in dict-freedict-eng-nld dict-freedict-nld-eng dict-freedict-eng-deu dict-freedict-ita-spa; do
        [[ ", $suggests," == *", $p,"* ]] || fail "Suggests without $p: $suggests"
    done
    local long
    long="$(field Description | awk 'length > 80')"
    [ -z "$long" ] || fail "description lines over 80 characters: $long"

    mkdir "$scratch/root"
    dpkg-deb -x "$deb" "$scratch/root"
    local doc="$scratch/root/usr/share/doc/kalmview"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
        fail "copyright is not machine-readable"
    cmp -s "$doc/copyright" "$source/packaging/copyright" || fail "copyright differs from the source"
    zcat "$doc/changelog.gz" | head -n 1 | grep -q "^kalmview ($(field Version)) " ||
        fail "changelog does not start with this version: $(zcat "$doc/changelog.gz" | head -n 1)"
    for program in kalmview kalmimport; do
        local binary="$scratch/root/usr/bin/$program"
        # Read whole before grep -q, which would end the pipe early under pipefail.
        local headers dynamic symbols
        headers="$(readelf -hlW "$binary")" dynamic="$(readelf -dW "$binary")" symbols="$(nm -D "$binary")"
        grep -q GNU_RELRO <<<"$headers" || fail "$program without RELRO"
        grep -q 'DYN (' <<<"$headers" || fail "$program is not position-independent"
        grep -qE 'BIND_NOW|FLAGS.*\bNOW\b' <<<"$dynamic" || fail "$program without BIND_NOW"
        grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$program without the stack protector"
        grep -qE ' __[a-z0-9_]+_chk(@|$)' <<<"$symbols" || fail "$program without fortified functions"
    done
    # What the plugins link, the program does not load at its start.
    local needed
    needed="$(readelf -dW "$scratch/root/usr/bin/kalmview" | grep NEEDED)"
    ! grep -qE 'Qt6(Charts|PrintSupport|TextToSpeech)' <<<"$needed" ||
        fail "kalmview links a plugin's module: $needed"
    echo "package: $(basename "$deb"), fields, copyright, changelog and hardening checked"

    if command -v lintian >/dev/null; then
        local out rc=0
        out="$(lintian --pedantic --display-info "$deb" 2>&1)" || rc=$?
        echo "$out"
        # 1 is the verdict on the tags, looked at below; anything else is lintian failing.
        [ "$rc" -le 1 ] || fail "lintian did not run (exit $rc)"
        # Informational notes (I:) pass: GCC keeps some messages as overlapping pieces for its
        # vector loads, in which lintian's spelling check reads words the sources do not hold.
        ! grep -qE '^[EWP]: ' <<<"$out" || fail "lintian: errors, warnings or pedantic tags"
        echo "lintian --pedantic: no error, no warning, no pedantic tag"
    else
        echo "lintian not installed: not checked"
    fi
}

case "$mode" in
    tree) tree_test ;;
    per-user) per_user_test ;;
    deb) deb_test ;;
    *) fail "unknown mode $mode" ;;
esac
