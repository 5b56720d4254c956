// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review window frmReview: the cards of the shown pair, one at a time. The front shows
// the word (with its grammar lines when they are shown); Space or Enter turns it; 1 to 4
// grade it, each grade button showing the interval it would give. With typing on, the
// learner types the answer, Enter checks it and proposes a grade. The window runs the sitting;
// where grades go and how words are said is its owner's.

#include <QDialog>
#include <functional>
#include <optional>

#include "lists/word_list.h"
#include "review/review_cards.h"
#include "review/review_session.h"
#include "review/scheduler.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalm::gui {

class Speaker;

// What the window needs of its owner.
struct ReviewHost {
    std::function<UnixSeconds()> Now;
    // Writes one grade at once; throws InOutError when it cannot (the window then says so
    // and keeps the card).
    std::function<void(const ReviewEvent& review)> Record;
    // The typing switch was changed in the window.
    std::function<void(bool typing)> TypingChanged;
    Speaker* Speech = nullptr;  // may be none
};

class TfrmReview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReview(QWidget* parent = nullptr);

    // Captions in the interface language `lang`.
    void SetTexts(int lang);
    // Starts a sitting over `queue` (due cards first, then new ones) of the pair `pair`.
    // `later` are the learning cards that fall due while the window may be open.
    void Start(ReviewHost host, std::vector<SessionCard> queue, BlockSlots pair,
               SchedulerSettings settings, bool typing, std::vector<SessionCard> later = {});

    // The grade Enter gives once the answer is shown: Good, or what a typed answer proposed.
    Grade ProposedGrade() const { return m_proposed; }
    bool AnswerShown() const { return m_answerShown; }
    bool Finished() const { return !m_current.has_value(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowNext();
    void ShowFront();
    void ShowAnswer();
    void CheckTyped();
    void GradeCard(Grade grade);
    void Speak();
    void SetTyping(bool typing);
    void ShowSummary();
    void UpdateCounts();
    QString Text(int message) const;

    int m_lang = 1;
    ReviewHost m_host;
    BlockSlots m_slots;
    SchedulerSettings m_settings;
    ReviewSession m_session;
    std::optional<SessionCard> m_current;
    CardFace m_face;
    std::array<CardMemory, 4> m_previews{};
    UnixSeconds m_shownAt = 0;
    bool m_answerShown = false;
    bool m_typing = false;
    Grade m_proposed = Grade::Good;

    QLabel* m_counts = nullptr;
    QLabel* m_front = nullptr;
    QLabel* m_grammar = nullptr;
    QLineEdit* m_answerBox = nullptr;
    QLabel* m_check = nullptr;
    QLabel* m_answer = nullptr;
    QPushButton* m_showAnswer = nullptr;
    std::array<QPushButton*, 4> m_grades{};
    QPushButton* m_speak = nullptr;
    QCheckBox* m_typingBox = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kalm::gui
