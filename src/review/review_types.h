// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of spaced-repetition review: which card, the scheduler's state of a card and
// one grade given. The review file, the scheduler, the review window and the statistics all
// speak in these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalm {

// A starred word gives two cards: the headword asked (A to B) or its translations asked (B to A).
enum class CardDirection { AB, BA };

// As the scheduler numbers the states; the review file stores these numbers.
enum class CardState : int { New = 0, Learning = 1, Review = 2, Relearning = 3 };

enum class Grade : int { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// Seconds since 1970-01-01 00:00:00 UTC; the review file keeps times to the second.
using UnixSeconds = std::int64_t;

struct CardKey {
    int LangA = 0;
    int LangB = 0;
    std::string Headword;  // UTF-8, as in the study list
    CardDirection Direction = CardDirection::AB;

    bool operator==(const CardKey&) const = default;
};

struct CardMemory {
    CardState State = CardState::New;
    int Step = 0;            // learning or relearning step reached
    double Stability = 0;    // days
    double Difficulty = 0;   // 1..10
    UnixSeconds Due = 0;
    std::optional<UnixSeconds> LastReview;  // none for a new card

    bool operator==(const CardMemory&) const = default;
};

struct ReviewEvent {
    CardKey Card;
    UnixSeconds Time = 0;
    Grade Given = Grade::Good;

    bool operator==(const ReviewEvent&) const = default;
};

// "AB" or "BA", as the review file writes them.
std::string_view DirectionName(CardDirection direction);
std::optional<CardDirection> ParseDirection(std::string_view text);

}  // namespace kalm
