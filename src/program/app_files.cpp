#include "program/app_files.h"

#include "platform/file_lock.h"

namespace kalm {

std::string DataFilePath(const std::string& appDir, int slot) {
    return appDir + "Kalmoria.D0" + std::to_string(slot);
}

std::string ConfigFilePath(const std::string& appDir, int slot) {
    return appDir + "Kalmoria.C0" + std::to_string(slot);
}

std::string SettingsFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".INI";
}

std::string StudyFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".STUDY";
}

std::string SettingsLockPath(const std::string& appDir, const std::string& settingsIdentity) {
    return LockFilePathFor(SettingsFilePath(appDir, settingsIdentity));
}

std::string EventLogPath(const std::string& appDir) { return appDir + "Kalmoria.EVT"; }

std::string SortLogPath(const std::string& appDir) { return appDir + "Kalmoria.SRT"; }

}  // namespace kalm
