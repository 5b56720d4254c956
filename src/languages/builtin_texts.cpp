// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/builtin_texts.h"

#include <array>

#include "languages/messages.h"

namespace kalm {

// Looks up English wording by message id in an array filled from MessageTable on the first call; a
// number outside the array, or an id that no row fills, gives an empty string.
const std::string& BuiltInMessage(int n) {
    static const std::array<std::string, MessageRows + 1> texts = [] {
        std::array<std::string, MessageRows + 1> table;
        for (const MessageInfo& row : MessageTable)
            table[static_cast<size_t>(row.id)] = row.english;
        return table;
    }();
    static const std::string empty;
    return n >= 0 && n < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(n)] : empty;
}

}  // namespace kalm
