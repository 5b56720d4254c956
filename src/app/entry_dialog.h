// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry editor: every field of a record of language A, the translations into each
// language one word a line, and whether the reverse entries go into language B as well. It
// refuses, naming the field, what a record line cannot hold or the slot's code page cannot
// store, and a record without a translation into language B.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "import/entry_edit.h"
#include "program/slots.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace kalm::gui {

class TfrmEntry : public QDialog {
    Q_OBJECT
public:
    // The record line of another entry with the form's headword bytes and word type, if any.
    using FindOther = std::function<std::optional<std::string>(const EntryForm& form,
                                                               const std::string& editing)>;

    // Edits an entry of `langA` shown against `langB`; texts in the language of `lang`.
    // `original` is the record line edited, empty for a new word.
    TfrmEntry(QWidget* parent, int langA, int langB, int lang, const std::string& original,
              FindOther findOther);

    void SetForm(const EntryForm& form);
    // The fields as bytes of each slot's code page; meaningful once accepted.
    EntryForm Form() const;
    // The record line the accepted form replaces: the one edited, or the one the learner
    // chose to edit instead of adding a duplicate; empty for a new word.
    const std::string& Original() const { return m_original; }

    bool Reverse() const;
    void SetReverse(bool on);

    // The first problem of the fields, in the interface language, with the field it names
    // (focused by accept); nothing when the entry can be written.
    std::optional<QString> Problem(QWidget** field = nullptr) const;

public slots:
    void accept() override;

private:
    QWidget* AddField(const char* objectName, int message, QWidget* field, int slot = 0);
    void SetCaption();

    int m_langA;
    int m_langB;
    int m_lang;
    std::string m_original;
    FindOther m_findOther;
    EntryForm m_shown;  // as last set, for what no field shows

    QLineEdit* edHeadword = nullptr;
    QLineEdit* edVariant = nullptr;
    QComboBox* cbWordType = nullptr;
    QComboBox* cbGender = nullptr;
    QComboBox* cbAuxVerb = nullptr;
    QLineEdit* edPastTense = nullptr;
    QLineEdit* edPastParticiple = nullptr;
    QSpinBox* sbLevel = nullptr;
    QListWidget* lbCategories = nullptr;
    QPlainTextEdit* edSynonyms = nullptr;
    QPlainTextEdit* edAntonyms = nullptr;
    std::array<QPlainTextEdit*, LanguageCount + 1> edTranslations{};  // [slot]
    QCheckBox* chkReverse = nullptr;
    QFormLayout* m_form = nullptr;
};

}  // namespace kalm::gui
