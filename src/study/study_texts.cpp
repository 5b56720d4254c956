// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/study_texts.h"

#include "languages/captions.h"

namespace kalm {

std::string StudyMessage(const LanguageTables& tables, StudyText text, int lang) {
    return ShownMessage(tables, static_cast<int>(text), lang);
}

}  // namespace kalm
