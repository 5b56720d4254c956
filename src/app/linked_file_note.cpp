// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linked_file_note.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <set>
#include <string>

#include "app/windows.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/linked_file.h"
#include "program/identity.h"
#include "program/program.h"

namespace kalm::gui {

namespace {

// The cases without a message of their own leave the switch and share the missing-file text, so
// every value gets a message.
int MessageOf(LinkedFile reason) {
    switch (reason) {
        case LinkedFile::OtherUsersFile:
            return MsgLinkToOtherUsersFile;
        case LinkedFile::NotAFile:
            return MsgLinkToNonFile;
        case LinkedFile::NoTarget:
        case LinkedFile::NotALink:
        case LinkedFile::OwnFile:
            break;
    }
    return MsgLinkToMissingFile;
}

}  // namespace

bool NoteLinkedFileLeft(QMainWindow* window, const std::exception& error) {
    // The pointer form of the cast gives null for another kind of error instead of throwing.
    const auto* left = dynamic_cast<const LinkedFileLeft*>(&error);
    if (left == nullptr) return false;
    // A file already noted still returns true: the error counts as dealt with, and the caller need
    // not report it. The file is recorded even when there is no window to show the text.
    if (!Windows().LinkedFilesNoted.insert(left->fileName()).second) return true;
    const int lang = App().Lang;
    QString text = SlotText(lang, ShownMessage(Languages(), MessageOf(left->reason()), lang));
    // Only the name is shown, without its folder. Ignoring case also finds a placeholder written
    // "<FILE>" in a translation.
    text.replace(QStringLiteral("<file>"),
                 QFileInfo(QFile::decodeName(left->fileName().c_str())).fileName(),
                 Qt::CaseInsensitive);
    if (window != nullptr && window->statusBar() != nullptr) window->statusBar()->showMessage(text);
    return true;
}

}  // namespace kalm::gui
