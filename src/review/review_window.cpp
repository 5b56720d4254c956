// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "languages/captions.h"
#include "languages/language_slots.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "program/plain_text.h"
#include "study/speech.h"

namespace kalm::gui {

namespace {

// Drives the review dialog through a cycle: ShowNext takes a card from the session, ShowFront asks
// it, ShowAnswer turns it, and GradeCard records the grade and moves on, until ShowSummary closes
// the sitting. `m_current` and `m_answerShown` together tell which of these stages the window is
// in, and the handlers check them before acting. Buttons and keys lead to the same methods. The
// host supplies the clock, the recording of grades and the speech, and each of them may be absent.
constexpr std::array<MessageId, 4> GradeMessages = {MsgAgain, MsgHard, MsgGood, MsgEasy};
// Both arrays are indexed by grade - 1, in step with `m_grades`, `m_previews` and the session's
// Graded.
constexpr std::array<const char*, 4> GradeButtons = {"btnAgain", "btnHard", "btnGood", "btnEasy"};

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter is the window's key (show the answer, give the proposed grade), never a button's.
    button->setAutoDefault(false);
    return button;
}

// Plain text is the default so that card text containing "<" is shown as it stands; a caller that
// asks for rich text must escape what it inserts.
QLabel* MakeLabel(QWidget* parent, const char* name, Qt::TextFormat format = Qt::PlainText) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(format);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QString LinesText(const std::vector<DisplayLine>& lines) {
    QStringList shown;
    for (const DisplayLine& line : lines) {
        // A line's text and its value can belong to different language slots, so each is converted
        // with its own.
        QString text = SlotText(line.Slot, line.Text);
        if (!line.Value.empty()) text += SlotText(line.ValueSlot, line.Value);
        shown << text;
    }
    return shown.join('\n');
}

QString Counted(QString text, int count) {
    return text.replace(QStringLiteral("<count>"), QString::number(count), Qt::CaseInsensitive);
}

}  // namespace

