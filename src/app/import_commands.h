// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The imports of the main window: a word table or a FreeDict dictionary into the program's
// folder, from the File menu or dropped on the window, run as kalmimport runs them on a
// worker thread behind a progress dialog that can stop them; and the undo of the last one.
// The window hands over what it needs; the work happens in import/.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "import/import_run.h"

class QAction;
class QMainWindow;

namespace kalm::gui {

// What the main window gives the import commands.
struct ImportHost {
    QMainWindow* Window = nullptr;  // parent of the dialogs; files dropped on it are imported
    QAction* Undo = nullptr;        // enabled while there is an import to undo
    std::function<void()> Reload;   // loads the shown pair again from the files and shows it
};

class ImportCommands : public QObject {
    Q_OBJECT
public:
    ImportCommands(ImportHost host, QObject* parent);

    // The File menu's commands: ask for a file, then import it.
    void ImportTableAsked();
    void ImportFreedictAsked();
    void UndoImportAsked();

    // Imports a table (".tsv", ".csv") or a dictd index (".index") as a drop does; other
    // files are ignored. Gives whether the file was of a kind that is imported.
    bool ImportFile(const QString& path);
    void ImportTableFile(const QString& path);
    void ImportFreedictFile(const QString& path);

    // Whether an import (or its undo) is running on the worker thread now.
    bool Running() const { return m_running; }
    // Whether there is an import to undo.
    bool CanUndo() const { return !m_undo.Empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Work = std::function<ImportRunResult(ImportControl& control, const ImportMessages&)>;
    // Runs `work` on a worker thread behind the progress dialog titled `caption`; what it
    // wrote to its streams is in `out` and `err`.
    ImportRunResult RunWithProgress(const QString& caption, const QString& file, const Work& work,
                                    std::string& out, std::string& err);
    // Shows the outcome of a run, and after a write loads the pair again.
    void Finish(const QString& caption, const ImportRunResult& result, const std::string& out,
                const std::string& err);
    void RunTable(const QString& path, ExistingRecords existing);
    QString Caption(int message) const;
    void SetUndo(ImportUndo undo);

    ImportHost m_host;
    ImportUndo m_undo;
    bool m_running = false;
};

}  // namespace kalm::gui
