// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/plugin_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#ifndef KALM_PLUGIN_INSTALL_DIR
#define KALM_PLUGIN_INSTALL_DIR ""
#endif
#ifndef KALM_PLUGIN_RELATIVE_DIR
#define KALM_PLUGIN_RELATIVE_DIR "."
#endif

namespace kalm {

namespace {

// Outside the program's root: a library once loaded stays for the whole run (windows and
// objects it made may outlive any reset), and so does what was found in it.
struct Plugins {
    std::mutex Lock;
    QStringList Folders;
    std::map<std::pair<std::string, std::string>, void*> Found;
};

Plugins& ThePlugins() {
    static Plugins plugins;
    return plugins;
}

QStringList DefaultFolders() {
    // Beside the program (a build), below it (an installed copy, wherever its prefix went)
    // and where the build's prefix put them.
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders{programDir,
                        QDir(programDir).filePath(QStringLiteral(KALM_PLUGIN_RELATIVE_DIR))};
    if (*KALM_PLUGIN_INSTALL_DIR) folders << QStringLiteral(KALM_PLUGIN_INSTALL_DIR);
    return folders;
}

}  // namespace

void SetPluginFolders(QStringList folders) {
    Plugins& plugins = ThePlugins();
    const std::lock_guard<std::mutex> hold(plugins.Lock);
    plugins.Folders = std::move(folders);
    // What was found elsewhere no longer counts; a library still loaded is found again.
    plugins.Found.clear();
}

void* LoadPluginFunction(const char* file, const char* function, QString* tried) {
    Plugins& plugins = ThePlugins();
    const std::lock_guard<std::mutex> hold(plugins.Lock);
    const std::pair<std::string, std::string> key{file, function};
    if (const auto found = plugins.Found.find(key); found != plugins.Found.end())
        return found->second;
    const QStringList folders = plugins.Folders.isEmpty() ? DefaultFolders() : plugins.Folders;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(file));
        if (tried) *tried = path;
        QLibrary library(path);
        if (!library.load()) continue;
        if (QFunctionPointer resolved = library.resolve(function)) {
            void* const made = reinterpret_cast<void*>(resolved);
            plugins.Found[key] = made;
            return made;
        }
    }
    return nullptr;
}

}  // namespace kalm
