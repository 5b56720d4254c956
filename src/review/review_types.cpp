// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_types.h"

namespace kalm {

// Converts a card direction to its two-letter text and back. Parsing accepts only the exact
// capitals and gives nothing for other text.
std::string_view DirectionName(CardDirection direction) {
    return direction == CardDirection::AB ? "AB" : "BA";
}

std::optional<CardDirection> ParseDirection(std::string_view text) {
    if (text == "AB") return CardDirection::AB;
    if (text == "BA") return CardDirection::BA;
    return std::nullopt;
}

}  // namespace kalm
