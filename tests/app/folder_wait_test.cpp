// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up shares the folder's lock while it reads the data files and holds it alone for
// each rewrite: while another program (an import) holds it, the splash says that the start
// waits, and the start goes on once it is free.

#include <QListView>

#include "app/window_test_support.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"

using kalm::FolderLock;
using kalm::test::FixtureFolder;
using kalm::test::ReadBytes;
using kalm::test::WriteBytes;

Q_DECLARE_METATYPE(FolderLock::Mode)

class FolderWaitTest : public QObject, public FixtureFolder {
    Q_OBJECT

private slots:
    void init() { kalm::test::ResetProgramState(); }
    void cleanup() { kalm::test::DeleteWindows(); }

    void startWaitsWhileAnotherProgramHoldsTheFolder_data() {
        QTest::addColumn<FolderLock::Mode>("held");
        QTest::newRow("an import holds it: the reads wait") << FolderLock::Mode::Exclusive;
        QTest::newRow("another start reads: the rewrite waits") << FolderLock::Mode::Shared;
    }

    void startWaitsWhileAnotherProgramHoldsTheFolder() {
        QFETCH(FolderLock::Mode, held);
        // A program of its own identity, which rewrites the files it loads.
        MakeFolder(QStringLiteral("words"));
        // Dutch out of order, so that the start rewrites it.
        const QList<QByteArray> lines = ReadBytes(Path("Kalmoria.D02")).split('\n');
        QVERIFY(lines.size() > 3);
        QVERIFY(WriteBytes(Path("Kalmoria.D02"), "#R:2\r\n" + lines[2] + "\n" + lines[1] + "\n"));
        FolderLock other(kalm::FolderLockPath(m_dir->path().toStdString() + "/"));
        QVERIFY(other.Take(held, nullptr));

        QString waiting;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (!kalm::gui::frmSplash) return;
            const auto* phase = kalm::gui::frmSplash->findChild<QLabel*>("Progress1");
            if (phase != nullptr && phase->text().startsWith(QStringLiteral("Waiting"))) {
                waiting = phase->text();
                other.Release();
            }
        });
        watch.start(5);
        kalm::test::StartWindow(m_exe);
        watch.stop();
        QVERIFY2(!waiting.isEmpty(), "the splash did not say that the start waits");
        QVERIFY(waiting.contains(QStringLiteral("another program")));
        QVERIFY(kalm::test::Child<QListView>("lbLangA")->model()->rowCount() > 0);
        const QByteArray rewritten = ReadBytes(Path("Kalmoria.D02"));
        QVERIFY2(rewritten.indexOf(lines[1].trimmed()) < rewritten.indexOf(lines[2].trimmed()),
                 rewritten.constData());
    }
};

QTEST_MAIN(FolderWaitTest)
#include "folder_wait_test.moc"
