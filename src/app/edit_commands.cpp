// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/edit_commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "app/entry_dialog.h"
#include "app/word_list_model.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/settings.h"

namespace kalm::gui {

namespace {

// How long an edit waits for an import or a start that holds the folder.
constexpr std::chrono::seconds FolderWait{5};

// The slash stays in the result: "lists/a.txt" gives "lists/", and a bare "a.txt" gives "./", so a
// path without a folder still names one. Only '/' counts as a separator.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The interface language picks the message and also the slot by which its bytes become a QString,
// so the two always match.
QString Shown(int message) {
    const int lang = App().Lang;
    return SlotText(lang, ShownMessage(Languages(), message, lang));
}

// The entries of `slot` with the headword bytes `headword`, as record lines, in entry order.
std::vector<std::string> EntriesOf(int slot, std::string_view headword) {
    // Headwords are compared byte for byte over the whole table, without case folding. The lines
    // are copied out, so the result does not depend on the table staying loaded.
    std::vector<std::string> found;
    for (const std::string_view line : Store().EntryLines[slot]) {
        if (HeadwordOf(line) == headword) found.emplace_back(line);
    }
    return found;
}

int WordTypeOf(int slot, std::string_view line) { return EntryFieldsOf(slot, line).WordType; }

// The words of `words` that `others` lacks, each once.
std::vector<std::string> Added(const std::vector<std::string>& words,
                               const std::vector<std::string>& others) {
    std::vector<std::string> added;
    for (const std::string& word : words) {
        // The first search drops words already in `others`, the second repeats within `words`; the
        // order is kept. With words a, b, a, c and others b, the result is a, c.
        if (std::find(others.begin(), others.end(), word) == others.end() &&
            std::find(added.begin(), added.end(), word) == added.end()) {
            added.push_back(word);
        }
    }
    return added;
}

}  // namespace

// `host` has been moved from by the time the body runs, so everything here goes through m_host.
// WordList must be set, since it is used unchecked. Both histories are empty at this point, so
// UpdateActions starts Undo and Redo disabled.
EditCommands::EditCommands(EditHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("EditCommands"));
    m_host.WordList->installEventFilter(this);
    UpdateActions();
}

EditCommands::~EditCommands() = default;

bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host.WordList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Delete is taken, and returning true keeps the list from handling it as
        // well. With Shift, Ctrl or another modifier the key goes on to the list as usual.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeleteWord();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A block opens at row 0 or right after an end line. With end lines at rows 3 and 7, rows 0, 4 and
// 8 open blocks, provided they exist; a row the model has no line for opens none.
bool EditCommands::OpensBlock(int row) const {
    if (!m_host.Lines->Line(row)) return false;
    if (row == 0) return true;
    const DisplayLine* before = m_host.Lines->Line(row - 1);
    return before && before->Text == EntryEndLine;
}

// An empty original stands for a new entry all the way through Edit and EditsFor.
void EditCommands::NewWord() { Edit({}); }

void EditCommands::EditWord() {
    const int32_t row = m_host.ShownRow();
    const WordListRows& rows = m_host.Rows();
    if (row < 0 || row >= rows.RowCount()) return;
    // The block that holds the selected line of the entry; the first one without a selection.
    int block = 0;
    const int selected = m_host.EntryLines->currentIndex().row();
    // Counts the end lines above the selection. With end lines at rows 3 and 7, row 5 lies in
    // block 1, while row 3 itself still belongs to block 0 because the loop stops before it.
    // Without a current index `selected` is -1 and the loop does not run.
    for (int k = 0; k < selected; ++k) {
        const DisplayLine* line = m_host.Lines->Line(k);
        if (line && line->Text == EntryEndLine) ++block;
    }
    const int slot = App().LangA;
    const EntryTable& entries = Store().EntryLines[slot];
    // RowMap numbers entries from 1, hence the -1, and the blocks shown for a word are taken as
    // consecutive entries from there. A RowMap value of 12 with block 1 gives index 12. The check
    // below rejects an index past the table.
    const size_t entry = static_cast<size_t>(rows.RowMap[static_cast<size_t>(row)]) - 1 +
                         static_cast<size_t>(block);
    if (entry >= entries.size()) return;
    Edit(std::string(entries[entry]));
}

