// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review window driven by its keys: turning a card, grading it, typing the answer and
// speaking the word, over the English-Dutch fixture pair.

#include "review/review_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dictionary/load_pair.h"
#include "languages/language_config.h"
#include "study/speech.h"

using namespace kalm;

namespace {

// Stands in for real speech: it makes no sound and keeps each text with its language code, in the
// order spoken. Only "en" and "nl", the two sides of the fixture pair, report a ready voice.
class RecordingSpeaker : public gui::Speaker {
public:
    QList<QPair<QString, QString>> Said;
    gui::SpeechSupport Support(const QString& code) override {
        return code == "en" || code == "nl" ? gui::SpeechSupport::Ready
                                            : gui::SpeechSupport::NoVoice;
    }
    void Say(const QString& text, const QString& code) override { Said.append({text, code}); }
};

// A fixed clock value, so recorded times can be compared exactly instead of within a margin.
constexpr UnixSeconds Start = 1800000000;

// An empty CardMemory makes the card count as new. The ids 1 and 2 are the pair that initTestCase
// loads, so the headword has to exist in that fixture.
SessionCard NewCard(const char* headword, CardDirection direction = CardDirection::AB) {
    return {{1, 2, headword, direction}, CardMemory{}};
}

}  // namespace

class ReviewWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<gui::TfrmReview> m_window;
    // Filled by the Record callback given in Open. QtTest runs all tests and data rows on one
    // object, so init has to empty it for the size checks to hold.
    std::vector<ReviewEvent> m_recorded;
    bool m_typingSaved = false;
    RecordingSpeaker m_speaker;
    UnixSeconds m_now = Start;

    // Finds a widget by its object name. A missing name or a wrong type ends the program at once,
    // so callers use the pointer unchecked; renaming a widget in the window therefore shows up
    // here at run time, not when compiling.
    template <typename T>
    T* Child(const char* name) {
        T* child = m_window->findChild<T*>(QString::fromLatin1(name));
        if (!child) qFatal("no %s", name);
        return child;
    }
    QString FrontText() { return Child<QLabel>("lblFront")->text(); }
    QString AnswerText() { return Child<QLabel>("lblAnswer")->text(); }
    // Sends the key to whatever widget has the focus, as a real keyboard would. The tests thus
    // also check that the window moves its focus to the right place after each step.
    void Key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    // Builds a fresh window whose host callbacks write into this object's members. The callbacks
    // capture `this` and the host keeps a plain pointer to m_speaker, so both have to outlive the
    // window.
    void Open(std::vector<SessionCard> queue, bool typing = false) {
        m_window = std::make_unique<gui::TfrmReview>();
        gui::ReviewHost host;
        host.Now = [this] { return m_now; };
        host.Record = [this](const ReviewEvent& review) { m_recorded.push_back(review); };
        host.TypingChanged = [this](bool on) { m_typingSaved = on; };
        host.Speech = &m_speaker;
        m_window->SetTexts(1);
        m_window->Start(std::move(host), std::move(queue), BlockSlots{1, 2, 1, false}, {}, typing);
        m_window->show();
        // Until the window is active there may be no focus widget, and Key would have nowhere to
        // send its keys.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private slots:
    void initTestCase() {
        const std::string folder = KALM_TEST_DATA_DIR "/app/";
        uint8_t groups = 0;
        LoadLanguageConfig(folder, groups);
        LoadPair(folder, {1, 2}, nullptr);
    }
    // Runs before each test and each data row, so a recorded count of 1 means one grade in that
    // row alone.
    void init() {
        m_recorded.clear();
        m_speaker.Said.clear();
        m_now = Start;
    }
    // The window goes while the speaker and the other members still exist. Left to the destructor
    // it would go last, since m_window is declared before them.
    void cleanup() { m_window.reset(); }

    void gradeByKey_data() {
        QTest::addColumn<int>("turnKey");
        QTest::addColumn<int>("gradeKey");
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("comesAgain");
        // comesAgain follows from the interval: Again, Hard and Good bring a new card back within
        // minutes, so it stays in the sitting, while Easy puts it days ahead and ends a sitting of
        // one card.
        QTest::newRow("Space, 1 Again") << int(Qt::Key_Space) << int(Qt::Key_1) << 1 << true;
        QTest::newRow("Enter, 2 Hard") << int(Qt::Key_Return) << int(Qt::Key_2) << 2 << true;
        QTest::newRow("Space, 3 Good") << int(Qt::Key_Space) << int(Qt::Key_3) << 3 << true;
        QTest::newRow("Space, 4 Easy") << int(Qt::Key_Space) << int(Qt::Key_4) << 4 << false;
        QTest::newRow("Space, Enter gives Good")
            << int(Qt::Key_Space) << int(Qt::Key_Return) << 3 << true;
    }
    void gradeByKey() {
        QFETCH(int, turnKey);
        QFETCH(int, gradeKey);
        QFETCH(int, grade);
        QFETCH(bool, comesAgain);
        Open({NewCard("apple")});
        QCOMPARE(FrontText(), QStringLiteral("apple"));
        QVERIFY(AnswerText().isEmpty());
        // The grade buttons stay hidden until the card is turned, so nobody grades an answer not
        // yet seen.
        QVERIFY(!Child<QPushButton>("btnGood")->isVisible());
        Key(turnKey);
        QVERIFY(m_window->AnswerShown());
        QVERIFY(AnswerText().contains("appel"));
        // A new card: Again and Hard a minute or more, Good ten minutes, Easy days.
        QCOMPARE(Child<QPushButton>("btnAgain")->text(), QStringLiteral("1 Again\n1 min"));
        QCOMPARE(Child<QPushButton>("btnGood")->text(), QStringLiteral("3 Good\n10 min"));
        QVERIFY(Child<QPushButton>("btnEasy")->text().endsWith(" d"));
        // The clock moves between turning and grading. A recorded time of Start + 5 shows that the
        // window reads the clock when the grade is given, not when the card appears.
        m_now += 5;
        Key(gradeKey);
        QCOMPARE(m_recorded.size(), size_t(1));
        QCOMPARE(static_cast<int>(m_recorded[0].Given), grade);
        QCOMPARE(m_recorded[0].Time, Start + 5);
        QCOMPARE(m_recorded[0].Card.Headword, std::string("apple"));
        QCOMPARE(!m_window->Finished(), comesAgain);
        if (!comesAgain) QVERIFY(FrontText().contains("1 grades given"));
    }

    void cardsOfBothDirections() {
        // "bank" has two entries: bank, oever and vertrouwen.
        Open({NewCard("bank", CardDirection::BA), NewCard("bank")});
        QCOMPARE(FrontText(), QStringLiteral("bank, vertrouwen"));
        // Both cards are new, and Easy takes one out of the sitting, so the label goes from "2
        // left (2 new)" to "1 left (1 new)".
        QCOMPARE(Child<QLabel>("lblCardsLeft")->text(), QStringLiteral("2 left (2 new)"));
        Key(Qt::Key_Space);
        Key(Qt::Key_4);
        QCOMPARE(FrontText(), QStringLiteral("bank"));
        QCOMPARE(Child<QLabel>("lblCardsLeft")->text(), QStringLiteral("1 left (1 new)"));
        Key(Qt::Key_Space);
        QVERIFY(AnswerText().contains("oever"));
        QVERIFY(AnswerText().contains("vertrouwen"));
        Key(Qt::Key_4);
        QVERIFY(m_window->Finished());
        QCOMPARE(m_recorded.size(), size_t(2));
        // The two cards share the headword "bank", so only the direction in the event tells which
        // one was graded.
        QCOMPARE(m_recorded[0].Card.Direction, CardDirection::BA);
        QCOMPARE(m_recorded[1].Card.Direction, CardDirection::AB);
    }

    void learningCardComesAgainBeforeTheEnd() {
        Open({NewCard("apple"), NewCard("bed")});
        Key(Qt::Key_Space);
        Key(Qt::Key_1);  // apple: again in a minute
        QCOMPARE(FrontText(), QStringLiteral("bed"));
        Key(Qt::Key_Space);
        Key(Qt::Key_4);
        // m_now has not moved, so apple's minute is not over; with bed gone it is the only card
        // left and is shown early instead of ending the sitting. The grades are then Again, Easy,
        // Easy, which gives the 3, 1 and 2 checked below.
        QCOMPARE(FrontText(), QStringLiteral("apple"));  // shown before the sitting ends
        Key(Qt::Key_Space);
        Key(Qt::Key_4);
        QVERIFY(m_window->Finished());
        QVERIFY(FrontText().contains("3 grades given"));
        QVERIFY(AnswerText().contains("Again: 1"));
        QVERIFY(AnswerText().contains("Easy: 2"));
    }

    void typedAnswer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<bool>("marked");
        QTest::newRow("another accepted answer, case aside") << "Oever" << 3 << false;
        QTest::newRow("the first answer") << "bank" << 3 << false;
        // "oeber" is one letter off "oever". That is enough to propose Again (1) and to strike
        // through the wrong part in lblCheck, where the accepted answers propose Good (3).
        QTest::newRow("a letter wrong") << "oeber" << 1 << true;
    }
    void typedAnswer() {
        QFETCH(QString, typed);
        QFETCH(int, proposed);
        QFETCH(bool, marked);
        Open({NewCard("bank")}, true);
        QLineEdit* box = Child<QLineEdit>("edAnswer");
        QCOMPARE(QApplication::focusWidget(), box);
        // Space and digits are text while the box has the focus.
        QTest::keyClicks(box, "a 12");
        QCOMPARE(box->text(), QStringLiteral("a 12"));
        QVERIFY(!m_window->AnswerShown());
        QVERIFY(m_recorded.empty());
        box->clear();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(m_window->AnswerShown());
        QCOMPARE(static_cast<int>(m_window->ProposedGrade()), proposed);
        QVERIFY(m_recorded.empty());  // Enter checked, it did not grade as well
        // The focus lands on the button of the proposed grade, which is why a second Enter gives
        // that grade. The choice here knows only Good and Again, so a row that proposes another
        // grade needs its own button name.
        QCOMPARE(QApplication::focusWidget(),
                 Child<QPushButton>(proposed == 3 ? "btnGood" : "btnAgain"));
        QCOMPARE(Child<QLabel>("lblCheck")->text().contains("line-through"), marked);
        Key(Qt::Key_Return);
        QCOMPARE(m_recorded.size(), size_t(1));
        QCOMPARE(static_cast<int>(m_recorded[0].Given), proposed);
    }

    void typedAnswerGradedByDigit() {
        Open({NewCard("apple")}, true);
        QTest::keyClicks(Child<QLineEdit>("edAnswer"), "apple");
        QTest::keyClick(Child<QLineEdit>("edAnswer"), Qt::Key_Return);
        // "apple" is the English word, not the Dutch "appel" asked for, so the proposal is Again.
        // The digit 2 then overrides it, and Hard is what gets recorded.
        QCOMPARE(m_window->ProposedGrade(), Grade::Again);
        Key(Qt::Key_2);  // the learner's grade, not the proposed one
        QCOMPARE(m_recorded.size(), size_t(1));
        QCOMPARE(m_recorded[0].Given, Grade::Hard);
    }

    void typingSwitchIsSaved() {
        Open({NewCard("apple")});
        QVERIFY(!Child<QLineEdit>("edAnswer")->isVisible());
        // Open started with typing off, so one click turns it on. The host has to be told, and the
        // box has to appear for the card already on show.
        Child<QCheckBox>("cbReviewTyping")->click();
        QVERIFY(m_typingSaved);
        QVERIFY(Child<QLineEdit>("edAnswer")->isVisible());
    }

    void f5SpeaksTheWordShown() {
        Open({NewCard("apple")}, true);
        Key(Qt::Key_F5);  // from inside the answer box too
        // Before the card is turned F5 speaks the front in English, afterwards the answer in
        // Dutch. value() gives an empty pair if nothing was said, so the comparison fails cleanly
        // instead of reading past the list.
        QCOMPARE(m_speaker.Said.value(0), (QPair<QString, QString>("apple", "en")));
        // The box is still empty here; Enter turns the card all the same.
        QTest::keyClick(Child<QLineEdit>("edAnswer"), Qt::Key_Return);
        Key(Qt::Key_F5);
        QCOMPARE(m_speaker.Said.value(1), (QPair<QString, QString>("appel", "nl")));
    }

    void aGradeThatCannotBeWrittenKeepsTheCard() {
        Open({NewCard("apple")});
        // Replace the recorder with one that fails, through a fresh start.
        gui::ReviewHost host;
        host.Now = [this] { return m_now; };
        host.Record = [](const ReviewEvent&) -> void { throw std::runtime_error("disk full"); };
        m_window->Start(std::move(host), {NewCard("apple")}, BlockSlots{1, 2, 1, false}, {}, false);
        // Queued before the keys are pressed, because the modal error box runs its own event loop
        // inside the grading key. Without this shot to close it, Key(Qt::Key_3) would not return.
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box && box->objectName() == "ReviewErrorBox");
            box->close();
        });
        Key(Qt::Key_Space);
        Key(Qt::Key_3);
        // Record threw, so the window must not move on: the same card stays, turned, and the grade
        // is not lost unnoticed.
        QCOMPARE(FrontText(), QStringLiteral("apple"));
        QVERIFY(m_window->AnswerShown());  // still there, to grade again
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this .cpp and not in a header.
QTEST_MAIN(ReviewWindowTest)
#include "review_window_test.moc"
