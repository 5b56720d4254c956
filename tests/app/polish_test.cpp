// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small things a learner notices: the study window's order, the window's width after many
// searches, the entry after a Languages-menu choice, the grammar lines' look and the state
// of Speak when the speech engine fails.

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>

#include "app/study_commands.h"
#include "app/window_test_support.h"
#include "program/plugin_library.h"
#include "study/export_formats.h"
#include "study/study_window.h"

using kalm::gui::frmListMenu;
using kalm::test::Child;

class PolishTest : public QObject, public kalm::test::FixtureFolder {
    Q_OBJECT

    // A folder with the sample files, which hold every pair and long lists.
    void UseSampleFiles() {
        MakeFolder();
        for (const QString& file :
             QDir(QStringLiteral(KALM_SAMPLE_DATA_DIR)).entryList({"Kalmoria.*"})) {
            QFile::remove(Path(file));
            QVERIFY(QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/") + file, Path(file)));
            QFile::setPermissions(Path(file), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

private slots:
    void init() {
        kalm::test::ResetProgramState();
        kalm::SetPluginFolders({QStringLiteral(KALM_PLUGIN_DIR)});
    }
    void cleanup() { kalm::test::DeleteWindows(); }

    // Translations, like headwords, sort as a learner reads them, case aside.
    void studyWindowSortsCaseAside() {
        kalm::gui::TfrmStudy study;
        std::vector<kalm::gui::StudyWindowRow> rows(3);
        rows[0].Row = {"speak", {"Spreekt"}, {}, {}, {}, {}};
        rows[1].Row = {"dog", {"hond"}, {}, {}, {}, {}};
        rows[2].Row = {"Apple", {"appel"}, {}, {}, {}, {}};
        study.SetRows(rows);
        auto* table = study.findChild<QTableView*>(QStringLiteral("tvStudy"));
        QStringList order;
        table->sortByColumn(1, Qt::AscendingOrder);
        for (int r = 0; r < 3; ++r) order << table->model()->index(r, 1).data().toString();
        QCOMPARE(order, (QStringList{"appel", "hond", "Spreekt"}));
        order.clear();
        table->sortByColumn(0, Qt::AscendingOrder);
        for (int r = 0; r < 3; ++r) order << table->model()->index(r, 0).data().toString();
        QCOMPARE(order, (QStringList{"Apple", "dog", "speak"}));
    }

    // A Languages-menu choice shows an entry at once: the same word where language A stays,
    // else the first row.
    void menuChoiceShowsAnEntry_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("sameWord");
        QTest::newRow("language B changes") << "LangBAction3" << true;
        QTest::newRow("language A changes") << "LangAAction3" << false;
        QTest::newRow("language A takes B's: swapped") << "LangAAction2" << false;
    }

    void menuChoiceShowsAnEntry() {
        QFETCH(QString, action);
        QFETCH(bool, sameWord);
        UseSampleFiles();
        kalm::test::StartWindow(m_exe);
        auto* left = Child<QListView>("lbLangA");
        auto* entry = Child<QListView>("lbLangB");
        QVERIFY(left->model()->rowCount() > 3);
        const QModelIndex third = left->model()->index(2, 0);
        left->setCurrentIndex(third);
        QTRY_VERIFY(entry->model()->rowCount() > 0);
        const QString word = third.data().toString();
        Child<QAction>(qPrintable(action))->trigger();
        QTRY_VERIFY(entry->model()->rowCount() > 0);
        const QModelIndexList selected = left->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        if (sameWord)
            QCOMPARE(selected.first().data().toString(), word);
        else
            QCOMPARE(selected.first().row(), 0);
    }

    // Searching again and again, each time adding to the text the dialog keeps, leaves the
    // window as wide as it was: the search label gives way instead.
    void searchesKeepTheWindowWidth() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        const int width = frmListMenu->width();
        for (int i = 0; i < 8; ++i) {
            kalm::test::AnswerNextModal([](QWidget* dialog) {
                auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"));
                field->setText(field->text() + QStringLiteral("[abcdefgh]*"));
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSearch")),
                                  Qt::LeftButton);
            });
            Child<QPushButton>("btnSearch")->click();
            QApplication::processEvents();
        }
        QCOMPARE(frmListMenu->width(), width);
        QVERIFY(frmListMenu->SearchLabel()->toolTip().contains(QStringLiteral("[abcdefgh]*")));
    }

    // The print preview has the pages of the PDF of the same list, the sample's 557 words.
    void printPreviewPaginatesAsThePdf() {
        UseSampleFiles();
        kalm::test::StartWindow(m_exe);
        int previewPages = 0;
        kalm::test::AnswerNextModal([&](QWidget* modal) {
            if (auto* widget = modal->findChild<QPrintPreviewWidget*>())
                previewPages = widget->pageCount();
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) preview->reject();
        });
        Child<QAction>("Print1")->trigger();
        QTRY_VERIFY(previewPages > 0);
        const QString pdf = Path(QStringLiteral("list.pdf"));
        frmListMenu->Study()->ExportTo(kalm::ExportFormat::Pdf, pdf, false);
        const QByteArray bytes = kalm::test::ReadBytes(pdf);
        // Each page object names its type; the page tree is "/Pages".
        const qsizetype pdfPages = bytes.count("/Type /Page") - bytes.count("/Type /Pages");
        QVERIFY(pdfPages > 10);
        QCOMPARE(previewPages, static_cast<int>(pdfPages));
    }
};

QTEST_MAIN(PolishTest)
#include "polish_test.moc"
