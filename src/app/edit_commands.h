// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Edit menu's commands: a new word, editing and deleting the shown word, with the reverse
// entries in language B, and undo and redo of this run's edits. Every change is written at
// once, to both files together, under the folder's lock; the lists follow by a new load.

#include <QObject>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/entry_edit.h"
#include "lists/word_list.h"

class QAction;
class QListView;
class QMainWindow;
class QStatusBar;

namespace kalm::gui {

class EntryLinesModel;
class TfrmEntry;

// What the main window gives the edit commands.
struct EditHost {
    QMainWindow* Window = nullptr;
    QStatusBar* Status = nullptr;
    QListView* WordList = nullptr;  // lbLangA: its Delete key deletes
    QListView* EntryLines = nullptr;  // lbLangB
    const EntryLinesModel* Lines = nullptr;
    std::function<const WordListRows&()> Rows;
    std::function<int32_t()> ShownRow;  // the selected row of lbLangA, or -1
    // Loads both files of the pair again and shows the row of `headword` (exact bytes), or
    // the row its key would take.
    std::function<void(const std::string& headword)> ReloadShowing;
    std::function<QAction*(std::string_view objectName)> Action;
};

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(EditHost host, QObject* parent);
    ~EditCommands() override;

    void NewWord();
    void EditWord();
    void DeleteWord();
    void Undo();
    void Redo();

    // Whether line `row` of the right list is the word-type line that opens an entry block.
    bool OpensBlock(int row) const;
    // The entry dialog while it is open (for the window's tests).
    TfrmEntry* OpenDialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit(const std::string& original);
    // The edits of a written entry `line` (replacing `original`, empty for a new one) of the
    // pair, with the reverse entries when `reverse`.
    std::vector<DataFileEdit> EditsFor(const std::string& original, const std::string& line,
                                       bool reverse) const;
    // Writes `edits` under the folder's lock, keeps the step for undo, loads the pair again
    // showing `headword` and says `done` in the status line; false when nothing was written.
    bool Write(std::vector<DataFileEdit> edits, const std::string& headword, int done);
    bool Retrace(bool undo);
    void UpdateActions();
    void Say(int message, const std::string& headword);
    void Tell(int message);

    EditHost m_host;
    struct Step {
        EditStep Files;
        std::string Headword;
    };
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    TfrmEntry* m_dialog = nullptr;
};

}  // namespace kalm::gui
