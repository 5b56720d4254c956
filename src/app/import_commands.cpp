// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/import_commands.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <sstream>
#include <thread>

#include "app/windows.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/plain_text.h"
#include "program/program.h"

namespace kalm::gui {

namespace {

// The worker's side of the dialog: atomics the dialog reads on a timer.
class WorkerControl : public ImportControl {
public:
    // The import polls this on the worker thread, so a cancel is a request that takes effect only
    // when the import next asks.
    bool Cancelled() override { return m_cancel.load(); }
    void Progress(int percent) override { m_percent.store(percent); }
    void Committing() override { m_committing.store(true); }
    void WaitingForFolder() override { m_waiting.store(true); }

    // Nothing sets the flag back to false, so one control serves one run; RunWithProgress makes a
    // new one each time.
    void Cancel() { m_cancel.store(true); }
    int Percent() const { return m_percent.load(); }
    bool InCommit() const { return m_committing.load(); }
    bool Waiting() const { return m_waiting.load(); }

private:
    // The worker writes and the dialog's thread reads, or the other way round for the cancel flag,
    // without a lock. Each value stands alone: a reader must not expect two of them to come from
    // the same moment.
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_committing{false};
    std::atomic<bool> m_waiting{false};
};

// The progress dialog. Closing it, Esc or its button ask the import to stop; it goes away
// only when the worker is done.
class ImportProgressDialog : public QDialog {
public:
    // The control is held by reference and must outlive the dialog, so RunWithProgress declares it
    // first.
    ImportProgressDialog(QWidget* parent, WorkerControl& control)
        : QDialog(parent), m_control(control) {
        setObjectName(QStringLiteral("ImportProgress"));
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        m_file = new QLabel(this);
        m_file->setObjectName(QStringLiteral("lblImportFile"));
        // Without this a file name that looks like markup, such as "<b>x</b>.tsv", would be
        // rendered instead of shown as it is.
        m_file->setTextFormat(Qt::PlainText);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("barImport"));
        m_bar->setRange(0, 100);
        // The toolkit's own Cancel button, in the words of its translations.
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        m_cancel = buttons->button(QDialogButtonBox::Cancel);
        m_cancel->setObjectName(QStringLiteral("btnCancelImport"));
        layout->addWidget(m_file);
        layout->addWidget(m_bar);
        layout->addWidget(buttons);
        // Leads the button into the override of reject() below, the same path that Esc and closing
        // the window take through QDialog.
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
        setMinimumWidth(360);
    }
    void SetFile(const QString& caption, const QString& file) {
        setWindowTitle(caption);
        m_file->setText(file);
        m_file->setAccessibleName(file);
        setAccessibleName(caption);
        m_bar->setAccessibleName(caption);
        m_cancel->setAccessibleName(m_cancel->text());
    }
    // Called by the timer of RunWithProgress on the dialog's thread; the worker itself touches no
    // widget.
    void Update() {
        // A range of 0 to 0 turns the bar into a busy indicator. The waiting flag is never
        // cleared, so the percentage ends this state: waiting at 0 percent shows busy, and the
        // first report of 1 percent brings back the range 0 to 100.
        if (m_control.Waiting() && m_control.Percent() == 0)
            m_bar->setRange(0, 0);
        else
            m_bar->setRange(0, 100);
        m_bar->setValue(m_control.Percent());
        // The renames have begun: a stop could no longer keep the files as they were.
        if (m_control.InCommit()) m_cancel->setEnabled(false);
    }
    // QDialog::reject() is not called, because it would hide the dialog while the worker still
    // runs. The disabled button shows that the request was taken; a further Esc just stores the
    // same flag again.
    void reject() override {
        m_control.Cancel();
        m_cancel->setEnabled(false);
    }
    // Goes past reject() straight to QDialog::done, which hides the dialog. RunWithProgress calls
    // it after the worker has been joined.
    void Done() { QDialog::done(Accepted); }

private:
    WorkerControl& m_control;
    QLabel* m_file = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The first line of `text` without a trailing "..." or ellipsis: a menu caption as a title.
QString TitleOf(QString text) {
    text = text.trimmed();
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    if (text.endsWith(QChar(0x2026))) text.chop(1);
    // Trimmed a second time because a space may stand before the dots: "Import table ..." becomes
    // "Import table " after the chop and "Import table" here.
    return text.trimmed();
}

}  // namespace

ImportCommands::ImportCommands(ImportHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("ImportCommands"));
    if (m_host.Window) {
        // Qt sends drag and drop events only to a widget that accepts drops; the event filter then
        // lets this object answer them for the window.
        m_host.Window->setAcceptDrops(true);
        m_host.Window->installEventFilter(this);
    }
    // m_undo starts empty, so the action starts disabled to agree with CanUndo().
    if (m_host.Undo) m_host.Undo->setEnabled(false);
}

