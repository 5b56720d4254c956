// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Study > Review and Study > Statistics on the real main window: Ctrl+R reviews the shown
// pair's starred words and writes each grade to the review file at once; Statistics loads
// the charts library and shows the pair's reviews.

#include "review/review_commands.h"

#include <QAction>
#include <QChartView>
#include <QLabel>
#include <QtTest>

#include "app/main_window.h"
#include "study/speech.h"
#include "window_test_support.h"

using namespace kalm::test;

class ReviewCommandsTest : public QObject, FixtureFolder {
    Q_OBJECT

    QString ReviewFile() const { return Path(QStringLiteral("Kalmduoennl.REVIEW")); }

    void Start(const QByteArray& study) {
        MakeFolder();
        QVERIFY(WriteBytes(Settings(),
                           "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"
                           "[Kalmviewennl]\r\nReviewDirections=1\r\n"));
        QVERIFY(WriteBytes(Path("Kalmduoennl.STUDY"), study));
        StartWindow(m_exe);
    }

    QWidget* Review() {
        return kalm::gui::frmListMenu->findChild<QWidget*>(QStringLiteral("frmReview"));
    }

private slots:
    void init() {
        ResetProgramState();
        // No speech engine: the review window works without one.
        kalm::gui::SetSpeakerFactory([] { return std::unique_ptr<kalm::gui::Speaker>(); });
    }
    void cleanup() { DeleteWindows(); }

    void ctrlRReviewsAndWritesEachGrade() {
        Start("1\t2\tapple\t2027-01-01\n1\t2\tbed\t2027-01-01\n");
        QTest::keyClick(kalm::gui::frmListMenu, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(Review() && Review()->isVisible());
        auto* front = Review()->findChild<QLabel*>(QStringLiteral("lblFront"));
        QCOMPARE(front->text(), QStringLiteral("apple"));
        QTest::keyClick(Review(), Qt::Key_Space);
        QTest::keyClick(Review(), Qt::Key_4);
        // Written at once, before the window ends.
        const QByteArray written = ReadBytes(ReviewFile());
        QVERIFY2(written.contains("review\t1\t2\tapple\tAB\t"), written.constData());
        QVERIFY(written.contains("card\t1\t2\tapple\tAB\t2\t"));  // a review card after Easy
        QCOMPARE(front->text(), QStringLiteral("bed"));
        QTest::keyClick(Review(), Qt::Key_Space);
        QTest::keyClick(Review(), Qt::Key_4);
        QVERIFY(ReadBytes(ReviewFile()).contains("review\t1\t2\tbed\tAB\t"));
        QVERIFY(front->text().contains("2 grades given"));

        // Reopened the same day, nothing is due and no new card is left.
        Review()->close();
        QTest::keyClick(kalm::gui::frmListMenu, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(Review()->isVisible());
        QVERIFY(Review()
                    ->findChild<QLabel*>(QStringLiteral("lblAnswer"))
                    ->text()
                    .startsWith("Nothing to review"));
    }

    void damagedReviewLinesAreReportedOnceAndKept() {
        Start("1\t2\tapple\t2027-01-01\n");
        const QByteArray damaged = "review\t1\t2\tapple\tAB\tyesterday\t3\n";
        QVERIFY(WriteBytes(ReviewFile(), damaged));
        ShownBox seen;
        ReadNextBox(seen, QMessageBox::Ok);
        QTest::keyClick(kalm::gui::frmListMenu, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(seen.Shown);
        QCOMPARE(seen.Caption, QStringLiteral("Review English"));
        QVERIFY2(seen.Text.contains("cannot be read") && seen.Text.endsWith(".REVIEW:1"),
                 qPrintable(seen.Text));
        QTRY_VERIFY(Review() && Review()->isVisible());
        QTest::keyClick(Review(), Qt::Key_Space);
        QTest::keyClick(Review(), Qt::Key_3);
        QVERIFY(ReadBytes(ReviewFile()).startsWith(damaged));  // kept, the grade added after it
        // Opened again, the same line is not reported again.
        Review()->close();
        ShownBox again;
        QPointer<QTimer> waiting = AnswerNextModal([&again](QWidget* box) {
            again.Shown = true;
            box->close();
        });
        Child<QAction>("Review1")->trigger();
        QTRY_VERIFY(Review()->isVisible());
        QTest::qWait(50);
        QVERIFY(!again.Shown);
        delete waiting;
    }

    void statisticsShowsThePairsReviews() {
        Start("1\t2\tapple\t2027-01-01\n");
        kalm::gui::ReviewCommands::SetStatisticsFolders({QStringLiteral(KALM_STATISTICS_DIR)});
        QTest::keyClick(kalm::gui::frmListMenu, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(Review() && Review()->isVisible());
        QTest::keyClick(Review(), Qt::Key_Space);
        QTest::keyClick(Review(), Qt::Key_3);
        Review()->close();
        Child<QAction>("Statistics1")->trigger();
        QWidget* statistics = nullptr;
        QTRY_VERIFY((statistics = kalm::gui::frmListMenu->findChild<QWidget*>("frmStatistics")));
        QCOMPARE(statistics->windowTitle(), QStringLiteral("Statistics of English"));
        auto* reviews = statistics->findChild<QChartView*>(QStringLiteral("chReviews"));
        QVERIFY(reviews);
        QCOMPARE(reviews->chart()->title(), QStringLiteral("Reviews per day (last 30 days)"));
    }
};

QTEST_MAIN(ReviewCommandsTest)
#include "review_commands_test.moc"
