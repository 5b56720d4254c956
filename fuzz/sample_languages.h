// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bundled sample language files, loaded once per fuzz process, for the targets that
// encode words into the slots' code pages.

#include <filesystem>
#include <string>

#include "dictionary/store.h"
#include "fuzz_support.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "program/app_files.h"
#include "program/slots.h"

namespace kalm::fuzz {

inline void LoadSampleLanguages() {
    static const bool loaded = [] {
        const std::string folder = ScratchFolder() + "languages/";
        std::filesystem::create_directories(folder);
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            const std::string from = ConfigFilePath(KALM_SAMPLE_DATA_DIR "/", slot);
            if (std::filesystem::exists(from)) {
                std::filesystem::copy_file(from, ConfigFilePath(folder, slot),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
        ResetLanguages();
        LoadLanguageConfig(folder, Store().GroupCount);
        return true;
    }();
    (void)loaded;
}

}  // namespace kalm::fuzz
