// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the loading, ordering and log tests: a temporary program folder with fixture data
// files in it, the process-wide state reset around every test, and a splash that records.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/program.h"

namespace kalm::testing_support {

// A record line of the data file format: fields 0 to 10 without a closing separator.
inline std::string Rec(const std::string& headword, const std::string& translations,
                       const std::string& categories = "", const std::string& synonyms = "",
                       const std::string& wordType = "1") {
    return headword + "`" + wordType + "`" + categories + "`````" + "`" + synonyms + "``" +
           translations;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a file written with CR LF line ends.
inline std::vector<std::string> ReadCrLfLines(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return bytes;
}

struct ProgressEvent {
    std::string kind;  // Title, Phase, Counter, Maximum, Position, Pump
    std::string text;
    bool operator==(const ProgressEvent&) const = default;
};

class RecordingSink : public ProgressSink {
public:
    void SetTitle(std::string_view text) override { Add("Title", text); }
    void SetPhase(std::string_view text) override { Add("Phase", text); }
    void SetCounter(std::string_view text) override { Add("Counter", text); }
    void SetBarMaximum(int maximum) override { Add("Maximum", std::to_string(maximum)); }
    void SetBarPosition(int position) override { Add("Position", std::to_string(position)); }
    void ProcessPendingEvents() override { Add("Pump", ""); }

    std::vector<std::string> Texts(const std::string& kind) const {
        std::vector<std::string> texts;
        for (const auto& event : events) {
            if (event.kind == kind) texts.push_back(event.text);
        }
        return texts;
    }
    size_t Count(const std::string& kind) const { return Texts(kind).size(); }

    std::vector<ProgressEvent> events;

private:
    void Add(const char* kind, std::string_view text) {
        events.push_back({kind, std::string(text)});
    }
};

// The store, settings, language tables and splash as a fresh process has them, the event
// log closed.
inline void ResetProcessState() { ResetProgram(); }

// A fresh program folder for each test, with the whole process-wide state reset.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        char pattern[] = "/tmp/kalm_load_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_appDir = m_folder.string() + "/";
        App().AppDir = m_appDir;
        App().SettingsIdentity = "Kalmviewennl";
        App().Lang = 1;
        SetLogDirectory(m_appDir);
        auto& tables = Languages();
        tables.LanguageNames[1][1] = "English";
        tables.LanguageNames[2][1] = "Dutch";
        tables.Messages[124][1] = "Loading";
        tables.Messages[11][1] = "words";
        for (int s = 1; s <= LanguageCount; ++s)
            Store().DataFileName[s] = DataFilePath(m_appDir, s);
    }

    void TearDown() override {
        CloseEventLog();
        Splash() = SplashState{};
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path DataFile(int slot) const { return Store().DataFileName[slot]; }

    // Copies tests/data/dictionary/<name> to the data file of `slot`.
    void InstallFixture(const std::string& name, int slot) const {
        std::filesystem::copy_file(std::filesystem::path(KALM_TEST_DATA_DIR) / "dictionary" / name,
                                   DataFile(slot),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void SetLanguages(int langA, int langB) const {
        App().LangA = langA;
        App().LangB = langB;
    }

    std::filesystem::path m_folder;
    std::string m_appDir;
};

}  // namespace kalm::testing_support
