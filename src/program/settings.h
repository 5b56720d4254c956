// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key of the settings file, declared once: its section, its type and its default. All
// reads and writes of the settings file go through this table, one profile call per key.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/profile.h"

namespace kalm {

enum class Setting {
    Lang,
    LangA,
    LangB,
    ListMenu,
    UpdateServer,
    Zoom,
    ShowGrammar,
    LookupSelection,
    DesiredRetention,
    ReviewFuzz,
    NewCardsPerDay,
    ReviewDirections,
    ReviewTyping,
    EditReverse,
    SpeechVoice,
    SpeechRate,
};

// Whose section of the settings file a key lives in.
enum class SettingSection {
    SettingsIdentity,  // shared by the programs of one language pair (the language choice)
    AppName,           // the program's own (window placements, the view)
};

enum class SettingType {
    Integer,
    Text,
    Placement,  // "left,top,width,height"
};

struct SettingInfo {
    Setting setting;
    std::string_view key;
    SettingSection section;
    SettingType type;
    std::string_view defaultValue;  // what a missing key reads as
};

inline constexpr std::array<SettingInfo, 16> SettingsTable{{
    {Setting::Lang, "Lang", SettingSection::SettingsIdentity, SettingType::Integer, "0"},
    {Setting::LangA, "LangA", SettingSection::SettingsIdentity, SettingType::Integer, "0"},
    {Setting::LangB, "LangB", SettingSection::SettingsIdentity, SettingType::Integer, "0"},
    {Setting::ListMenu, "ListMenu", SettingSection::AppName, SettingType::Placement, ""},
    {Setting::UpdateServer, "UpdateServer", SettingSection::SettingsIdentity, SettingType::Text,
     ""},
    // The lists' zoom in percent; 0 or any value that is no zoom step is the normal size.
    {Setting::Zoom, "Zoom", SettingSection::AppName, SettingType::Integer, "0"},
    // 1: entries show their grammar lines.
    {Setting::ShowGrammar, "ShowGrammar", SettingSection::AppName, SettingType::Integer, "0"},
    // 1: text newly selected in another application is looked up.
    {Setting::LookupSelection, "LookupSelection", SettingSection::AppName, SettingType::Integer,
     "0"},
    // Review: the chance of recall the scheduler aims at, in percent (70..99).
    {Setting::DesiredRetention, "DesiredRetention", SettingSection::AppName, SettingType::Integer,
     "90"},
    // 1: review intervals are spread a little, so cards learnt together fall due apart.
    {Setting::ReviewFuzz, "ReviewFuzz", SettingSection::AppName, SettingType::Integer, "0"},
    // The most cards of the pair graded for the first time in one day.
    {Setting::NewCardsPerDay, "NewCardsPerDay", SettingSection::AppName, SettingType::Integer,
     "20"},
    // The cards of a starred word: 0 both, 1 A to B only, 2 B to A only.
    {Setting::ReviewDirections, "ReviewDirections", SettingSection::AppName, SettingType::Integer,
     "0"},
    // 1: the answer is typed before it is shown.
    {Setting::ReviewTyping, "ReviewTyping", SettingSection::AppName, SettingType::Integer, "0"},
    // 1: a word added in the entry editor also gets the reverse entries in language B.
    {Setting::EditReverse, "EditReverse", SettingSection::AppName, SettingType::Integer, "1"},
    // The name of the voice words are spoken in; empty, or a voice the engine does not have
    // for the language, is the engine's own choice.
    {Setting::SpeechVoice, "SpeechVoice", SettingSection::AppName, SettingType::Text, ""},
    // How much faster (up to 100) or slower (down to -100) than normal words are spoken, in
    // percent.
    {Setting::SpeechRate, "SpeechRate", SettingSection::AppName, SettingType::Integer, "0"},
}};

// The row of `setting` in SettingsTable.
const SettingInfo& SettingOf(Setting setting);

// The value of `setting` in the settings file IniFileName, read as the profile reader reads
// an integer; the table's default when the key is missing or no number.
int32_t ReadIntSetting(Setting setting);

// The text of `setting` in the settings file IniFileName, or the table's default.
std::string ReadTextSetting(Setting setting);

// Writes `value` to `setting` in the settings file IniFileName; throws ProfileWriteError.
void WriteSetting(Setting setting, std::string_view value);

// One value of a WriteSettings call.
struct SettingValue {
    Setting setting;
    std::string value;
};

// Writes every value in one rewrite of the settings file; throws ProfileWriteError, and then
// none of them is written.
void WriteSettings(std::span<const SettingValue> values);

// WriteSettings on a thread of its own, so that the caller never waits for the disk. The
// values are read into their file, section and key when given; writes land in the order they
// were given, and a write given while an earlier one of the same keys still waits replaces it.
class SettingsWriter {
public:
    // `failed` is called on the writer's thread after a write failed; TakeFailures then gives
    // its error.
    explicit SettingsWriter(std::function<void()> failed);
    // Waits for every write given.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    void Write(std::span<const SettingValue> values);
    // Returns once every write given so far is done or has failed.
    void Flush();
    // The errors of the writes that failed since the last call, oldest first.
    std::vector<std::exception_ptr> TakeFailures();

private:
    struct Job {
        std::string FileName;
        std::vector<ProfileEntry> Entries;
    };
    void Run();

    std::function<void()> m_failed;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::vector<std::exception_ptr> m_failures;
    bool m_writing = false;
    bool m_ending = false;
    std::thread m_thread;  // started with the first write
};

}  // namespace kalm
