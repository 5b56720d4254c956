// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings.h"

#include <vector>

#include "platform/int_conv.h"
#include "platform/profile.h"
#include "program/identity.h"

namespace kalm {

namespace {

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

void WriteSettings(std::span<const SettingValue> values) {
    std::vector<ProfileEntry> entries;
    entries.reserve(values.size());
    for (const SettingValue& value : values) {
        const SettingInfo& info = SettingOf(value.setting);
        entries.push_back({SectionOf(info), std::string(info.key), value.value});
    }
    WriteProfileStrings(App().IniFileName, entries);
}

}  // namespace kalm
