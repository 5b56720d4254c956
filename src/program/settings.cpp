// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/int_conv.h"
#include "platform/profile.h"
#include "program/identity.h"

namespace kalm {

namespace {

// Reads and writes single settings or groups of them, taking section, key and default from
// SettingsTable. WriteSetting and WriteSettings work on the calling thread and let a write error
// reach the caller. SettingsWriter queues jobs under m_mutex instead; Run takes them from the
// front on its own thread and keeps the errors for TakeFailures. The one condition variable
// m_changed announces new jobs, finished jobs and the end.
const std::string& SectionOf(const SettingInfo& info) {
    const AppState& a = App();
    return info.section == SettingSection::SettingsIdentity ? a.SettingsIdentity : a.AppName;
}

}  // namespace

const SettingInfo& SettingOf(Setting setting) {
    for (const SettingInfo& info : SettingsTable) {
        if (info.setting == setting) return info;
    }
    return SettingsTable.front();  // every Setting has a row; a test checks it
}

int32_t ReadIntSetting(Setting setting) {
    const SettingInfo& info = SettingOf(setting);
    // Defaults are stored as text; one that is no number, like the empty one of a placement,
    // becomes 0.
    const int32_t fallback = TryStrToInt(info.defaultValue).value_or(0);
    return ReadProfileInt(App().IniFileName, SectionOf(info), std::string(info.key), fallback);
}

std::string ReadTextSetting(Setting setting) {
    const SettingInfo& info = SettingOf(setting);
    return ReadProfileString(App().IniFileName, SectionOf(info), std::string(info.key),
                             std::string(info.defaultValue));
}

void WriteSetting(Setting setting, std::string_view value) {
    const SettingInfo& info = SettingOf(setting);
    WriteProfileString(App().IniFileName, SectionOf(info), std::string(info.key),
                       std::string(value));
}

namespace {

std::vector<ProfileEntry> EntriesOf(std::span<const SettingValue> values) {
    std::vector<ProfileEntry> entries;
    entries.reserve(values.size());
    for (const SettingValue& value : values) {
        const SettingInfo& info = SettingOf(value.setting);
        entries.push_back({SectionOf(info), std::string(info.key), value.value});
    }
    return entries;
}

// Order counts too: the same keys given in another order do not match.
bool SameKeys(const std::vector<ProfileEntry>& a, const std::vector<ProfileEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.Section == y.Section && x.Key == y.Key;
    });
}

}  // namespace

void WriteSettings(std::span<const SettingValue> values) {
    WriteProfileStrings(App().IniFileName, EntriesOf(values));
}

SettingsWriter::SettingsWriter(std::function<void()> failed) : m_failed(std::move(failed)) {}

SettingsWriter::~SettingsWriter() {
    {
        // Changed under the mutex, so that Run cannot test m_ending just before the change and
        // then sleep through the notification.
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    // Run returns only once the queue is empty, so this can last several disk writes, and m_failed
    // may still be called meanwhile.
    if (m_thread.joinable()) m_thread.join();
}

void SettingsWriter::Write(std::span<const SettingValue> values) {
    // File name and sections are fixed here on the caller's thread; a later change of IniFileName
    // does not redirect a waiting job.
    Job job{App().IniFileName, EntriesOf(values)};
    {
        const std::lock_guard lock(m_mutex);
        // Only the last waiting job may be replaced, or writes would change their order. If Zoom
        // is given three times while the first is being written, the third replaces the second and
        // the file is written twice.
        if (!m_waiting.empty() && m_waiting.back().FileName == job.FileName &&
            SameKeys(m_waiting.back().Entries, job.Entries)) {
            m_waiting.back() = std::move(job);
        } else {
            m_waiting.push_back(std::move(job));
        }
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

void SettingsWriter::Flush() {
    std::unique_lock lock(m_mutex);
    // The job being written has already left the queue, hence the test of m_writing as well.
    m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
}

std::vector<std::exception_ptr> SettingsWriter::TakeFailures() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failures, {});
}

void SettingsWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // What is given before the end is still written.
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_ending; });
        if (m_waiting.empty()) return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_writing = true;
        // The disk is written without the mutex, so Write can queue further jobs meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            WriteProfileStrings(job.FileName, job.Entries);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) m_failures.push_back(failure);
        m_writing = false;
        m_changed.notify_all();
        // The error is stored before the call and the mutex released for it, because TakeFailures
        // locks the same mutex.
        if (failure && m_failed) {
            lock.unlock();
            m_failed();
            lock.lock();
        }
    }
}

}  // namespace kalm
