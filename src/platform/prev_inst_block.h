// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pure parts of the single-instance guard: the name of the block, the names of the files
// that stand for it, its 8-byte layout, the admission decision and the request a turned-away
// start sends to the running instance.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lookup_text.h"

namespace kalm {

// The 8-byte block shared by the instances started from one path. Stored little-endian:
// Handle at offset 0, Count at offset 4.
struct PrevInstBlock {
    int32_t Handle = 0;  // what the instance that registered last is reached by (its process id)
    int32_t Count = 0;   // registered instances that have not yet ended
};

inline constexpr std::size_t PrevInstBlockSize = 8;

// The block's name: the start path with every "/" removed, nothing else changed.
std::string MappingName(std::string_view startPath);

// `mappingName` itself when it has at most `maxLength` bytes, otherwise "kalm-" and 16 hex
// digits of a stable 64-bit hash of the whole name (FNV-1a), so long paths still get a name.
std::string GuardObjectName(std::string_view mappingName, std::size_t maxLength);

// Length of a hashed GuardObjectName.
inline constexpr std::size_t HashedGuardNameLength = 21;

// The name of the guard's folder in the temporary folder at `attempt` (0, 1, 2, ...):
// "kalmview-<user>", then "kalmview-<user>-1", "kalmview-<user>-2", ... Every start of one user
// takes the first that is its own (IsOwnPrivateFolder), so all of them find the same one.
std::string PrivateFolderName(uint32_t user, int attempt);

// Whether what lstat found under such a name (`mode` and `owner` as st_mode and st_uid) is the
// user's own private folder: a folder, not a link, owned by `user`, with mode 0700.
bool IsOwnPrivateFolder(uint32_t mode, uint32_t owner, uint32_t user);

std::array<unsigned char, PrevInstBlockSize> EncodePrevInstBlock(const PrevInstBlock& block);

// The block of `bytes`, or nothing when fewer than 8 bytes are given.
std::optional<PrevInstBlock> DecodePrevInstBlock(std::string_view bytes);

enum class Admission {
    FirstInstance,    // this process holds the lock: a fresh block with Count 1
    FurtherInstance,  // another holds it but the maximum allows one more: Count + 1
    TurnedAway,       // another holds it and the maximum is reached: ask it to come forward
};

// The decision of a start: `lockAcquired` when this process got the instance lock, `block` the
// block written by the running instance (nothing when it cannot be read, which turns away).
Admission DecideAdmission(bool lockAcquired, const std::optional<PrevInstBlock>& block,
                          int32_t maximum);

// What a turned-away start passes to the running instance: the activation tokens the desktop
// gave it, so the running instance may take the focus, and the word of --show.
struct RaiseRequest {
    std::string XdgActivationToken;
    std::string DesktopStartupId;
    std::string Word;  // bytes as given (UTF-8), at most MaxLookupBytes; empty for none
};

inline constexpr std::size_t MaxRaiseRequestSize = 4096;

// "KALMVIEW-RAISE 1\n", one "NAME=value\n" line per token that is present and printable
// (bytes 33..126, at most 1024 of them), "WORD=" and the word's bytes in hexadecimal when it
// has 1 to MaxLookupBytes of them (so no byte of it can end a line), then an empty line.
std::string EncodeRaiseRequest(const RaiseRequest& request);

enum class RaiseRequestStatus { Incomplete, Malformed, Complete };

struct ParsedRaiseRequest {
    RaiseRequestStatus Status = RaiseRequestStatus::Incomplete;
    RaiseRequest Request;
};

// Parses the bytes received so far: Incomplete until the empty line arrives; Malformed for a
// wrong first line, an unknown or unprintable line, a word that is no even run of at most
// 2 * MaxLookupBytes hexadecimal digits, or more than MaxRaiseRequestSize bytes. The word is
// still untrusted: CheckLookupText decides whether it is one.
ParsedRaiseRequest ParseRaiseRequest(std::string_view received);

}  // namespace kalm
