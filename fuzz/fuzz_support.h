// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the fuzz targets: a property check that stops the run with a message, the
// rule that only the core's two errors may leave a call, and a scratch folder in memory.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/errors.h"

namespace kalm::fuzz {

// Ends the run as a finding; libFuzzer keeps the input that led here.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

#define KALM_FUZZ_CHECK(condition, what)                                               \
    do {                                                                               \
        if (!(condition)) ::kalm::fuzz::Fail(std::string(#condition) + ": " + (what)); \
    } while (0)

// Which of the core's errors a call raised.
enum class Outcome { Returned, ConvertError, InOutError };

// Runs `call`; a ConvertError or InOutError is an allowed outcome, any other exception a
// finding. `onError` sees the allowed error's message.
template <typename Call, typename OnError>
Outcome RunAllowingCoreErrors(Call&& call, OnError&& onError) {
    try {
        call();
        return Outcome::Returned;
    } catch (const ConvertError& e) {
        onError(std::string_view(e.what()));
        return Outcome::ConvertError;
    } catch (const InOutError& e) {
        onError(std::string_view(e.what()));
        return Outcome::InOutError;
    } catch (const std::exception& e) {
        Fail(std::string("unexpected exception: ") + e.what());
    } catch (...) {
        Fail("unexpected exception of an unknown type");
    }
}

template <typename Call>
Outcome RunAllowingCoreErrors(Call&& call) {
    return RunAllowingCoreErrors(std::forward<Call>(call), [](std::string_view) {});
}

// A folder of this process in memory (/dev/shm when present), removed at exit; ends with "/".
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/kalm-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot create a scratch folder");
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

// Writes `bytes` to `path`, replacing it, with plain stdio (independent of the code under test).
inline void WriteScratchFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Fail("cannot write scratch file " + path);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        Fail("short write to scratch file " + path);
    }
    std::fclose(f);
}

inline std::string ReadScratchFile(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
    std::fclose(f);
    return bytes;
}

// The conversion error's message for `text`: NUL bytes show as "\\0".
inline std::string ConvertErrorMessage(std::string_view text) {
    std::string shown;
    for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "'" + shown + "' is not a valid integer value";
}

// Printable form of bytes for messages.
inline std::string Quote(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

}  // namespace kalm::fuzz
