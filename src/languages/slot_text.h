// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window side of the 8-bit texts: a slot's bytes shown as Unicode through its code
// page, typed Unicode text turned back into a slot's bytes, and a slot's font face.

#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace kalm::gui {

// The code page of `slot`'s font character set (slots outside 1..8 use the Western one).
int SlotCodePage(int slot);

// `bytes` of slot `slot` as Unicode.
QString SlotText(int slot, std::string_view bytes);

// `text` in the code page of slot `slot`; characters it cannot hold become UnmappableByte.
std::string SlotBytes(int slot, const QString& text);

// Text of the program itself (file names, error texts): UTF-8 when it is valid UTF-8,
// else the bytes of slot `slot`.
QString ProgramText(int slot, std::string_view bytes);

// Sets the face of `widget`'s font to FontName[slot] when the machine has that face; size,
// weight and style stay as they are.
void ApplySlotFont(QWidget* widget, int slot);

}  // namespace kalm::gui