// Runs the dialog modally, then turns the accepted form into a record line and hands it to Write.
// Nothing is written on cancel or when the line comes out unchanged. Exceptions from building or
// writing the edits end in an error box here.
void EditCommands::Edit(const std::string& original) {
    const AppState& app = App();
    const int langA = app.LangA;
    if (!IsLanguageSlot(langA) || !IsLanguageSlot(app.LangB)) return;
    // Lets the dialog look for another entry with the form's headword and word type. The line
    // being edited is skipped, so an entry never counts as its own duplicate; the first match in
    // entry order is returned.
    auto findOther = [langA](const EntryForm& form, const std::string& editing)
        -> std::optional<std::string> {
        for (const std::string& line : EntriesOf(langA, form.Headword)) {
            if (line != editing && WordTypeOf(langA, line) == form.WordType) return line;
        }
        return std::nullopt;
    };
    TfrmEntry dialog(m_host.Window, langA, app.LangB, app.Lang, original, findOther);
    if (!original.empty()) dialog.SetForm(FormOfFields(EntryFieldsOf(langA, original)));
    dialog.SetReverse(ReadIntSetting(Setting::EditReverse) != 0);
    // The dialog lives on this stack frame, so the pointer is valid only while exec runs and must
    // be cleared before the function returns.
    m_dialog = &dialog;
    const int answer = dialog.exec();
    m_dialog = nullptr;
    if (answer != QDialog::Accepted) return;
    try {
        // Stored before the unchanged check below, so a new choice of the reverse box is kept even
        // if the entry itself stays the same. A cancelled dialog leaves the setting alone.
        if (dialog.Reverse() != (ReadIntSetting(Setting::EditReverse) != 0)) {
            WriteSetting(Setting::EditReverse, dialog.Reverse() ? "1" : "0");
        }
        const EntryForm form = dialog.Form();
        const std::string line = EntryLine(langA, FieldsOfForm(form));
        // Compared with the dialog's own Original(), not the parameter, and the same value is what
        // EditsFor replaces; the two uses must agree.
        if (line == dialog.Original()) return;
        Write(EditsFor(dialog.Original(), line, dialog.Reverse()), form.Headword, MsgSavedWord);
    } catch (const std::exception& error) {
        ShowMessageBox(m_host.Window, "ErrorBox", QMessageBox::Critical, Shown(MsgError),
                       ProgramText(App().Lang, error.what()), QMessageBox::Ok);
    }
}

// Only builds the edits and writes nothing. The edit of A's file comes first, and B's is added
// only if it holds at least one change.
std::vector<DataFileEdit> EditCommands::EditsFor(const std::string& original,
                                                 const std::string& line, bool reverse) const {
    const AppState& app = App();
    const int langA = app.LangA;
    const int langB = app.LangB;
    const DictionaryStore& store = Store();
    std::vector<DataFileEdit> edits;
    // A change is a pair of old and new line: an empty old line adds an entry, an empty new line
    // removes one. The version of the loaded file goes along with the edit, so the writer can tell
    // whether the file has changed since.
    edits.push_back({langA, store.DataFileName[langA], {{original, line}},
                     store.DataFileVersion[langA]});
    if (!reverse) return edits;

    const RecordFields fields = EntryFieldsOf(langA, line);
    // The translations the entry had before. If it had x and now has x and y, only y gets a
    // reverse entry; x is not touched again. For a new entry this stays empty, so every
    // translation counts as new.
    std::vector<std::string> before;
    if (!original.empty()) {
        for (const std::string& word : FormOfFields(EntryFieldsOf(langA, original)).Translations[langB]) {
            before.push_back(word);
        }
    }
    const EntryForm form = FormOfFields(fields);
    DataFileEdit reverseEdit{langB, store.DataFileName[langB], {}, store.DataFileVersion[langB]};
    // Each translation new to the entry gets the headword: in B's entry of that word with the
    // same word type (whatever its gender), else in a new entry of A's type and categories.
    for (const std::string& word : Added(form.Translations[langB], before)) {
        std::optional<std::string> existing;
        for (const std::string& candidate : EntriesOf(langB, word)) {
            if (WordTypeOf(langB, candidate) == fields.WordType) {
                existing = candidate;
                break;
            }
        }
        if (existing) {
            const std::string joined = WithTranslation(langB, *existing, langA, fields.Headword);
            // If B's entry already gives the headword back, joining leaves it as it was and no
            // change is recorded.
            if (joined != *existing) reverseEdit.Changes.push_back({*existing, joined});
            continue;
        }
        RecordFields added;
        added.Headword = word;
        added.WordType = fields.WordType;
        added.Categories = fields.Categories;
        added.Translations[static_cast<size_t>(langA)][0] = fields.Headword;
        reverseEdit.Changes.push_back({{}, EntryLine(langB, added)});
    }
    if (!reverseEdit.Changes.empty()) edits.push_back(std::move(reverseEdit));
    return edits;
}

