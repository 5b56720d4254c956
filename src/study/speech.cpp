// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/speech.h"

#include <QLocale>
#include <algorithm>
#include <optional>
#include <vector>

#include "program/program.h"
#include "program/settings.h"

#ifdef KALM_HAS_SPEECH
#include <QThread>
#include <utility>

#include "program/plugin_library.h"
#include "study/speech_engines.h"
#endif

namespace kalm::gui {

// The study area's share of the program's root.
struct StudyState {
    SpeakerFactory Speakers;  // empty: the system's speech
};

namespace {

SpeakerFactory& Factory() { return TheProgram().Study.Get().Speakers; }

#ifdef KALM_HAS_SPEECH

// The engine and locale that speak the language of ISO 639-1 code `code`: the engine's own
// locale first, when it speaks the language.
std::optional<std::pair<size_t, QLocale>> VoiceFor(const std::vector<SpeechEngineView>& engines,
                                                   const QString& code) {
    const QLocale::Language language = QLocale(code).language();
    if (language == QLocale::AnyLanguage || language == QLocale::C) return std::nullopt;
    for (size_t i = 0; i < engines.size(); ++i) {
        const SpeechEngineView& engine = engines[i];
        if (engine.failed) continue;
        if (engine.locale.language() == language) return std::pair{i, engine.locale};
        for (const QLocale& locale : engine.locales) {
            if (locale.language() == language) return std::pair{i, locale};
        }
    }
    return std::nullopt;
}

// The engines Qt finds, each asked for its languages; an engine that cannot start is left out.
// Starting them (loading the speech plugin and Qt's module, connecting to speech-dispatcher,
// loading a voice) takes tens of milliseconds and asking them for voices may wait on a
// server, so they live on a thread of their own: the window reads what they last reported
// and never waits for them. Until they have started, nothing can be spoken; without the
// speech plugin there is no engine.
class SystemSpeaker : public Speaker {
public:
    SystemSpeaker() : m_home(new QObject) {
        m_home->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_home, &QObject::deleteLater);
        m_thread.start();
        QObject* const home = m_home;
        QMetaObject::invokeMethod(home, [this, home] {
            const auto start = reinterpret_cast<StartSpeechEnginesFunction>(
                LoadPluginFunction(SpeechPluginName, StartSpeechEnginesName));
            const SpeechReport report = [this](std::vector<SpeechEngineView> views) {
                Report(std::move(views));
            };
            if (start) {
                m_engines = start(home, report);
            } else {
                report({});
            }
        });
    }

    ~SystemSpeaker() override {
        m_thread.quit();
        m_thread.wait();
    }

    SpeechSupport Support(const QString& languageCode) override {
        if (!m_started) return SpeechSupport::Starting;
        if (const auto voice = VoiceFor(m_views, languageCode))
            return m_views[voice->first].heard ? SpeechSupport::Ready : SpeechSupport::Starting;
        const bool anyEngine =
            std::any_of(m_views.begin(), m_views.end(),
                        [](const SpeechEngineView& view) { return !view.failed; });
        if (anyEngine) return SpeechSupport::NoVoice;
        return m_views.empty() ? SpeechSupport::NoEngine : SpeechSupport::Failed;
    }

    void Say(const QString& text, const QString& languageCode) override {
        const auto voice = VoiceFor(m_views, languageCode);
        if (!voice) return;
        QMetaObject::invokeMethod(m_home, [this, text, voice, style = Style()] {
            if (m_engines)
                m_engines->Say(voice->first, voice->second, text, style.Voice, style.RatePercent);
        });
    }

    QStringList Voices() const override {
        QStringList names;
        for (const SpeechEngineView& view : m_views) {
            for (const QString& name : view.voices) {
                if (!names.contains(name)) names.append(name);
            }
        }
        return names;
    }

    QString LastError() const override { return m_lastError; }

private:
    // On the engines' thread: what they are now, handed to the window's thread.
    void Report(std::vector<SpeechEngineView> views) {
        QMetaObject::invokeMethod(this, [this, views = std::move(views)] {
            for (const SpeechEngineView& view : views) {
                if (view.failed) m_lastError = view.error;
            }
            m_views = views;
            m_started = true;
            emit supportChanged();
        });
    }

    QThread m_thread;
    QObject* m_home;  // lives on m_thread with the engines, and goes when it ends
    SpeechEngines* m_engines = nullptr;  // a child of m_home, used on m_thread only
    // What the engines last reported, on the window's thread.
    bool m_started = false;
    std::vector<SpeechEngineView> m_views;
    QString m_lastError;
};

#else

// Built without Qt's text-to-speech module: nothing can be spoken.
class SystemSpeaker : public Speaker {
public:
    SpeechSupport Support(const QString&) override { return SpeechSupport::NoEngine; }
    void Say(const QString&, const QString&) override {}
};

#endif

}  // namespace

SpeechStyle ReadSpeechStyle() {
    // The voice's name is kept as UTF-8: it is the engine's name, not a word of a list.
    const std::string voice = ReadTextSetting(Setting::SpeechVoice);
    return {QString::fromUtf8(voice.data(), static_cast<qsizetype>(voice.size())).trimmed(),
            std::clamp(ReadIntSetting(Setting::SpeechRate), -100, 100)};
}

std::unique_ptr<Speaker> MakeSystemSpeaker() { return std::make_unique<SystemSpeaker>(); }

void SetSpeakerFactory(SpeakerFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<Speaker> MakeSpeaker() { return Factory() ? Factory()() : MakeSystemSpeaker(); }

}  // namespace kalm::gui