// The interface language is read on each call, so a dialog opened after a language change has its
// title in the new language.
QString ImportCommands::Caption(int message) const {
    const int lang = App().Lang;
    return TitleOf(SlotText(lang, ShownMessage(Languages(), message, lang)));
}

// Every later change of m_undo goes through here, which keeps the action's enabled state and
// CanUndo() in step. Passing an empty undo disables the action.
void ImportCommands::SetUndo(ImportUndo undo) {
    m_undo = std::move(undo);
    if (m_host.Undo) m_host.Undo->setEnabled(!m_undo.Empty());
}

void ImportCommands::ImportTableAsked() {
    // Both spellings of each extension are listed for file dialogs that match case. The second
    // filter offers every file, and a file chosen here goes to the import without the check by
    // kind that a dropped file gets.
    const QString path =
        QFileDialog::getOpenFileName(m_host.Window, Caption(MsgImportTable), QString(),
                                     QStringLiteral("*.tsv *.csv *.TSV *.CSV;;*"));
    // An empty path means that the user closed the dialog without a choice.
    if (!path.isEmpty()) ImportTableFile(path);
}

void ImportCommands::ImportFreedictAsked() {
    const QString path = QFileDialog::getOpenFileName(m_host.Window, Caption(MsgImportFreedict),
                                                      QString::fromLatin1(FreedictFolder),
                                                      QStringLiteral("*.index"));
    if (!path.isEmpty()) ImportFreedictFile(path);
}

bool ImportCommands::ImportFile(const QString& path) {
    // The return value tells only whether the kind of file is one that is imported. It is true as
    // well when the import then fails or is cancelled.
    switch (KindOfDroppedFile(path.toStdString())) {
        case DroppedKind::Table:
            ImportTableFile(path);
            return true;
        case DroppedKind::Freedict:
            ImportFreedictFile(path);
            return true;
        case DroppedKind::None:
            break;
    }
    return false;
}

// The first run keeps existing records. If it ends in NeedsChoice, RunTable asks the user and
// calls itself with the answer.
void ImportCommands::ImportTableFile(const QString& path) { RunTable(path, ExistingRecords::Keep); }

