// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The study commands of the main window: starring the shown word, the study list window, the
// exports of the study list and of the shown list, printing, and speaking.
// The window hands over the few controls and callbacks they need; the work happens here.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lists/word_list.h"
#include "study/export_formats.h"
#include "study/speech.h"
#include "study/study_list.h"
#include "study/study_rows.h"
#include "study/study_texts.h"
#include "study/study_window.h"

class QAction;
class QLineEdit;
class QListView;
class QMainWindow;
class QPushButton;

namespace kalm::gui {

// What the main window gives the study commands.
struct StudyHost {
    QMainWindow* Window = nullptr;
    QAction* Star = nullptr;   // its state follows the shown word
    QAction* Speak = nullptr;  // enabled while the shown text can be said
    QLineEdit* WordBox = nullptr;
    QListView* WordList = nullptr;                       // lbLangA
    QListView* EntryLines = nullptr;                     // lbLangB
    std::function<const WordListRows&()> Rows;           // the rows lbLangA shows
    std::function<int32_t()> ShownRow;                   // the selected row of lbLangA, or -1
    std::function<void(int32_t row)> ShowRow;            // selects, scrolls to and shows a row
    std::function<void()> ClearSearch;                   // drops the search text, rebuilds the list
    std::function<void(std::vector<uint8_t>)> MarkRows;  // the starred marks of the rows
};

class StudyCommands : public QObject {
    Q_OBJECT
public:
    StudyCommands(StudyHost host, QObject* parent);
    ~StudyCommands() override;

    // btnSpeak, for the window to place beside the word box.
    QPushButton* SpeakButton() const { return m_speakButton; }
    // The voices the speaker offers, for the preferences window.
    QStringList Voices() const;
    // The speaker takes the voice and the rate of the settings file; also before each word.
    void FollowSpeechSettings();
    // Captions in the interface language; after every caption change of the window.
    void SetTexts();

    // The commands; each shows an error it meets in a message box.
    void ToggleStar();
    void ShowStudy();
    void ExportStudy();
    void ExportList();
    void PrintList();
    void Speak();

    // Writes the study list (or the shown list) of the pair to `path`. Throws InOutError.
    void ExportTo(ExportFormat format, const QString& path, bool study);
    // The speaker, once the engines were started (the review window says words through it).
    Speaker* SpeakerInUse() const { return m_speaker.get(); }
    // The study window, once shown.
    TfrmStudy* StudyWindow() const { return m_study; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartSpeech();
    void ToggleShownStar();
    void OpenStudyWindow();
    void PrintShownList();
    std::string StudyPath() const;
    std::string LockPath() const;
    SheetSlots Slots() const;
    // The starred words of the shown pair, read from the file (damage reported once).
    std::vector<StudyWord> PairWords();
    void NoteDamage(const StudyList& list);
    void ReportDamage();
    void UpdateStudyFile(const std::function<bool(StudyList&)>& change);
    void Refresh();
    void RefreshMarks();
    void RefreshStarState();
    void RefreshSpeakState();
    void RefreshStudyWindow();
    void GoTo(const QString& headword);
    void RemoveWords(const QStringList& headwords);
    void ClearPair();
    void ExportAsked(bool study);
    ExportSheet Sheet(bool study);
    // The text to say and the slot whose language it is in; slot 0 when nothing.
    std::pair<QString, int> SpeechTarget() const;
    // Runs a command; an error it raises is shown in a message box with that caption.
    void Guarded(const std::function<void()>& work, StudyText caption = StudyText::StudyCaption);

    StudyHost m_host;
    std::vector<StudyWord> m_pairWords;
    std::set<std::string> m_reportedDamage;
    std::vector<std::string> m_damageToReport;
    std::unique_ptr<Speaker> m_speaker;
    bool m_speechOffered = false;  // Speak was enabled since the last failure told of

    QAction* m_star = nullptr;
    QAction* m_speak = nullptr;
    QPushButton* m_speakButton = nullptr;
    QPointer<TfrmStudy> m_study;
};

}  // namespace kalm::gui
