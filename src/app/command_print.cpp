// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_print.h"

#include <cstdio>
#include <exception>

#include "app/command_export.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/translation_index.h"
#include "lists/word_list.h"
#include "lists/word_lookup.h"
#include "lists/word_suggestions.h"
#include "program/app_files.h"
#include "program/command_line.h"
#include "program/identity.h"

namespace kalm::gui {

// Loads the pair, builds its rows and lets one of three look-ups make the whole text before
// anything is printed; an empty text means that nothing was found.
int RunCommandLinePrint(const std::string& word, const FolderChoice& folder, const char* argv0,
                        bool inTranslations, bool suggest) {
    const std::string program(ProgramFileName(argv0 != nullptr ? argv0 : "kalmview"));
    try {
        // A new folder gets the sample files first, as at a start with a window.
        LayOutFolder(folder);
        // Has to come before the reads of App() below, since it fills in the language pair and the
        // interface language.
        LoadSettingsPair(argv0, folder);
        const AppState& app = App();
        const BlockSlots slots{app.LangA, app.LangB, app.Lang, ReadShowGrammarSetting()};
        const WordListRows rows = BuildWordRows(app.LangA, app.LangB, "");
        std::string text;
        // Tested first, so `suggest` wins when `inTranslations` is set too.
        if (suggest) {
            text = SuggestedText(rows, app.LangA, word);
        } else if (inTranslations) {
            // The index over the translations is built for this look-up alone; the others do
            // without it.
            text = LookedUpInTranslationsText(
                Languages(), BuildTranslationIndex(app.LangA, app.LangB), slots, word);
        } else {
            text = LookedUpText(Languages(), rows, slots, word);
        }
        if (text.empty()) {
            // What might have been meant goes where a reader of the failure looks.
            if (!suggest && !inTranslations) {
                std::fputs(SuggestedText(rows, app.LangA, word).c_str(), stderr);
            }
            return 1;
        }
        // Output is buffered, so a full disk may show only at the flush. Without it the exit code
        // could be 0 for text that was never written.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: the standard output cannot be written\n", program.c_str());
            return 2;
        }
        return 0;
    } catch (const std::exception& error) {
        // Failures give 2, which a script can tell from the 1 for a word not found.
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        return 2;
    }
}

}  // namespace kalm::gui