void ImportCommands::RunTable(const QString& path, ExistingRecords existing) {
    const QString caption = Caption(MsgImportTable);
    ImportOptions options;
    // encodeName gives the bytes the file system uses for the name, which need not be the UTF-8
    // that toStdString would give.
    options.TablePath = QFile::encodeName(path).toStdString();
    options.Folder = App().AppDir;
    options.Existing = existing;
    // The window shows the folder's language files already; the import reads them.
    options.LanguagesLoaded = true;
    std::string out;
    std::string err;
    // The work holds its own copy of the options, hence `mutable` to set Control. That pointer
    // refers to a local of RunWithProgress and is valid only during the call.
    const ImportRunResult result = RunWithProgress(
        caption, path,
        [options](ImportControl& control, const ImportMessages& messages) mutable {
            options.Control = &control;
            return RunTableImport(options, messages);
        },
        out, err);
    // Every outcome but NeedsChoice is final, failures included, and goes to Finish. Only
    // NeedsChoice goes on to the question below.
    if (result.Outcome != ImportOutcome::NeedsChoice) {
        Finish(caption, result, out, err);
        return;
    }
    const int lang = App().Lang;
    QString question = SlotText(lang, ShownMessage(Languages(), MsgImportReplaceOrMerge, lang));
    for (const std::string& line : result.KeptLines)
        question += QStringLiteral("\n") + ProgramText(lang, line);
    // One message holds both button captions, parted by a slash: "Replace/Merge" gives "Replace"
    // for Yes and "Merge" for No. The order must match the mapping of the answers below. value()
    // yields an empty string where a part is missing, while at() would need the index to exist.
    const QStringList buttons =
        SlotText(lang, ShownMessage(Languages(), MsgImportReplaceMergeButtons, lang))
            .split(QLatin1Char('/'));
    const QMessageBox::StandardButton chosen = ShowMessageBox(
        m_host.Window, "ImportQuestion", QMessageBox::Question, caption, question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
        {{QMessageBox::Yes, buttons.value(0)}, {QMessageBox::No, buttons.value(1)}});
    // Whatever is neither Yes nor No counts as Cancel.
    const std::optional<ExistingRecords> answer =
        ExistingRecordsFor(chosen == QMessageBox::Yes  ? KeptFilesAnswer::Replace
                           : chosen == QMessageBox::No ? KeptFilesAnswer::Merge
                                                       : KeptFilesAnswer::Cancel);
    // The import runs again from the start with the chosen treatment, and that run's result and
    // messages are the ones reported; the first run's output is dropped. Without an answer the
    // method ends silently and the earlier undo stays.
    if (answer) RunTable(path, *answer);
}

void ImportCommands::ImportFreedictFile(const QString& path) {
    const QString caption = Caption(MsgImportFreedict);
    FreedictImportOptions options;
    options.Dictionary = QFile::encodeName(path).toStdString();
    options.Folder = App().AppDir;
    options.LanguagesLoaded = true;
    std::string out;
    std::string err;
    const ImportRunResult result = RunWithProgress(
        caption, path,
        [options](ImportControl& control, const ImportMessages& messages) mutable {
            options.Control = &control;
            return RunFreedictImport(options, messages, nullptr);
        },
        out, err);
    // A dictionary has no question step: an outcome of NeedsChoice would land in Finish's default
    // branch and be shown as a failure.
    Finish(caption, result, out, err);
}

void ImportCommands::UndoImportAsked() {
    const QString caption = Caption(MsgUndoImport);
    // Events are still handled on this thread while the worker runs, so the worker reads a copy
    // that a call of SetUndo cannot replace under it. Capturing the copy by reference is enough,
    // as RunWithProgress joins the worker before it returns.
    const ImportUndo undo = m_undo;
    std::string out;
    std::string err;
    const ImportRunResult result = RunWithProgress(
        caption, QString(),
        [&undo](ImportControl& control, const ImportMessages& messages) {
            // An undo reports only its outcome. The other fields of the result keep their
            // defaults, and the switch below does not read them.
            ImportRunResult run;
            run.Outcome = RunImportUndo(undo, App().AppDir, messages, &control);
            return run;
        },
        out, err);
    const int lang = App().Lang;
    switch (result.Outcome) {
        // The undo is kept, so the user can ask for it again.
        case ImportOutcome::Cancelled:
            return;
        case ImportOutcome::Written:
            // An undo cannot itself be undone: the action is disabled before the pair is loaded
            // again.
            SetUndo({});
            if (m_host.Reload) m_host.Reload();
            return;
        case ImportOutcome::Refused:
            // The files changed since: this import can no longer be undone.
            SetUndo({});
            ShowMessageBox(m_host.Window, "ImportUndoRefused", QMessageBox::Information, caption,
                           SlotText(lang, ShownMessage(Languages(), MsgCannotUndoImport, lang)),
                           QMessageBox::Ok);
            return;
        // After any other failure the undo stays available, unlike after Refused.
        default:
            ShowMessageBox(m_host.Window, "ImportFailed", QMessageBox::Warning, caption,
                           ProgramText(lang, err).trimmed(), QMessageBox::Ok);
            return;
    }
}

