#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that no code in src/ or tools/ builds a message box of its own: every box goes
# through ShowMessageBox (src/program/plain_text.cpp), which shows its texts as plain text
# and answers for the user once the program is ending. A box built elsewhere would guess
# whether a text from a file is markup.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
home=src/program/plain_text.cpp
# A box variable or temporary, one made with new or make_unique, and the toolkit's static
# boxes, which build one inside.
construction='QMessageBox[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[({]|QMessageBox[[:space:]]*[({]|new[[:space:]]+QMessageBox([^A-Za-z0-9_:]|$)|QMessageBox>[[:space:]]*[({]|QMessageBox::(about|aboutQt|critical|information|question|warning)[[:space:]]*\('

# The pattern itself must catch every way of building a box and leave the calls of
# ShowMessageBox.
while IFS='|' read -r expected line; do
    found=no
    grep -Eq "$construction" <<<"$line" && found=yes
    if [[ $found != "$expected" ]]; then
        echo "check_message_boxes.sh: pattern wrong for: $line"
        exit 2
    fi
done <<'CASES'
yes|    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
yes|    QMessageBox box{QMessageBox::Warning, caption, text};
yes|    auto* box = new QMessageBox(parent);
yes|    auto* box = new QMessageBox;
yes|    auto box = std::make_unique<QMessageBox>(parent);
yes|    QMessageBox(QMessageBox::Critical, caption, text).exec();
yes|    QMessageBox::warning(this, caption, text);
yes|    if (QMessageBox::question (this, caption, text) == QMessageBox::Yes)
no|    ShowMessageBox(this, "ExitBox", QMessageBox::NoIcon, text, text, QMessageBox::Yes);
no|QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const char* objectName,
no|    QPointer<QMessageBox> g_openBox;
no|#include <QMessageBox>
CASES

problems=0
while IFS= read -r hit; do
    [[ ${hit%%:*} == "$root/$home" ]] && continue
    echo "${hit#"$root"/}: builds a message box; use ShowMessageBox"
    problems=$((problems + 1))
done < <(grep -rnE --include='*.cpp' --include='*.h' "$construction" "$root/src" "$root/tools" || true)
if ((problems > 0)); then
    echo "$problems message box(es) built outside $home"
    exit 1
fi
