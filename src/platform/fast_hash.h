// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fast 64-bit hash of bytes (the XXH64 algorithm), for telling whether a file's content is
// still what it was: several gigabytes a second, so a whole data file costs a few milliseconds.
// Not for anything an adversary chooses to collide.

#include <cstdint>
#include <string_view>

namespace kalm {

uint64_t FastHash64(std::string_view bytes, uint64_t seed = 0);

}  // namespace kalm
