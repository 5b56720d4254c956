// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every window test needs around its cases: the program's state reset before a case,
// the windows deleted after it, the main window started as the program starts it, and its
// controls found by object name.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/about.h"
#include "app/entry.h"
#include "app/main_window.h"
#include "app/manual_window.h"
#include "app/splash.h"
#include "app/windows.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "program/identity.h"
#include "program/program.h"

namespace kalm::test {

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

// The window tests' fixture folder.
inline const QString FixtureDir = QStringLiteral(KALM_TEST_DATA_DIR "/app/");

// The fixture files a window test's folder usually holds: English, Dutch and Thai.
inline const QStringList WindowFixtureFiles = {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.C05",
                                               "Kalmoria.D01", "Kalmoria.D02", "Kalmoria.D05"};

// Copies `files` of the window tests' fixture folder into `dir` and makes the empty file
// `exeName` beside them, the name the window is started by. Gives that file's path, or an
// empty string when a file could not be made.
inline QString LayOutFixtureFolder(const QTemporaryDir& dir, const QString& exeName,
                                   const QStringList& files = WindowFixtureFiles) {
    for (const QString& file : files) {
        if (!QFile::copy(FixtureDir + file, dir.filePath(file))) return {};
    }
    const QString exe = dir.filePath(exeName);
    return WriteBytes(exe, QByteArray()) ? exe : QString();
}

// The program folder of a window test class: the fixture files and the empty executable the
// window is started by, in a temporary folder of its own. A test class takes it in as a base.
class FixtureFolder {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_exe;

    QString Path(const QString& name) const { return m_dir->filePath(name); }
    QString Settings() const { return Path(QStringLiteral("Kalmduoennl.INI")); }

    // A fresh folder with `files` and the executable `exeName` to start from.
    void MakeFolder(const QString& exeName = QStringLiteral("kalmviewennl"),
                    const QStringList& files = WindowFixtureFiles) {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_exe = LayOutFixtureFolder(*m_dir, exeName, files);
        QVERIFY(!m_exe.isEmpty());
    }
};

// The state a fresh program starts with, before a case.
inline void ResetProgramState() { kalm::ResetProgram(); }

// Deletes the windows a case left and closes the event log, so that the next case starts
// from nothing.
inline void DeleteWindows() {
    delete kalm::gui::frmListMenu;
    delete kalm::gui::frmAbout;
    delete kalm::gui::frmSplash;
    delete kalm::gui::Windows().Manual;
    kalm::CloseEventLog();
    QApplication::processEvents();
}

// The real main window for the executable `exe`, started as the program starts it.
inline void StartWindow(const QString& exe) {
    kalm::gui::ShowSplash();
    auto* window = new kalm::gui::TfrmListMenu(exe.toStdString());
    kalm::gui::CreateHiddenWindows(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// The main window's control `name`; a missing one ends the test program.
template <typename T>
T* Child(const char* name) {
    T* child = kalm::gui::frmListMenu->findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
}

// Runs `answer` on the next modal window (message box or dialog) once it is up. The timer
// that waits for it may be deleted by a test that ends before any modal window came.
inline QPointer<QTimer> AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 500) return;
        timer->stop();
        timer->deleteLater();
        if (modal) answer(modal);
    });
    timer->start();
    return timer;
}

// What a message box showed, read while it was up.
struct ShownBox {
    bool Shown = false;
    QString Caption;
    QString Text;  // as the reader sees it
};

inline QString ShownText(const QLabel* label);

// Answers the next message box with `button` and records what it showed.
inline void ReadNextBox(ShownBox& seen, QMessageBox::StandardButton button) {
    AnswerNextModal([&seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        seen.Shown = true;
        seen.Caption = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.Text = ShownText(label);
        box->button(button)->click();
    });
}

// The text a reader sees in `label`: its text itself when it is shown as plain text, else
// what the markup renders to.
inline QString ShownText(const QLabel* label) {
    const Qt::TextFormat format = label->textFormat();
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

}  // namespace kalm::test

namespace kalm::test {

// The texts of a list's rows, and its selected row (-1 for none).
inline QStringList RowTexts(QAbstractItemView* list) {
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        rows << list->model()->index(r, 0).data().toString();
    }
    return rows;
}

inline int SelectedRowOf(QAbstractItemView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

}  // namespace kalm::test
