// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder whose English language file was written before the later messages existed: its
// first `messages` lines say "own <n>", loaded into Languages() for the life of the object.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "languages/language_config.h"
#include "languages/text_tables.h"

namespace kalm::test {

class OlderLanguageFile {
public:
    explicit OlderLanguageFile(int messages) {
        m_folder = (std::filesystem::temp_directory_path() / "kalm-older-XXXXXX").string();
        if (mkdtemp(m_folder.data()) == nullptr) m_folder.clear();
        std::string lines;
        for (int n = 1; n <= messages; ++n)
            lines += "M" + std::to_string(n) + ",own " + std::to_string(n) + "\r\n";
        std::ofstream(std::filesystem::path(m_folder) / "Kalmoria.C01", std::ios::binary) << lines;
        ResetLanguages();
        uint8_t groupCount = 0;
        LoadLanguageConfig(m_folder + "/", groupCount);
    }
    ~OlderLanguageFile() {
        ResetLanguages();
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }
    OlderLanguageFile(const OlderLanguageFile&) = delete;
    OlderLanguageFile& operator=(const OlderLanguageFile&) = delete;

    bool Made() const { return !m_folder.empty(); }

private:
    std::string m_folder;
};

}  // namespace kalm::test
