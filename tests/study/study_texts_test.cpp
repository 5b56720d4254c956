// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The study texts of a language file written before they existed: the built-in English shows,
// as for every other later message, never an empty caption.

#include "study/study_texts.h"

#include <gtest/gtest.h>

#include "languages/builtin_texts.h"
#include "languages/older_language_file.h"
#include "languages/text_tables.h"

namespace kalm {
namespace {

TEST(StudyTexts, AnOlderLanguageFileShowsTheBuiltInEnglish) {
    const test::OlderLanguageFile older(140);
    ASSERT_TRUE(older.Made());
    for (const StudyText text : {StudyText::StudyMenu, StudyText::Star, StudyText::Print}) {
        const int n = static_cast<int>(text);
        EXPECT_FALSE(BuiltInMessage(n).empty()) << n;
        EXPECT_EQ(StudyMessage(Languages(), text, 1), BuiltInMessage(n)) << n;
    }
}

}  // namespace
}  // namespace kalm
