// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prev_inst_block.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace kalm {

namespace {

// Turns the values of the single-instance guard into names and bytes and back, keeping no state
// between calls. A start path goes through MappingName and then GuardObjectName, while the
// optional that DecodePrevInstBlock returns is what DecideAdmission takes. EncodeRaiseRequest and
// ParseRaiseRequest share the line names below and the token check, so what one writes the other
// accepts only while both change together.
constexpr std::string_view RequestHeader = "KALMVIEW-RAISE 1\n";
constexpr std::string_view XdgTokenName = "XDG_ACTIVATION_TOKEN=";
constexpr std::string_view StartupIdName = "DESKTOP_STARTUP_ID=";
constexpr std::size_t MaxTokenLength = 1024;
constexpr std::string_view WordName = "WORD=";
constexpr char HexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of `hex`, or nothing when it is empty, odd, too long or holds another character.
std::optional<std::string> FromHex(std::string_view hex) {
    // The even length checked here is what keeps hex[i + 1] in range in the loop.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * MaxLookupBytes) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "4a" gives 4 * 16 + 10 = 74, the byte "J".
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Spaces and line feeds fail the range, so an accepted token cannot end its line early.
bool IsPrintableToken(std::string_view token) {
    return !token.empty() && token.size() <= MaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) {
               const auto b = static_cast<unsigned char>(c);
               return b >= 33 && b <= 126;
           });
}

// Shifting an unsigned copy gives the same bytes for negative values and on any host: 258 becomes
// 02 01 00 00.
void PutLittleEndian(int32_t value, unsigned char* out) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

// The caller must make sure that four bytes exist from `offset`. Each goes through unsigned char,
// since a negative char would be sign-extended and set the higher bits too.
int32_t GetLittleEndian(std::string_view bytes, std::size_t offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

std::string MappingName(std::string_view startPath) {
    std::string name;
    name.reserve(startPath.size());
    for (char c : startPath)
        if (c != '/') name += c;
    return name;
}

std::string GuardObjectName(std::string_view mappingName, std::size_t maxLength) {
    // The hashed form has 21 bytes whatever `maxLength` is, so a smaller limit does not shorten
    // it.
    if (mappingName.size() <= maxLength) return std::string(mappingName);
    uint64_t hash = 14695981039346656037ull;
    for (char c : mappingName) {
        // The cast keeps the hash of a non-ASCII path the same whether char is signed or not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string name = "kalm-";
    // Sixteen steps from the highest four bits down keep leading zeros, hence the fixed length.
    for (int shift = 60; shift >= 0; shift -= 4) name += Hex[(hash >> shift) & 0xF];
    return name;
}

std::string PrivateFolderName(uint32_t user, int attempt) {
    std::string name = "kalmview-" + std::to_string(user);
    if (attempt > 0) name += "-" + std::to_string(attempt);
    return name;
}

bool IsOwnPrivateFolder(uint32_t mode, uint32_t owner, uint32_t user) {
    // The mask takes in the set-user-ID, set-group-ID and sticky bits, so 01700 is refused as well
    // as 0750.
    return S_ISDIR(mode) && owner == user && (mode & 07777) == 0700;
}

std::array<unsigned char, PrevInstBlockSize> EncodePrevInstBlock(const PrevInstBlock& block) {
    std::array<unsigned char, PrevInstBlockSize> bytes{};
    PutLittleEndian(block.Handle, bytes.data());
    PutLittleEndian(block.Count, bytes.data() + 4);
    return bytes;
}

std::optional<PrevInstBlock> DecodePrevInstBlock(std::string_view bytes) {
    // Bytes after the eighth are ignored.
    if (bytes.size() < PrevInstBlockSize) return std::nullopt;
    return PrevInstBlock{GetLittleEndian(bytes, 0), GetLittleEndian(bytes, 4)};
}

Admission DecideAdmission(bool lockAcquired, const std::optional<PrevInstBlock>& block,
                          int32_t maximum) {
    // The lock outranks the block, so a count left by an earlier instance cannot turn this start
    // away.
    if (lockAcquired) return Admission::FirstInstance;
    // With a maximum of 3, a Count of 2 admits one more and a Count of 3 does not.
    if (block && maximum > block->Count) return Admission::FurtherInstance;
    return Admission::TurnedAway;
}

std::string EncodeRaiseRequest(const RaiseRequest& request) {
    std::string bytes(RequestHeader);
    // An unfit token is left out rather than sent, because the parser rejects the whole request
    // for one bad line.
    if (IsPrintableToken(request.XdgActivationToken))
        bytes.append(XdgTokenName).append(request.XdgActivationToken).append("\n");
    if (IsPrintableToken(request.DesktopStartupId))
        bytes.append(StartupIdName).append(request.DesktopStartupId).append("\n");
    if (!request.Word.empty() && request.Word.size() <= MaxLookupBytes) {
        bytes.append(WordName);
        for (char c : request.Word) {
            const auto b = static_cast<unsigned char>(c);
            // Without the unsigned copy a byte such as C3 could give a negative index; it is
            // written as "c3".
            bytes += HexDigits[b >> 4];
            bytes += HexDigits[b & 0xF];
        }
        bytes += '\n';
    }
    bytes += '\n';
    return bytes;
}

ParsedRaiseRequest ParseRaiseRequest(std::string_view received) {
    ParsedRaiseRequest parsed;
    const std::string_view header = received.substr(0, RequestHeader.size());
    // Only as much of the header as has arrived is compared: "KALM" is still Incomplete, "KALX" is
    // Malformed at once.
    if (header != RequestHeader.substr(0, header.size())) {
        parsed.Status = RaiseRequestStatus::Malformed;
        return parsed;
    }
    std::size_t pos = header.size();
    while (pos < received.size()) {
        const std::size_t end = received.find('\n', pos);
        // An unfinished line is not judged yet; the next call parses everything again from the
        // start with more bytes.
        if (end == std::string_view::npos) break;
        const std::string_view line = received.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) {
            // `pos` now counts the bytes up to and including the empty line. Exactly
            // MaxRaiseRequestSize is accepted, and bytes after the empty line do not count.
            parsed.Status = pos <= MaxRaiseRequestSize ? RaiseRequestStatus::Complete
                                                       : RaiseRequestStatus::Malformed;
            return parsed;
        }
        if (line.starts_with(WordName)) {
            // "WORD=" with nothing after it is Malformed, which is why the encoder omits the line
            // for an empty word.
            std::optional<std::string> word = FromHex(line.substr(WordName.size()));
            if (!word) {
                parsed.Status = RaiseRequestStatus::Malformed;
                return parsed;
            }
            parsed.Request.Word = std::move(*word);
            continue;
        }
        std::string* target = nullptr;
        std::string_view value;
        if (line.starts_with(XdgTokenName)) {
            target = &parsed.Request.XdgActivationToken;
            value = line.substr(XdgTokenName.size());
        } else if (line.starts_with(StartupIdName)) {
            target = &parsed.Request.DesktopStartupId;
            value = line.substr(StartupIdName.size());
        }
        // A null target means that no known name matched. Fields read before a bad line stay
        // filled, so Request is meaningful only with Complete.
        if (!target || !IsPrintableToken(value)) {
            parsed.Status = RaiseRequestStatus::Malformed;
            return parsed;
        }
        *target = std::string(value);
    }
    // Without this limit, a sender that never ends its request would stay Incomplete forever.
    parsed.Status = received.size() > MaxRaiseRequestSize ? RaiseRequestStatus::Malformed
                                                          : RaiseRequestStatus::Incomplete;
    return parsed;
}

}  // namespace kalm
