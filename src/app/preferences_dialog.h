// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edit → Preferences: the learner's settings in one window. PreferenceValues is the window's
// model, loaded from the settings table and compared with what the learner left, so that only
// the keys that changed are written; TfrmPreferences only shows it and hands the changes to
// the main window, which applies what it can at once through the menus' own paths.

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program/settings.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

namespace kalm::gui {

class TfrmListMenu;

// The values of the window, each as its setting's reader understands it.
struct PreferenceValues {
    int Lang = 1;
    int LangA = 1;
    int LangB = 2;
    int Zoom = 100;
    bool ShowGrammar = false;
    bool LookupSelection = false;
    std::string UpdateServer;  // "host" or "host:port", or empty for none
    std::string SpeechVoice;   // UTF-8; empty for the engine's own choice
    int SpeechRate = 0;
    int DesiredRetention = 90;
    bool ReviewFuzz = false;
    int NewCardsPerDay = 20;
    int ReviewDirections = 0;
    bool ReviewTyping = false;

    bool operator==(const PreferenceValues&) const = default;
};

inline constexpr int MinSpeechRate = -100;
inline constexpr int MaxSpeechRate = 100;
inline constexpr int MinDesiredRetention = 70;
inline constexpr int MaxDesiredRetention = 99;
inline constexpr int MaxNewCardsPerDay = 9999;

// `values` kept to what the readers accept: a zoom that is no step is the normal size, the
// rate -100..100, the retention 70..99, new cards 0..9999, directions 0..2 (else both), a
// language that is no slot its default (A 1, B 2, or B beside A 1: 2, interface A's).
PreferenceValues Clamped(PreferenceValues values);

// The value of the update server as the update check accepts it, from what the learner typed:
// blanks around it and an "http://" before and a "/" after the address are dropped. Empty
// stays empty (no server); nothing for text that is no address.
std::optional<std::string> UpdateServerFromTyped(std::string_view typed);

// The settings whose value differs between `before` and `after`, with the text to store, in
// the order of SettingsTable.
std::vector<std::pair<Setting, std::string>> ChangedSettings(const PreferenceValues& before,
                                                             const PreferenceValues& after);

// The values of the settings file, clamped.
PreferenceValues LoadPreferences();

// Writes `changes` through the settings table, in order; throws ProfileWriteError.
void WritePreferences(const std::vector<std::pair<Setting, std::string>>& changes);

class TfrmPreferences : public QDialog {
    Q_OBJECT
public:
    // The window over the values of the settings file, with the running window's language
    // choice and zoom; the texts are those of the interface language.
    explicit TfrmPreferences(TfrmListMenu& window);

    // The values the controls show now.
    PreferenceValues Shown() const;

    void accept() override;

private:
    void BuildControls();
    void ShowValues(const PreferenceValues& values);
    void UpdateServerEdited();
    // The review directions' choices, named after the pair the window shows.
    void NameDirections();
    // Hands the changes to the main window and writes the rest.
    void Apply(const PreferenceValues& after);

    TfrmListMenu& m_window;
    PreferenceValues m_loaded;
    int m_shownA = 1;  // the pair the two combo boxes show
    int m_shownB = 2;

    QComboBox* cmbLang = nullptr;
    QComboBox* cmbLangA = nullptr;
    QComboBox* cmbLangB = nullptr;
    QComboBox* cmbZoom = nullptr;
    QCheckBox* cbShowGrammar = nullptr;
    QCheckBox* cbLookupSelection = nullptr;
    QLineEdit* edUpdateServer = nullptr;
    QComboBox* cmbSpeechVoice = nullptr;
    QSpinBox* seSpeechRate = nullptr;
    QSpinBox* seDesiredRetention = nullptr;
    QCheckBox* cbReviewFuzz = nullptr;
    QSpinBox* seNewCardsPerDay = nullptr;
    QComboBox* cmbReviewDirections = nullptr;
    QCheckBox* cbReviewTyping = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

}  // namespace kalm::gui