// Blocks its caller until the worker is done, yet keeps the interface alive through a nested event
// loop. The worker uses the locals below by reference, so no path may leave this method before the
// join.
ImportRunResult ImportCommands::RunWithProgress(const QString& caption, const QString& file,
                                                const Work& work, std::string& out,
                                                std::string& err) {
    WorkerControl control;
    ImportProgressDialog dialog(m_host.Window, control);
    dialog.SetFile(caption, QDir::toNativeSeparators(file));
    std::ostringstream outStream;
    std::ostringstream errStream;
    ImportRunResult result;
    QEventLoop loop;
    std::atomic<bool> done{false};
    QTimer timer;
    // The dialog is refreshed about 20 times a second, and the end of the work is noticed within
    // about 50 ms.
    timer.setInterval(50);
    // quit() is called from the timer, hence inside the loop. A worker that ends before exec()
    // starts is still noticed at the first tick, whereas a quit() sent before exec() would be
    // lost.
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        dialog.Update();
        if (done.load()) loop.quit();
    });
    dialog.show();
    timer.start();
    // The worker reads and writes files only; the window stays modal behind the dialog, so
    // nothing decodes into the slots' record buffers that a table import uses meanwhile.
    std::thread worker([&] {
        const ImportMessages messages{outStream, errStream, ""};
        // An exception that left the thread's function would end the whole program. Here its text
        // goes to the error stream and the outcome becomes Faulty, which Finish shows as a failed
        // import.
        try {
            result = work(control, messages);
        } catch (const std::exception& e) {
            errStream << EscapeControlBytes(e.what()) << "\n";
            result.Outcome = ImportOutcome::Faulty;
        }
        // Set last, when the result and both streams are complete.
        done.store(true);
    });
    // Running() is true while the nested loop handles events, so code called from there can tell
    // that an import is under way.
    m_running = true;
    loop.exec();
    // After the join the worker's writes are visible here, so the result and the streams can be
    // read without a lock.
    worker.join();
    m_running = false;
    dialog.Done();
    out = outStream.str();
    err = errStream.str();
    return result;
}

void ImportCommands::Finish(const QString& caption, const ImportRunResult& result,
                            const std::string& out, const std::string& err) {
    const int lang = App().Lang;
    switch (result.Outcome) {
        // No message, and the undo of an earlier import stays available.
        case ImportOutcome::Cancelled:
            return;
        case ImportOutcome::Written:
        case ImportOutcome::Checked:
            // Replaces the undo of any earlier import, even by an empty one, so only the last run
            // can be undone. The pair is loaded again before the message box opens, so the window
            // behind it already shows the new state.
            SetUndo(result.Undo);
            if (m_host.Reload) m_host.Reload();
            ShowMessageBox(m_host.Window, "ImportResult", QMessageBox::Information, caption,
                           ProgramText(lang, out + err).trimmed(), QMessageBox::Ok);
            return;
        // A failed run keeps the earlier undo and does not reload. The errors come first in the
        // text here, while after a success the normal output does.
        default:
            ShowMessageBox(m_host.Window, "ImportFailed", QMessageBox::Warning, caption,
                           ProgramText(lang, err + out).trimmed(), QMessageBox::Ok);
            return;
    }
}

bool ImportCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_host.Window) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // The enter and move events of Qt both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drag->mimeData()->urls();
        // Exactly one local file of a known kind is taken. Two files at once, or a web link, are
        // left to the window's own handling.
        if (urls.size() == 1 && urls.front().isLocalFile() &&
            KindOfDroppedFile(urls.front().toLocalFile().toStdString()) != DroppedKind::None) {
            // Without this acceptance Qt would not deliver the drop.
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        // The same conditions are tested again, because the drop is an event of its own with its
        // own data.
        if (urls.size() != 1 || !urls.front().isLocalFile()) return false;
        const QString path = urls.front().toLocalFile();
        if (KindOfDroppedFile(path.toStdString()) == DroppedKind::None) return false;
        drop->acceptProposedAction();
        // After the drop has ended: the source program waits for its answer meanwhile.
        QTimer::singleShot(0, this, [this, path] { ImportFile(path); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kalm::gui