// Deletes every entry of the shown word, not just the selected block. All the changes are
// collected first and written by one Write after the questions, so one undo step covers both
// files.
void EditCommands::DeleteWord() {
    const int32_t row = m_host.ShownRow();
    const WordListRows& rows = m_host.Rows();
    const AppState& app = App();
    const int langA = app.LangA;
    const int langB = app.LangB;
    if (row < 0 || row >= rows.RowCount() || !IsLanguageSlot(langA) || !IsLanguageSlot(langB)) return;
    try {
        const EntryTable& entries = Store().EntryLines[langA];
        const size_t first = static_cast<size_t>(rows.RowMap[static_cast<size_t>(row)]) - 1;
        const std::string headword(HeadwordOf(entries[first]));
        std::vector<std::string> lines;
        // Entries with the same headword stand together, so the run ends at the first different
        // one. Headword and lines are copies and stay usable while the message boxes are open.
        for (size_t e = first; e < entries.size() && HeadwordOf(entries[e]) == headword; ++e) {
            lines.emplace_back(entries[e]);
        }
        // The question lists what goes: each entry's word type and translations into B.
        QString question = Shown(MsgDeleteQuestion);
        question.replace(QStringLiteral("<word>"), SlotText(langA, headword), Qt::CaseInsensitive);
        question += QStringLiteral("\n");
        // A set, so a translation shared by several entries is looked up in B only once.
        std::set<std::string> translations;
        for (const std::string& line : lines) {
            const EntryForm form = FormOfFields(EntryFieldsOf(langA, line));
            QStringList words;
            for (const std::string& word : form.Translations[langB]) {
                words << SlotText(langB, word);
                translations.insert(word);
            }
            const std::string& type = Languages().WordTypeNames[std::clamp(form.WordType, 0, WordTypeRows)][app.Lang];
            // Both values go in with one arg call, so a "%1" or "%2" inside a type name or word is
            // not taken for a placeholder. A type without a name in this language is shown by its
            // number.
            question += QStringLiteral("\n%1: %2").arg(
                IsPresent(type) ? SlotText(app.Lang, type) : QString::number(form.WordType),
                words.join(QStringLiteral(", ")));
        }
        if (ShowMessageBox(m_host.Window, "DeleteWordBox", QMessageBox::Question,
                           Shown(MsgDeleteWord).remove(QStringLiteral("...")), question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        const DictionaryStore& store = Store();
        std::vector<DataFileEdit> edits;
        DataFileEdit removeA{langA, store.DataFileName[langA], {}, store.DataFileVersion[langA]};
        for (const std::string& line : lines) removeA.Changes.push_back({line, {}});
        edits.push_back(std::move(removeA));

        // B's entries that translate the word back: offered, since the learner may keep them.
        DataFileEdit removeB{langB, store.DataFileName[langB], {}, store.DataFileVersion[langB]};
        for (const std::string& word : translations) {
            for (const std::string& line : EntriesOf(langB, word)) {
                const EntryForm form = FormOfFields(EntryFieldsOf(langB, line));
                const auto& back = form.Translations[langA];
                if (std::find(back.begin(), back.end(), headword) == back.end()) continue;
                // With no value returned the new line is empty, which removes B's whole entry;
                // otherwise the entry stays without this one translation.
                const std::optional<std::string> kept = WithoutTranslation(langB, line, langA, headword);
                removeB.Changes.push_back({line, kept.value_or(std::string())});
            }
        }
        if (!removeB.Changes.empty()) {
            QString also = Shown(MsgRemoveReverse);
            also.replace(QStringLiteral("<word>"), SlotText(langA, headword), Qt::CaseInsensitive);
            also.replace(QStringLiteral("<lang>"),
                         SlotText(app.Lang, TableLanguageName(Languages(), langB, app.Lang)),
                         Qt::CaseInsensitive);
            // Answering No leaves B's file out of the edits; the deletion in A goes ahead either
            // way.
            if (ShowMessageBox(m_host.Window, "RemoveReverseBox", QMessageBox::Question,
                               Shown(MsgDeleteWord).remove(QStringLiteral("...")), also,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes) {
                edits.push_back(std::move(removeB));
            }
        }
        Write(std::move(edits), headword, MsgDeletedWord);
    } catch (const std::exception& error) {
        ShowMessageBox(m_host.Window, "ErrorBox", QMessageBox::Critical, Shown(MsgError),
                       ProgramText(App().Lang, error.what()), QMessageBox::Ok);
    }
}

// `edits` must not be empty, since the first one's path names the folder to lock. Exceptions are
// left to the callers, Edit and DeleteWord, which show them.
bool EditCommands::Write(std::vector<DataFileEdit> edits, const std::string& headword, int done) {
    FolderLock lock(FolderLockPath(FolderOf(edits.front().Path)));
    if (!lock.Take(FolderLock::Mode::Exclusive, nullptr, FolderWait)) {
        Tell(MsgListsBusy);
        return false;
    }
    const EditWriteResult written = WriteEntryChanges(edits);
    // Released before any message box or reload, so a box left open does not keep the folder
    // locked for others.
    lock.Release();
    if (written.Outcome == EditWritten::NoLongerApplies) {
        Tell(MsgNoLongerThere);
        m_host.ReloadShowing(headword);
        return false;
    }
    // The history changes only after a successful write. A new edit discards the steps waiting for
    // redo: after edits 1 and 2, an undo and edit 3, undo holds 1 and 3 and redo is empty.
    m_undo.push_back({StepOf(std::move(edits), written), headword});
    m_redo.clear();
    UpdateActions();
    m_host.ReloadShowing(headword);
    // The write succeeded here too, so the step stays undoable; only the status message differs.
    if (written.Outcome == EditWritten::WrittenOnNewer) {
        m_host.Status->showMessage(Shown(MsgChangedMeanwhile));
    } else {
        Say(done, headword);
    }
    return true;
}

void EditCommands::Undo() { Retrace(true); }

void EditCommands::Redo() { Retrace(false); }

// Undo and redo are the same move between two stacks: the newest step leaves one, is applied to
// the files and lands on the other.
bool EditCommands::Retrace(bool undo) {
    std::vector<Step>& from = undo ? m_undo : m_redo;
    std::vector<Step>& to = undo ? m_redo : m_undo;
    if (from.empty()) return false;
    try {
        Step step = std::move(from.back());
        from.pop_back();
        FolderLock lock(FolderLockPath(FolderOf(step.Files.Edits.front().Path)));
        if (!lock.Take(FolderLock::Mode::Exclusive, nullptr, FolderWait)) {
            // Nothing was written, so the step goes back on top and can be tried again later.
            from.push_back(std::move(step));
            Tell(MsgListsBusy);
            return false;
        }
        const EditWriteResult written = undo ? UndoEditStep(step.Files) : RedoEditStep(step.Files);
        lock.Release();
        UpdateActions();
        if (written.Outcome == EditWritten::NoLongerApplies) {
            // The step cannot be retraced any more; it leaves the history.
            Tell(MsgNoLongerThere);
            m_host.ReloadShowing(step.Headword);
            return false;
        }
        // Copied because the step is moved into the other history on the next line, while its
        // headword is still needed for the reload and the message.
        const std::string headword = step.Headword;
        to.push_back(std::move(step));
        // The call above ran while the step was in neither history; this one enables the opposite
        // action now that the step has arrived there.
        UpdateActions();
        m_host.ReloadShowing(headword);
        Say(undo ? MsgUndoneWord : MsgRedoneWord, headword);
        return true;
    } catch (const std::exception& error) {
        // The step had already been taken off its history when the exception came, so the actions
        // must be matched to the lists again.
        UpdateActions();
        ShowMessageBox(m_host.Window, "ErrorBox", QMessageBox::Critical, Shown(MsgError),
                       ProgramText(App().Lang, error.what()), QMessageBox::Ok);
        return false;
    }
}

// Must follow every change to either history, as nothing else here sets the enabled state. An
// action the window does not provide is skipped.
void EditCommands::UpdateActions() {
    if (QAction* undo = m_host.Action("Undo1")) undo->setEnabled(!m_undo.empty());
    if (QAction* redo = m_host.Action("Redo1")) redo->setEnabled(!m_redo.empty());
}

// The headword is shown by language A's slot, while the message around it uses the interface
// language.
void EditCommands::Say(int message, const std::string& headword) {
    QString text = Shown(message);
    text.replace(QStringLiteral("<word>"), SlotText(App().LangA, headword), Qt::CaseInsensitive);
    m_host.Status->showMessage(text);
}

// For problems the user must notice: a box that waits for OK, where Say only sets the status line.
void EditCommands::Tell(int message) {
    ShowMessageBox(m_host.Window, "EditProblemBox", QMessageBox::Warning,
                   Shown(MsgEditMenu), Shown(message), QMessageBox::Ok);
}

}  // namespace kalm::gui
