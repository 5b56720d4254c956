// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// ResetProgram puts every named part of the program's root back to how a fresh process has
// it, and the test hooks and the noted termination request of the layer below with them.

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/about.h"
#include "app/window_test_support.h"
#include "app/windows.h"
#include "dictionary/load_ahead.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "platform/atomic_replace.h"
#include "platform/termination_request.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/program.h"
#include "study/speech.h"

namespace {

// Checks that one ResetProgram call undoes each of a series of deliberate changes to the program's
// global state. A table of cases pairs a function that spoils one part with a function that tells
// whether the part is as new. The test walks the table in order, and for each entry spoils the
// part, resets and asks, collecting the names of the parts that failed. Entries work through
// shared locals such as the temporary folder and the flags, so the table lives inside the test
// function.
struct PartCase {
    const char* name;
    std::function<void()> change;     // leaves the part unlike a fresh one
    std::function<bool()> isDefault;  // after ResetProgram
};

}  // namespace

class ProgramResetTest : public QObject {
    Q_OBJECT

private slots:
    // Starts from a reset state, so a change found later comes from the table and not from the
    // process start.
    void init() { kalm::ResetProgram(); }

    void everyPartIsPutBack() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string folder = dir.path().toStdString() + "/";
        const std::string logPath = kalm::EventLogPath(folder);
        const std::string replaced = folder + "replaced.txt";
        // The two flags record whether a replaced hook or factory is still called after the reset.
        bool renameHookRan = false;
        bool factoryRan = false;
        QPointer<kalm::gui::TfrmAbout> about;

        const PartCase cases[] = {
            {"application state", [] { kalm::App().SearchText = "word"; },
             [] { return kalm::App().SearchText.empty(); }},
            {"dictionary store", [] { kalm::Store().DataFileName[1] = "Kalmoria.D01"; },
             [] { return kalm::Store().DataFileName[1].empty(); }},
            {"language tables", [] { kalm::Languages().MessageCount = 7; },
             [] { return kalm::Languages().MessageCount == 0; }},
            {"splash", [] { kalm::Splash().SplashActive = true; },
             [] { return !kalm::Splash().SplashActive; }},
            {"look-ahead", [] { kalm::PreparationAhead().enabled = false; },
             [] { return kalm::PreparationAhead().enabled; }},
            // A reset closes the event log: the next line opens it anew.
            {"event log",
             [&] {
                 kalm::SetLogDirectory(folder);
                 kalm::WriteEventLogLine(1, 1, "a", "x");
                 // Removing the file while the log is open makes the check work: a log left open
                 // would write on into the removed file, and the path would not come back.
                 std::filesystem::remove(logPath);
             },
             [&] {
                 kalm::SetLogDirectory(folder);
                 kalm::WriteEventLogLine(1, 1, "a", "x");
                 // Closed so that the log does not stay open on a file in the temporary folder.
                 kalm::CloseEventLog();
                 return std::filesystem::exists(logPath);
             }},
            {"message boxes", [] { kalm::gui::StopAskingTheUser(); },
             [] {
                 kalm::test::AnswerNextModal([](QWidget* modal) {
                     if (auto* box = qobject_cast<QMessageBox*>(modal))
                         box->button(QMessageBox::Yes)->click();
                 });
                 // No is the default button, so Yes comes back only if a box was really shown and
                 // clicked, not if the default was taken.
                 return kalm::gui::ShowMessageBox(
                            nullptr, "ResetBox", QMessageBox::Question, QStringLiteral("Kalmview"),
                            QStringLiteral("Asked?"), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
             }},
            {"speaker factory",
             [&] {
                 kalm::gui::SetSpeakerFactory([&] {
                     factoryRan = true;
                     // The null speaker sets this factory apart from the default one, from which
                     // the check expects a real object.
                     return std::unique_ptr<kalm::gui::Speaker>();
                 });
             },
             [&] { return kalm::gui::MakeSpeaker() != nullptr && !factoryRan; }},
            {"windows",
             [&] {
                 about = new kalm::gui::TfrmAbout;
                 kalm::gui::frmAbout = about;
                 kalm::gui::About().AboutCreated = true;
                 kalm::gui::Windows().LinkedFilesNoted.insert("linked");
                 kalm::gui::Windows().SignalClosePending = true;
             },
             [&] {
                 // Evaluated before the delete below, since deleting the box first could clear
                 // frmAbout by itself and hide a pointer that the reset had kept.
                 const bool forgotten = kalm::gui::frmAbout.isNull() &&
                                        !kalm::gui::About().AboutCreated &&
                                        kalm::gui::Windows().LinkedFilesNoted.empty() &&
                                        !kalm::gui::Windows().SignalClosePending;
                 // If the reset already deleted the box, the QPointer is null and the delete does
                 // nothing.
                 delete about;
                 return forgotten;
             }},
            {"rename hook",
             [&] {
                 kalm::SetBeforeRenameHookForTesting(
                     [&](const std::string&) { renameHookRan = true; });
             },
             [&] {
                 kalm::ReplaceFileBytes(replaced, "bytes");
                 return !renameHookRan;
             }},
            // Were the request still noted, the test program would end here.
            {"termination request", [] { kalm::NoteTerminationRequest(SIGTERM); },
             [] {
                 kalm::EndIfTerminationRequested();
                 return true;
             }},
        };
        QStringList kept;
        for (const PartCase& part : cases) {
            // Each part gets its own reset, so a part that stays changed is reported under its own
            // name.
            part.change();
            kalm::ResetProgram();
            // Names are gathered instead of stopping at the first failure: two parts left changed
            // would give "splash, windows" in the final comparison.
            if (!part.isDefault()) kept << QString::fromLatin1(part.name);
        }
        QCOMPARE(kept.join(QStringLiteral(", ")), QString());
    }
};

QTEST_MAIN(ProgramResetTest)
#include "program_reset_test.moc"