// Creates and connects the widgets once. Their texts come later from SetTexts, and which of them
// are visible is decided by ShowFront, ShowAnswer and ShowSummary.
TfrmReview::TfrmReview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReview"));
    setModal(false);
    m_counts = MakeLabel(this, "lblCardsLeft");
    m_counts->setAlignment(Qt::AlignRight);
    m_front = MakeLabel(this, "lblFront");
    QFont big = m_front->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    m_front->setFont(big);
    m_grammar = MakeLabel(this, "lblFrontGrammar");
    m_answerBox = new QLineEdit(this);
    m_answerBox->setObjectName(QStringLiteral("edAnswer"));
    m_check = MakeLabel(this, "lblCheck", Qt::RichText);
    m_answer = MakeLabel(this, "lblAnswer");
    m_answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_showAnswer = MakeButton(this, "btnShowAnswer");
    for (size_t g = 0; g < 4; ++g) m_grades[g] = MakeButton(this, GradeButtons[g]);
    m_speak = MakeButton(this, "btnSpeakCard");
    m_typingBox = new QCheckBox(this);
    m_typingBox->setObjectName(QStringLiteral("cbReviewTyping"));
    m_close = MakeButton(this, "btnCloseReview");

    auto* top = new QHBoxLayout;
    top->addWidget(m_typingBox);
    top->addStretch(1);
    top->addWidget(m_counts);
    auto* grades = new QHBoxLayout;
    grades->addWidget(m_showAnswer);
    for (QPushButton* b : m_grades) grades->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_speak);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_front);
    layout->addWidget(m_grammar);
    layout->addWidget(m_answerBox);
    layout->addWidget(m_check);
    // The answer takes the spare height when the window grows.
    layout->addWidget(m_answer, 1);
    layout->addLayout(grades);
    layout->addLayout(bottom);
    resize(520, 460);

    // The mode is looked up at the click, so the button follows a change of the typing box without
    // being reconnected.
    connect(m_showAnswer, &QPushButton::clicked, this, [this] {
        if (m_typing)
            CheckTyped();
        else
            ShowAnswer();
    });
    // `g` is captured by value, so each button keeps its own grade: index 0 gives Again, index 3
    // gives Easy.
    for (size_t g = 0; g < 4; ++g)
        connect(m_grades[g], &QPushButton::clicked, this,
                [this, g] { GradeCard(static_cast<Grade>(g + 1)); });
    // Enter in the answer box reaches keyPressEvent: the box passes it on after its signal.
    connect(m_speak, &QPushButton::clicked, this, &TfrmReview::Speak);
    // `toggled` also fires when the box is set from code, which is why Start blocks its signals.
    connect(m_typingBox, &QCheckBox::toggled, this, [this](bool on) {
        SetTyping(on);
        if (m_host.TypingChanged) m_host.TypingChanged(on);
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

QString TfrmReview::Text(int message) const {
    return SlotText(m_lang, ShownMessage(Languages(), message, m_lang));
}

// Can run in the middle of a sitting to change the language. The caption names a language of
// `m_slots`, so Start sets the slots before calling this.
void TfrmReview::SetTexts(int lang) {
    m_lang = lang;
    QString caption = Text(MsgReviewCaption);
    const std::string nameA = TableLanguageName(Languages(), m_slots.LangA, lang);
    caption.replace(QStringLiteral("<lang>"), SlotText(lang, nameA), Qt::CaseInsensitive);
    setWindowTitle(caption);
    m_showAnswer->setText(Text(MsgShowAnswer));
    m_typingBox->setText(Text(MsgTypeAnswer));
    m_speak->setText(Text(MsgSpeak));
    m_speak->setToolTip(Text(MsgSpeakCard));
    m_close->setText(Text(MsgClose));
    m_answerBox->setAccessibleName(Text(MsgAnswerBox));
    m_answerBox->setPlaceholderText(Text(MsgAnswerBox));
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{m_showAnswer, m_typingBox, m_speak, m_close})
        b->setAccessibleName(b->text());
    m_counts->setAccessibleName(Text(MsgCardsLeft).remove(QStringLiteral("<count>")).trimmed());
    m_front->setAccessibleName(caption);
    m_grammar->setAccessibleName(Text(MsgShowGrammar));
    m_check->setAccessibleName(Text(MsgCorrect));
    m_answer->setAccessibleName(Text(MsgShowAnswer));
    for (size_t g = 0; g < 4; ++g) m_grades[g]->setAccessibleName(Text(GradeMessages[g]));
    for (QWidget* w : findChildren<QWidget*>()) ApplySlotFont(w, lang);
    if (m_current) {
        UpdateCounts();
        // The grade buttons hold translated names and units, so the turned card is drawn again.
        // This also takes a new time and new previews.
        if (m_answerShown) ShowAnswer();
    } else if (m_session.Queue.empty() && m_session.Learning.empty() && isVisible()) {
        ShowSummary();
    }
}

void TfrmReview::Start(ReviewHost host, std::vector<SessionCard> queue, BlockSlots pair,
                       SchedulerSettings settings, bool typing, std::vector<SessionCard> later) {
    m_host = std::move(host);
    m_slots = pair;
    m_settings = settings;
    m_session = StartSession(std::move(queue), std::move(later));
    // Must come before SetTexts, which would otherwise redraw the previous sitting's card against
    // the new session.
    m_current.reset();
    {
        // Setting the box here is not the learner's choice, so it must not reach the host as a
        // change of the setting.
        const QSignalBlocker quiet(m_typingBox);
        m_typingBox->setChecked(typing);
    }
    m_typing = typing;
    SetTexts(m_lang);
    ShowNext();
}

void TfrmReview::SetTyping(bool typing) {
    m_typing = typing;
    // Before the answer is shown the front is redrawn, which clears text typed so far. Once it is
    // shown, the new mode waits for the next card.
    if (m_current && !m_answerShown) ShowFront();
}

void TfrmReview::ShowNext() {
    // The card leaves the session here and lives in `m_current` alone. Without a clock the time is
    // 0, so learning cards with a later due time wait until the queue is empty.
    m_current = TakeNextCard(m_session, m_host.Now ? m_host.Now() : 0);
    if (!m_current) {
        ShowSummary();
        return;
    }
    // ShowFront, ShowAnswer and Speak read the card's texts from `m_face`, so it has to be
    // replaced before the front is drawn.
    m_face = CardFaceOf(Languages(), m_slots, m_current->Key);
    ShowFront();
}

// Sets every widget anew, since the previous state may be a turned card or the summary, which hide
// different ones.
void TfrmReview::ShowFront() {
    m_answerShown = false;
    // Without a typed answer this stays, so Enter on a turned card gives Good.
    m_proposed = Grade::Good;
    m_front->setText(SlotText(m_face.PromptSlot, m_face.Prompt));
    m_grammar->setText(LinesText(m_face.PromptLines));
    m_grammar->setVisible(!m_face.PromptLines.empty());
    m_answer->clear();
    m_check->clear();
    m_check->hide();
    m_answerBox->clear();
    m_answerBox->setVisible(m_typing);
    m_answerBox->setEnabled(true);
    m_showAnswer->setVisible(true);
    m_showAnswer->setEnabled(true);
    for (QPushButton* b : m_grades) b->setVisible(false);
    // Says only that speech exists; whether it can speak the card's language is asked in Speak.
    m_speak->setEnabled(m_host.Speech != nullptr);
    UpdateCounts();
    if (m_typing)
        m_answerBox->setFocus();
    else
        m_showAnswer->setFocus();
}

void TfrmReview::ShowAnswer() {
    if (!m_current) return;
    m_answerShown = true;
    // When the card's content was not found, the prompt is repeated in place of an answer.
    m_answer->setText(m_face.Found ? LinesText(m_face.AnswerLines)
                                   : SlotText(m_face.PromptSlot, m_face.Prompt));
    // The typed text stays readable, but the digits 1 to 4 now reach keyPressEvent as grades
    // instead of being typed.
    m_answerBox->setEnabled(false);
    m_showAnswer->setVisible(false);
    // Previews and the intervals on the buttons use this one moment, so a preview due 600 seconds
    // after it reads as 10 minutes.
    m_shownAt = m_host.Now ? m_host.Now() : 0;
    m_previews = PreviewGrades(m_current->Memory, m_shownAt, m_settings);
    for (size_t g = 0; g < 4; ++g) {
        const IntervalText interval = ShortInterval(m_previews[g].Due - m_shownAt);
        QString after = Text(interval.Unit);
        after.replace(QStringLiteral("<n>"), QString::fromStdString(interval.Number),
                      Qt::CaseInsensitive);
        // The number in front is the key that gives the grade. Name and interval are filled in by
        // one call, so a percent marker inside the name can't be replaced by the interval.
        m_grades[g]->setText(
            QStringLiteral("%1 %2\n%3").arg(g + 1).arg(Text(GradeMessages[g]), after));
        m_grades[g]->setAccessibleDescription(after);
        m_grades[g]->setVisible(true);
    }
    // The focused button handles some keys itself, such as Space; focusing the proposed grade
    // makes them give the same grade as Enter.
    m_grades[static_cast<size_t>(m_proposed) - 1]->setFocus();
}

void TfrmReview::CheckTyped() {
    if (!m_current || m_answerShown) return;
    // The typed text is converted to the bytes of the answer's slot, the form in which the answers
    // are compared.
    const std::string typed = SlotBytes(m_face.AnswerSlot, m_answerBox->text().trimmed());
    const AnswerCheck check = CheckTypedAnswer(m_face.AnswerSlot, typed, m_face.Answers);
    // The check proposes only Good or Again; the learner can still choose another grade. It must
    // be set before ShowAnswer, which focuses the proposed button.
    m_proposed = check.Correct ? Grade::Good : Grade::Again;
    // `m_check` shows rich text, so messages and pieces are escaped first; a typed "<" would
    // otherwise be read as markup.
    QString marked =
        QStringLiteral("<b>%1</b><br>")
            .arg((check.Correct ? Text(MsgCorrect) : Text(MsgNotQuite)).toHtmlEscaped());
    for (const AnswerPiece& piece : check.Pieces) {
        const QString text = SlotText(m_face.AnswerSlot, piece.Text).toHtmlEscaped();
        // Extra pieces are struck through and missing ones underlined, so the marks can be told
        // apart without the colours.
        switch (piece.Kind) {
            case AnswerPieceKind::Same:
                marked += text;
                break;
            case AnswerPieceKind::Extra:
                marked +=
                    QStringLiteral(
                        "<span style=\"color:#b00020;text-decoration:line-through\">%1</span>")
                        .arg(text);
                break;
            case AnswerPieceKind::Missing:
                marked += QStringLiteral(
                              "<span style=\"color:#006400;text-decoration:underline\">%1</span>")
                              .arg(text);
                break;
        }
    }
    m_check->setText(marked);
    m_check->setVisible(true);
    ShowAnswer();
}

void TfrmReview::GradeCard(Grade grade) {
    if (!m_current || !m_answerShown) return;
    // The time is taken again at the grade, so the interval given can differ a little from the
    // preview if the learner waited. Without a clock the time of showing serves.
    const UnixSeconds now = m_host.Now ? m_host.Now() : m_shownAt;
    const ReviewEvent review{m_current->Key, now, grade};
    try {
        // Recorded before anything changes: if this throws, the card, the session and the buttons
        // stay as they were and the learner can grade again.
        if (m_host.Record) m_host.Record(review);
    } catch (const std::exception& error) {
        ShowMessageBox(this, "ReviewErrorBox", QMessageBox::Critical, Text(MsgReviewNotSaved),
                       ProgramText(m_lang, error.what()), QMessageBox::Ok);
        return;
    }
    // Must come before ShowNext, which may take this very card back when it is in learning and
    // nothing else is left. The schedule starts from the same `now` as the recorded event.
    CardGraded(m_session, m_current->Key, grade,
               Schedule(m_current->Memory, grade, now, m_settings));
    ShowNext();
}

void TfrmReview::Speak() {
    if (!m_host.Speech || !m_current) return;
    // What is shown last is what the learner reads: the answer once it is turned.
    const bool answer = m_answerShown && m_face.Found;
    const int slot = answer ? m_face.AnswerSlot : m_face.PromptSlot;
    const std::string& bytes =
        answer ? (m_face.Answers.empty() ? m_face.Prompt : m_face.Answers.front()) : m_face.Prompt;
    const QString text = SlotText(slot, bytes).trimmed();
    // The code is a view with its own length, so the length is passed along instead of relying on
    // a closing zero.
    const std::string_view code = LanguageSlot(slot).code;
    const QString language = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    // Nothing is said, and no message appears, when there is no text, no language code or no ready
    // voice.
    if (text.isEmpty() || language.isEmpty()) return;
    if (m_host.Speech->Support(language) != SpeechSupport::Ready) return;
    m_host.Speech->Say(text, language);
}

void TfrmReview::UpdateCounts() {
    // The shown card is no longer in the session, so both numbers add it. With 5 queued cards of
    // which 2 are new, 1 learning card and a new card shown, this gives 7 left and 3 new.
    int fresh = 0;
    for (const SessionCard& card : m_session.Queue) fresh += card.Memory.State == CardState::New;
    const int left = CardsLeft(m_session) + (m_current ? 1 : 0);
    QString text = Counted(Text(MsgCardsLeft), left);
    // The part about new cards is left out when there are none.
    if (fresh + (m_current && m_current->Memory.State == CardState::New) > 0)
        text += QStringLiteral(" (") +
                Counted(Text(MsgNewCardsLeft),
                        fresh + (m_current && m_current->Memory.State == CardState::New)) +
                ')';
    m_counts->setText(text);
}

void TfrmReview::ShowSummary() {
    m_answerShown = false;
    m_grammar->hide();
    m_answerBox->hide();
    m_check->hide();
    m_showAnswer->setVisible(false);
    for (QPushButton* b : m_grades) b->setVisible(false);
    m_speak->setEnabled(false);
    m_counts->setText(Counted(Text(MsgCardsLeft), 0));
    const int graded = CardsGraded(m_session);
    // A card leaves `m_current` by being graded or by a new Start, so no grades here means that
    // the sitting began empty.
    if (graded == 0) {
        m_front->setText(QString());
        m_answer->setText(Text(MsgNothingDue));
    } else {
        // Counts grades, not cards: a card given Again and later Good adds 2.
        m_front->setText(Counted(Text(MsgReviewDone), graded));
        QStringList counts;
        for (size_t g = 0; g < 4; ++g)
            counts << QStringLiteral("%1: %2").arg(Text(GradeMessages[g])).arg(m_session.Graded[g]);
        m_answer->setText(counts.join('\n'));
    }
    m_close->setFocus();
}

void TfrmReview::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Shift and the keypad flag are let through so that keypad digits and keypad Enter work;
    // combinations with Ctrl or Alt go to the dialog.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_F5) {
        Speak();
        return;
    }
    // While the answer box has the focus it takes Space as text, so there only Enter gets here.
    if (m_current && !m_answerShown && (enter || key == Qt::Key_Space)) {
        if (m_typing)
            CheckTyped();
        else
            ShowAnswer();
        return;
    }
    if (m_current && m_answerShown) {
        if (key >= Qt::Key_1 && key <= Qt::Key_4) {
            // Key_1 less Key_0 is 1, which is Again; Key_4 gives Easy.
            GradeCard(static_cast<Grade>(key - Qt::Key_0));
            return;
        }
        if (enter || key == Qt::Key_Space) {
            GradeCard(m_proposed);
            return;
        }
    }
    // On the summary Enter closes the window.
    if (!m_current && enter) {
        close();
        return;
    }
    // Everything else keeps the dialog's own handling, such as Escape to close.
    QDialog::keyPressEvent(event);
}

}  // namespace kalm::gui
