// The study texts of a language file written before they existed: the built-in English shows,
// as for every other later message, never an empty caption.

#include "study/study_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "languages/builtin_texts.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

TEST(StudyTexts, AnOlderLanguageFileShowsTheBuiltInEnglish) {
    std::string folder = (fs::temp_directory_path() / "kalm-study-texts-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string lines;
    for (int n = 1; n <= 140; ++n)
        lines += "M" + std::to_string(n) + ",own " + std::to_string(n) + "\r\n";
    std::ofstream(fs::path(folder) / "Kalmoria.C01", std::ios::binary) << lines;
    ResetLanguages();
    uint8_t groupCount = 0;
    LoadLanguageConfig(folder + "/", groupCount);
    for (const StudyText text : {StudyText::StudyMenu, StudyText::Star, StudyText::Print}) {
        const int n = static_cast<int>(text);
        EXPECT_FALSE(BuiltInMessage(n).empty()) << n;
        EXPECT_EQ(StudyMessage(Languages(), text, 1), BuiltInMessage(n)) << n;
    }
    ResetLanguages();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kalm
