// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the speech plugin offers: Qt's text-to-speech engines, started on the thread that
// asks for them. The plugin links Qt Text to Speech; the program loads it on the speaker's
// own thread once the window is up, so neither the start nor the window waits for it. It
// sees only Qt's and the standard library's types.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QObject;

namespace kalm::gui {

// What the window needs to know of one engine.
struct SpeechEngineView {
    bool failed = false;
    bool heard = false;  // it has spoken, so its sound output works
    QString error;
    QLocale locale;  // the one it speaks now
    QList<QLocale> locales;
    QStringList voices;  // of that locale
};

// The engines, used on the thread they were started on only.
class SpeechEngines {
public:
    // Says `text` with engine `engine` in `locale`, with the voice named `voice` where the
    // locale has it, at `ratePercent` (-100..100).
    virtual void Say(size_t engine, const QLocale& locale, const QString& text,
                     const QString& voice, int ratePercent) = 0;

protected:
    ~SpeechEngines() = default;  // they go with their home
};

// Called on the engines' thread with what they are now, each time that changes.
using SpeechReport = std::function<void(std::vector<SpeechEngineView>)>;

// The name of the function the plugin exports, and its type: starts the engines Qt finds as
// children of `home` (on the calling thread, which must be home's), and reports them.
inline constexpr char StartSpeechEnginesName[] = "KalmStartSpeechEngines";
using StartSpeechEnginesFunction = SpeechEngines* (*)(QObject* home, SpeechReport report);

}  // namespace kalm::gui
