// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/entry_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "ordering/record_layout.h"
#include "platform/ascii.h"
#include "program/plain_text.h"

namespace kalm::gui {

namespace {

// Builds the entry form, fills it from an EntryForm and reads it back, checking it before the
// dialog may close. SetForm decodes stored bytes into the widgets and Form encodes them again,
// each with the code page of the slot concerned; between the two the widgets hold the state, and
// m_shown keeps what no widget shows. accept first asks Problem for a reason to refuse, then asks
// m_findOther for another entry like this one, and only after both closes the dialog. The
// constructor must have built the fields before any of these run, since they use the widget
// pointers.
template <typename Table>
std::string CellOf(const Table& table, int row, int slot) {
    // Both bounds are checked because codes and slots are used directly as indexes. Slot
    // LanguageCount itself is valid, so the slot test uses > where the row test uses >=. The empty
    // text returned otherwise counts as blank to the callers, which then skip the code.
    if (row < 0 || row >= static_cast<int>(table.size()) || slot < 0 || slot > LanguageCount)
        return {};
    return table[row][slot];
}

// A list of codes and their names in the interface language; the first item is none (0).
void FillCodes(QComboBox* box, int lang, int rows, const std::function<std::string(int)>& name) {
    // The empty item carries the number 0 as its data, so Form reads "none" as 0 without a special
    // case.
    box->addItem(QString(), 0);
    for (int code = 1; code <= rows; ++code) {
        const std::string text = name(code);
        // Skipped names make the item index differ from the code: if code 3 is blank, code 4
        // stands at index 3. Selection and reading therefore go by the item data, never by the
        // index.
        if (IsBlank(text)) continue;
        box->addItem(SlotText(lang, text), code);
    }
}

// Selects by item data, so code 0 finds the empty first item. An added number stays in the box for
// later calls, which then find it instead of adding it twice.
void SelectCode(QComboBox* box, int code) {
    int index = box->findData(code);
    if (index < 0) {
        // A code the language file does not name still shows, as its number.
        box->addItem(QString::number(code), code);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Gives one word for each line that is not blank, trimmed and in the order typed: the lines "a",
// "" and " b " give "a" and "b". Repeated words are kept.
QStringList WordLines(const QPlainTextEdit* box) {
    QStringList words;
    for (const QString& line : box->toPlainText().split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty()) words << word;
    }
    return words;
}

std::vector<std::string> WordBytes(const QPlainTextEdit* box, int slot) {
    std::vector<std::string> words;
    for (const QString& word : WordLines(box)) words.push_back(SlotBytes(slot, word));
    return words;
}

// Replaces the whole text of the box, one word a line, which is the form WordLines splits again.
void SetWords(QPlainTextEdit* box, int slot, const std::vector<std::string>& words) {
    QStringList lines;
    for (const std::string& word : words) lines << SlotText(slot, word);
    box->setPlainText(lines.join(QLatin1Char('\n')));
}

// The characters of `text` that the code page of `slot` cannot store, each once.
QString Unstorable(const QString& text, int slot) {
    QString missing;
    for (const QChar c : text) {
        // A character outside the basic plane takes two QChars, and neither half can be tested
        // alone. The high half adds one replacement mark for the pair and the low half adds
        // nothing.
        if (c.isSurrogate()) {
            if (c.isHighSurrogate()) missing += QStringLiteral("\uFFFD");
            continue;
        }
        const QString one(c);
        // The test is a round trip: encode the character for the slot, decode it and compare. A
        // character that comes back changed or not at all would be stored as something else than
        // was typed.
        if (SlotText(slot, SlotBytes(slot, one)) != one && !missing.contains(c)) missing += c;
    }
    return missing;
}

// Only the line and plain text fields have typed text; for combo boxes, the spin box and the
// category list the result is empty.
QString TypedText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(field)) return box->toPlainText();
    return {};
}

QPlainTextEdit* WordBox(QWidget* parent, int lines) {
    auto* box = new QPlainTextEdit(parent);
    // Tab goes on to the next field instead of putting a tab character into a word.
    box->setTabChangesFocus(true);
    // Without wrapping, a line on the screen is a line of text, and so exactly one word.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Equal minimum and maximum fix the height in the form. With a line spacing of 15 pixels, a
    // box of 2 lines is 15 * 2 + 12 = 42 pixels high.
    const int height = box->fontMetrics().lineSpacing() * lines + 12;
    box->setMinimumHeight(height);
    box->setMaximumHeight(height);
    return box;
}

}  // namespace

