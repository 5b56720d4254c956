#include "lists/grammar_lines.h"

#include <string>

#include "languages/learner_captions.h"

namespace kalm {

namespace {

template <typename Table>
const std::string& Cell(const Table& table, int row, int slot) {
    static const std::string empty;
    if (row < 0 || row >= static_cast<int>(table.size()) || slot < 0 || slot > LanguageCount)
        return empty;
    return table[row][slot];
}

}  // namespace

void AppendGrammarLines(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                        std::vector<DisplayLine>& lines) {
    const int lang = slots.Lang;
    auto label = [&](int n, const char* fallback) {
        return "    " + LearnerText(tables, n, lang, fallback) + ": ";
    };
    auto word = [&](int n, const char* fallback, const std::string& value) {
        if (IsPresent(value)) lines.emplace_back(label(n, fallback), lang, value, slots.LangA);
    };
    auto named = [&](int n, const char* fallback, int code, const std::string& name) {
        if (code == 0) return;
        const std::string value = IsPresent(name) ? name : std::to_string(code);
        lines.emplace_back(label(n, fallback), lang, value, lang);
    };
    word(MsgVariant, "Variant", entry.Variant);
    named(MsgGender, "Gender", entry.Gender, Cell(tables.GenderNames, entry.Gender, lang));
    named(MsgAuxVerb, "Auxiliary verb", entry.AuxVerb,
          Cell(tables.AuxVerbNames, entry.AuxVerb, lang));
    word(MsgPastTense, "Past tense", entry.PastTense);
    word(MsgPastParticiple, "Past participle", entry.PastParticiple);
    named(MsgLevel, "Level", entry.Level, std::string());
}

}  // namespace kalm
