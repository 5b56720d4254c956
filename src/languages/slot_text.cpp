// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/slot_text.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringDecoder>
#include <QWidget>

#include "languages/text_tables.h"
#include "platform/codepage.h"

namespace kalm::gui {

// Carries text between a slot's 8-bit code page and Qt's Unicode strings, with UTF-8 as the step
// between in both directions. ProgramText tries its bytes as UTF-8 first and turns to SlotText
// only when that fails.
int SlotCodePage(int slot) { return CodePageOfSlot(slot); }

QString SlotText(int slot, std::string_view bytes) {
    const std::string utf8 = DecodeToUtf8(SlotCodePage(slot), bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string SlotBytes(int slot, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return EncodeFromUtf8(SlotCodePage(slot), std::string_view(utf8.constData(), utf8.size()));
}

QString ProgramText(int slot, std::string_view bytes) {
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A lone byte 0xE9, for one, is not valid UTF-8 and is read through the slot's code page.
    if (!decoder.hasError()) return text;
    return SlotText(slot, bytes);
}

void ApplySlotFont(QWidget* widget, int slot) {
    if (!IsLanguageSlot(slot)) return;
    const std::string& name = Languages().FontName[slot];
    const QString face = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    // Read once, at the first call that gets here, so a font installed later in the run is not
    // found.
    static const QStringList families = QFontDatabase::families();
    // A face this machine lacks falls back to the desktop's face, not to the face an
    // earlier language left on the control.
    QFont font = widget->font();
    font.setFamily(families.contains(face) ? face : QApplication::font().family());
    widget->setFont(font);
}

}  // namespace kalm::gui
