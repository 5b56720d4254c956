// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The manual window: F1 opens it in the interface language, English where the manual has no
// page of its own, and its search box finds, highlights and goes on with Enter.

#include <QAction>
#include <QLineEdit>
#include <QTextBrowser>

#include "app/window_test_support.h"

using kalm::gui::ManualPage;
using kalm::gui::TfrmManual;
using kalm::gui::Windows;

class ManualTest : public QObject, public kalm::test::FixtureFolder {
    Q_OBJECT

private slots:
    void init() { kalm::test::ResetProgramState(); }
    void cleanup() { kalm::test::DeleteWindows(); }

    void pageOfEachLanguage_data() {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("English") << 1 << "manual.en"
                                 << "Kalmview manual";
        QTest::newRow("Dutch") << 2 << "manual.nl"
                               << "Handleiding van Kalmview";
        QTest::newRow("German") << 3 << "manual.de"
                                << "Handbuch zu Kalmview";
        QTest::newRow("French") << 4 << "manual.fr"
                                << "Manuel de Kalmview";
        QTest::newRow("Spanish") << 7 << "manual.es"
                                 << "Manual de Kalmview";
        QTest::newRow("Italian falls back to English") << 8 << "manual.en"
                                                       << "Kalmview manual";
        QTest::newRow("Thai falls back to English") << 5 << "manual.en"
                                                    << "Kalmview manual";
        QTest::newRow("unassigned slot") << 6 << "manual.en"
                                         << "Kalmview manual";
        QTest::newRow("no language yet") << 0 << "manual.en"
                                         << "Kalmview manual";
    }

    // Each language's page is built in, and the window shows the one of the interface.
    void pageOfEachLanguage() {
        QFETCH(int, lang);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        QVERIFY(ManualPage(lang).contains(page));
        QVERIFY(QFile::exists(ManualPage(lang)));
        kalm::App().Lang = lang;
        TfrmManual manual;
        auto* text = manual.findChild<QTextBrowser*>(QStringLiteral("tbManual"));
        QVERIFY(text != nullptr);
        QVERIFY2(text->toPlainText().startsWith(heading), qPrintable(text->toPlainText().left(40)));
        // Every page has the sections of the guide, the keys among them.
        QVERIFY(text->toPlainText().contains(QStringLiteral("F1")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("kalmimport --freedict")));
    }

    // F1 in the main window opens the manual; the search box finds, Enter goes on to the next
    // match and round again, and a text that is nowhere says so.
    void f1OpensTheManualAndItsSearchFinds() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        QTest::keyClick(kalm::gui::frmListMenu, Qt::Key_F1);
        QTRY_VERIFY(Windows().Manual && Windows().Manual->isVisible());
        TfrmManual* manual = Windows().Manual;
        QVERIFY(manual->windowTitle().endsWith(QStringLiteral("manual")));
        auto* find = manual->findChild<QLineEdit*>(QStringLiteral("edManualFind"));
        auto* text = manual->findChild<QTextBrowser*>(QStringLiteral("tbManual"));
        auto* status = manual->findChild<QLabel*>(QStringLiteral("lblManualStatus"));
        QVERIFY(find && text && status);
        QVERIFY(!find->accessibleName().isEmpty());

        QTest::keyClicks(find, QStringLiteral("study list"));
        QCOMPARE(text->textCursor().selectedText().toLower(), QStringLiteral("study list"));
        const int first = text->textCursor().selectionStart();
        const qsizetype matches =
            text->toPlainText().count(QStringLiteral("study list"), Qt::CaseInsensitive);
        QVERIFY(matches >= 2);
        QCOMPARE(text->extraSelections().size(), matches);  // every match is highlighted
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(text->textCursor().selectionStart() > first);
        for (qsizetype i = 1; i < matches; ++i) QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(text->textCursor().selectionStart(), first);  // round to the first again
        QVERIFY(status->text().isEmpty());

        find->clear();
        QTest::keyClicks(find, QStringLiteral("xylophone"));
        QCOMPARE(status->text(), QStringLiteral("Not found"));
        QVERIFY(text->extraSelections().isEmpty());
        QTest::keyClick(manual, Qt::Key_Escape);
        QTRY_VERIFY(!Windows().Manual);
    }
};

QTEST_MAIN(ManualTest)
#include "manual_test.moc"