// The order of the AddField calls is the order of the rows on the screen. Fields stay empty until
// SetForm is called; `original` only chooses the caption and is handed to m_findOther, it is not
// parsed here.
TfrmEntry::TfrmEntry(QWidget* parent, int langA, int langB, int lang, const std::string& original,
                     FindOther findOther)
    : QDialog(parent),
      m_langA(langA),
      m_langB(langB),
      m_lang(lang),
      m_original(original),
      m_findOther(std::move(findOther)) {
    setObjectName(QStringLiteral("frmEntry"));
    const LanguageTables& tables = Languages();

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* fields = new QWidget(scroll);
    m_form = new QFormLayout(fields);
    scroll->setWidget(fields);
    outer->addWidget(scroll, 1);

    // AddField returns the very widget it was given, so the static_cast back to the created type
    // is correct here and for the fields below.
    edHeadword = static_cast<QLineEdit*>(
        AddField("edHeadword", MsgHeadwordField, new QLineEdit(fields), langA));
    edVariant = static_cast<QLineEdit*>(
        AddField("edVariant", MsgVariantField, new QLineEdit(fields), langA));
    cbWordType = static_cast<QComboBox*>(AddField("cbWordType", MsgWordTypeField, new QComboBox(fields)));
    FillCodes(cbWordType, lang, WordTypeRows,
              [&](int code) { return CellOf(tables.WordTypeNames, code, lang); });
    // The translations into language B come right after the word type: the record needs them.
    auto addTranslations = [&](int slot, int lines) {
        // The slot number makes the object names distinct, as in edTranslations3. The byte array
        // must outlive the AddField call, which reads the name through a pointer.
        const QByteArray name = "edTranslations" + QByteArray::number(slot);
        edTranslations[slot] = static_cast<QPlainTextEdit*>(
            AddField(name.constData(), MsgTranslationsField, WordBox(fields, lines), slot));
    };
    // A langB that is no language slot gets no box, and its entry in edTranslations stays null.
    if (IsLanguageSlot(langB)) addTranslations(langB, 4);
    cbGender = static_cast<QComboBox*>(AddField("cbGender", MsgGender, new QComboBox(fields)));
    FillCodes(cbGender, lang, GenderRows,
              [&](int code) { return CellOf(tables.GenderNames, code, lang); });
    cbAuxVerb = static_cast<QComboBox*>(AddField("cbAuxVerb", MsgAuxVerb, new QComboBox(fields)));
    FillCodes(cbAuxVerb, lang, AuxVerbRows,
              [&](int code) { return CellOf(tables.AuxVerbNames, code, lang); });
    edPastTense = static_cast<QLineEdit*>(
        AddField("edPastTense", MsgPastTense, new QLineEdit(fields), langA));
    edPastParticiple = static_cast<QLineEdit*>(
        AddField("edPastParticiple", MsgPastParticiple, new QLineEdit(fields), langA));
    sbLevel = static_cast<QSpinBox*>(AddField("sbLevel", MsgLevel, new QSpinBox(fields)));
    // The spin box clamps typed and set values to this range, so the Level that Form returns lies
    // between 0 and 127.
    sbLevel->setRange(0, 127);
    lbCategories = static_cast<QListWidget*>(
        AddField("lbCategories", MsgCategories, new QListWidget(fields)));
    for (int code = 1; code <= CategoryRows; ++code) {
        const std::string text = CellOf(tables.CategoryNames, code, lang);
        if (IsBlank(text)) continue;
        auto* item = new QListWidgetItem(SlotText(lang, text), lbCategories);
        // Rows of codes without a name are left out, so the code travels with the item and is not
        // derived from its row.
        item->setData(Qt::UserRole, code);
        // The items can be checked but not selected: the check mark is the only state that SetForm
        // writes and Form reads.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lbCategories->setMaximumHeight(lbCategories->fontMetrics().lineSpacing() * 5 + 12);
    edSynonyms = static_cast<QPlainTextEdit*>(
        AddField("edSynonyms", MsgSynonymsField, WordBox(fields, 2), langA));
    edAntonyms = static_cast<QPlainTextEdit*>(
        AddField("edAntonyms", MsgAntonymsField, WordBox(fields, 2), langA));
    // The remaining languages follow in slot order with smaller boxes. Language A is left out, so
    // its array entry stays null unless it is also language B; loops over edTranslations must test
    // the pointer.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (slot != langB && slot != langA) addTranslations(slot, 2);
    }

    // This box and the buttons belong to the outer layout, not the scrolled form, so they stay in
    // view while the fields scroll.
    chkReverse = new QCheckBox(SlotText(lang, ShownMessage(tables, MsgAlsoReverse, lang)), this);
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    chkReverse->setAccessibleName(chkReverse->text());
    ApplySlotFont(chkReverse, lang);
    outer->addWidget(chkReverse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("EntryButtons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmEntry::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmEntry::reject);
    outer->addWidget(buttons);

    SetCaption();
    ApplySlotFont(this, lang);
    // Tall enough for the fields of language A and B, never taller than the screen.
    const QSize wanted = sizeHint().expandedTo(QSize(460, 640));
    // The parent's screen is preferred because the dialog is to open there. The limit is nine
    // tenths of the free area: with 600 pixels of free height, a wanted height of 640 becomes 540,
    // and the scroll area takes up the difference.
    const QRect room = (parent ? parent->screen() : screen())->availableGeometry();
    resize(wanted.boundedTo(room.size() * 9 / 10));
    edHeadword->setFocus();
}

// Adds a labelled row and returns `field` unchanged. `slot` gives the field the font of the
// language typed into it, while the label keeps the interface language's font; slot 0 leaves the
// field's font alone. For MsgTranslationsField the slot also supplies the language named in the
// label. Problem later finds the label through m_form, so each field must be added here.
QWidget* TfrmEntry::AddField(const char* objectName, int message, QWidget* field, int slot) {
    const LanguageTables& tables = Languages();
    QString text = SlotText(m_lang, ShownMessage(tables, message, m_lang));
    if (message == MsgTranslationsField) {
        text.replace(QStringLiteral("<lang>"), SlotText(m_lang, TableLanguageName(tables, slot, m_lang)),
                     Qt::CaseInsensitive);
    }
    auto* label = new QLabel(text, field->parentWidget());
    // The buddy lets a mnemonic in the label move the focus to the field.
    label->setBuddy(field);
    ApplySlotFont(label, m_lang);
    field->setObjectName(QLatin1String(objectName));
    field->setAccessibleName(text);
    if (slot != 0) ApplySlotFont(field, slot);
    m_form->addRow(label, field);
    return field;
}

// Depends on m_original, so it has to be called again whenever that changes between empty and a
// record line. The dots are removed from the text because a title does not need them.
void TfrmEntry::SetCaption() {
    const int message = m_original.empty() ? MsgNewWord : MsgEditWord;
    setWindowTitle(SlotText(m_lang, ShownMessage(Languages(), message, m_lang))
                       .remove(QStringLiteral("...")));
}

// Overwrites all fields, including anything typed, but leaves the reverse check box and m_original
// alone. The form is kept whole in m_shown so that Form can return a translation group that has no
// box.
void TfrmEntry::SetForm(const EntryForm& form) {
    m_shown = form;
    edHeadword->setText(SlotText(m_langA, form.Headword));
    edVariant->setText(SlotText(m_langA, form.Variant));
    SelectCode(cbWordType, form.WordType);
    SelectCode(cbGender, form.Gender);
    SelectCode(cbAuxVerb, form.AuxVerb);
    edPastTense->setText(SlotText(m_langA, form.PastTense));
    edPastParticiple->setText(SlotText(m_langA, form.PastParticiple));
    sbLevel->setValue(form.Level);
    for (int i = 0; i < lbCategories->count(); ++i) {
        QListWidgetItem* item = lbCategories->item(i);
        const int code = item->data(Qt::UserRole).toInt();
        const bool on = std::find(form.Categories.begin(), form.Categories.end(), code) !=
                        form.Categories.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Categories with no row of their own are appended as checked numbers. Without this, Form
    // would drop them and saving an untouched entry would lose them.
    for (const int code : form.Categories) {
        bool listed = false;
        for (int i = 0; i < lbCategories->count(); ++i) {
            listed = listed || lbCategories->item(i)->data(Qt::UserRole).toInt() == code;
        }
        if (listed) continue;
        auto* item = new QListWidgetItem(QString::number(code), lbCategories);
        item->setData(Qt::UserRole, code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    SetWords(edSynonyms, m_langA, form.Synonyms);
    SetWords(edAntonyms, m_langA, form.Antonyms);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (edTranslations[slot]) SetWords(edTranslations[slot], slot, form.Translations[slot]);
    }
}

// Reads the widgets back with surrounding blanks trimmed. Categories come in list order, not in
// the order given to SetForm: {5, 2} comes back as {2, 5} when both are named in the list. The
// bytes match what was typed only if every character is storable, which Problem checks before it
// calls this.
EntryForm TfrmEntry::Form() const {
    EntryForm form;
    form.Headword = SlotBytes(m_langA, edHeadword->text().trimmed());
    form.Variant = SlotBytes(m_langA, edVariant->text().trimmed());
    form.WordType = cbWordType->currentData().toInt();
    for (int i = 0; i < lbCategories->count(); ++i) {
        const QListWidgetItem* item = lbCategories->item(i);
        if (item->checkState() == Qt::Checked) form.Categories.push_back(item->data(Qt::UserRole).toInt());
    }
    form.Gender = cbGender->currentData().toInt();
    form.AuxVerb = cbAuxVerb->currentData().toInt();
    form.PastTense = SlotBytes(m_langA, edPastTense->text().trimmed());
    form.PastParticiple = SlotBytes(m_langA, edPastParticiple->text().trimmed());
    form.Level = sbLevel->value();
    form.Synonyms = WordBytes(edSynonyms, m_langA);
    form.Antonyms = WordBytes(edAntonyms, m_langA);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        // A group the dialog has no box for (that of language A itself) stays as it was.
        form.Translations[slot] = edTranslations[slot] ? WordBytes(edTranslations[slot], slot)
                                                       : m_shown.Translations[slot];
    }
    return form;
}

bool TfrmEntry::Reverse() const { return chkReverse->isChecked(); }

void TfrmEntry::SetReverse(bool on) { chkReverse->setChecked(on); }

// Stops at the first problem, so the order of the checks decides what the user sees. `field` may
// be null; it is written only when a message is built and keeps its old value when there is no
// problem.
std::optional<QString> TfrmEntry::Problem(QWidget** field) const {
    const LanguageTables& tables = Languages();
    // Messages name a field by its visible label; the accessible name, set to the same text by
    // AddField, stands in if no label is found.
    auto label = [&](QWidget* w) {
        auto* named = qobject_cast<QLabel*>(m_form->labelForField(w));
        return named ? named->text() : w->accessibleName();
    };
    // Sets the reported field as a side effect, so building a message through this helper is also
    // what tells accept where to put the focus.
    auto text = [&](int message, QWidget* w) {
        if (field) *field = w;
        QString shown = SlotText(m_lang, ShownMessage(tables, message, m_lang));
        shown.replace(QStringLiteral("<field>"), label(w), Qt::CaseInsensitive);
        return shown;
    };
    auto langName = [&](int slot) { return SlotText(m_lang, TableLanguageName(tables, slot, m_lang)); };

    // First what the code pages cannot store: the bytes would not be what was typed.
    struct Typed {
        QWidget* widget;
        QString text;
        int slot;
    };
    // The raw texts are tested, not the result of Form, whose bytes have already been through the
    // code page. Each is paired with the slot that will encode it: headword, forms, synonyms and
    // antonyms with language A, each translation box with its own language.
    std::vector<Typed> typed = {
        {edHeadword, edHeadword->text(), m_langA},
        {edVariant, edVariant->text(), m_langA},
        {edPastTense, edPastTense->text(), m_langA},
        {edPastParticiple, edPastParticiple->text(), m_langA},
        {edSynonyms, edSynonyms->toPlainText(), m_langA},
        {edAntonyms, edAntonyms->toPlainText(), m_langA},
    };
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (edTranslations[slot]) {
            typed.push_back({edTranslations[slot], edTranslations[slot]->toPlainText(), slot});
        }
    }
    for (const Typed& t : typed) {
        const QString missing = Unstorable(t.text, t.slot);
        if (missing.isEmpty()) continue;
        QString shown = text(MsgOutsideCodePage, t.widget);
        shown.replace(QStringLiteral("<lang>"), langName(t.slot), Qt::CaseInsensitive);
        shown.replace(QStringLiteral("<chars>"), missing, Qt::CaseInsensitive);
        return shown;
    }

    // The remaining rules concern the encoded record, so they are checked on the bytes. m_langB is
    // passed because a translation into that language is required.
    const std::optional<EntryFieldProblem> problem = CheckEntry(Form(), m_langB);
    if (!problem) return std::nullopt;
    QWidget* w = edHeadword;
    // The limit shown for <n>; only fields that hold lists set it, and only the TooMany message
    // uses it.
    int most = 0;
    switch (problem->Field) {
        case EntryField::Headword: w = edHeadword; break;
        case EntryField::Variant: w = edVariant; break;
        case EntryField::WordType: w = cbWordType; break;
        case EntryField::Categories: w = lbCategories; most = MaxCategories; break;
        case EntryField::Gender: w = cbGender; break;
        case EntryField::AuxVerb: w = cbAuxVerb; break;
        case EntryField::PastTense: w = edPastTense; break;
        case EntryField::PastParticiple: w = edPastParticiple; break;
        case EntryField::Level: w = sbLevel; break;
        case EntryField::Synonyms: w = edSynonyms; most = MaxSynonyms; break;
        case EntryField::Antonyms: w = edAntonyms; most = MaxAntonyms; break;
        case EntryField::Translations:
            // For translations, Group is the language slot and so the index of the box.
            w = edTranslations[static_cast<size_t>(problem->Group)];
            most = MaxTranslations;
            break;
    }
    switch (problem->Problem) {
        case EntryProblem::Separator: {
            // The separators the field holds, as typed.
            const QString typedText = TypedText(w);
            QStringList found;
            for (const char c : {FieldSeparator, ItemSeparator, GroupSeparator}) {
                if (typedText.contains(QLatin1Char(c))) found << QString(QLatin1Char(c));
            }
            QString shown = text(MsgFieldSeparator, w);
            shown.replace(QStringLiteral("<char>"), found.join(QLatin1Char(' ')), Qt::CaseInsensitive);
            return shown;
        }
        case EntryProblem::ControlByte: return text(MsgFieldControl, w);
        case EntryProblem::Blank: return text(MsgFieldEmpty, w);
        case EntryProblem::TooMany: {
            QString shown = text(MsgFieldTooMany, w);
            shown.replace(QStringLiteral("<n>"), QString::number(most), Qt::CaseInsensitive);
            return shown;
        }
        case EntryProblem::NoTranslation: {
            QString shown = text(MsgNoTranslationInto, w);
            shown.replace(QStringLiteral("<lang>"), langName(problem->Group), Qt::CaseInsensitive);
            return shown;
        }
        case EntryProblem::OutOfRange: return text(MsgFieldOutOfRange, w);
    }
    return std::nullopt;
}

// Returning without QDialog::accept keeps the dialog open with its fields. That happens after a
// problem and after either answer to the duplicate question, so the user has to press OK again.
void TfrmEntry::accept() {
    QWidget* field = nullptr;
    if (const std::optional<QString> problem = Problem(&field)) {
        ShowMessageBox(this, "EntryProblemBox", QMessageBox::Warning, windowTitle(), *problem,
                       QMessageBox::Ok);
        if (field) field->setFocus(Qt::OtherFocusReason);
        return;
    }
    const EntryForm form = Form();
    // The search is optional: with an empty function, duplicates are not looked for. m_original
    // goes along so that the entry being edited can be told from another one.
    if (m_findOther) {
        if (const std::optional<std::string> other = m_findOther(form, m_original)) {
            const LanguageTables& tables = Languages();
            QString question = SlotText(m_lang, ShownMessage(tables, MsgAlreadyInList, m_lang));
            question.replace(QStringLiteral("<word>"), edHeadword->text().trimmed(), Qt::CaseInsensitive);
            question.replace(QStringLiteral("<type>"), cbWordType->currentText(), Qt::CaseInsensitive);
            const auto answer =
                ShowMessageBox(this, "DuplicateEntryBox", QMessageBox::Question, windowTitle(),
                               question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            // Yes replaces everything typed with the fields of the existing entry; No leaves the
            // typed fields as they are, to be changed or cancelled.
            if (answer == QMessageBox::Yes) {
                // The learner goes on with the entry that is there; nothing is written yet.
                m_original = *other;
                SetForm(FormOfFields(EntryFieldsOf(m_langA, *other)));
                SetCaption();
                edHeadword->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    }
    QDialog::accept();
}

}  // namespace kalm::gui
