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
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <utility>
#endif

namespace kalm::gui {

// The study area's share of the program's root.
struct StudyState {
    SpeakerFactory Speakers;  // empty: the system's speech
};

namespace {

SpeakerFactory& Factory() { return TheProgram().Study.Get().Speakers; }

#ifdef KALM_HAS_SPEECH

// Outside the program's root: it is the handler Qt had before this file's own was installed
// into Qt, which keeps it for the whole run.
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void QuietAboutSoundServer(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("PulseAudioService:"))) return;
    if (PreviousHandler() != nullptr) PreviousHandler()(type, context, message);
}

// What the window needs to know of one engine.
struct EngineView {
    bool failed = false;
    bool heard = false;  // it has spoken, so its sound output works
    QString error;
    QLocale locale;  // the one it speaks now
    QList<QLocale> locales;
    QStringList voices;  // of that locale
};

// The engine and locale that speak the language of ISO 639-1 code `code`: the engine's own
// locale first, when it speaks the language.
std::optional<std::pair<size_t, QLocale>> VoiceFor(const std::vector<EngineView>& engines,
                                                   const QString& code) {
    const QLocale::Language language = QLocale(code).language();
    if (language == QLocale::AnyLanguage || language == QLocale::C) return std::nullopt;
    for (size_t i = 0; i < engines.size(); ++i) {
        const EngineView& engine = engines[i];
        if (engine.failed) continue;
        if (engine.locale.language() == language) return std::pair{i, engine.locale};
        for (const QLocale& locale : engine.locales) {
            if (locale.language() == language) return std::pair{i, locale};
        }
    }
    return std::nullopt;
}

// The engines Qt finds, each asked for its languages; an engine that cannot start is left out.
// Starting them (connecting to speech-dispatcher, loading a voice) takes tens of milliseconds
// and asking them for voices may wait on a server, so they live on a thread of their own:
// the window reads what they last reported and never waits for them. Until they have
// started, nothing can be spoken.
class SystemSpeaker : public Speaker {
public:
    SystemSpeaker() : m_home(new QObject) {
        m_home->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_home, &QObject::deleteLater);
        m_thread.start();
        QObject* const home = m_home;
        QMetaObject::invokeMethod(home, [this, home] {
            // An engine opens its sound output at once; without a sound server Qt's audio
            // layer complains on the error stream although nothing is being said yet. A failed
            // attempt to speak is still reported through the engine's state and the tooltip.
            const QtMessageHandler previous = qInstallMessageHandler(QuietAboutSoundServer);
            PreviousHandler() = previous;
            QStringList names = QTextToSpeech::availableEngines();
            // speech-dispatcher knows the voices of every installed synthesizer; the others
            // come after it.
            if (names.removeAll(QStringLiteral("speechd")) > 0)
                names.prepend(QStringLiteral("speechd"));
            for (const QString& name : names) {
                auto* engine = new QTextToSpeech(name, home);
                QObject::connect(engine, &QTextToSpeech::stateChanged, home,
                                 [this, engine](QTextToSpeech::State state) {
                                     Heard(engine, state);
                                     Report();
                                 });
                m_engines.push_back(engine);
                m_heard.push_back(false);
            }
            qInstallMessageHandler(previous);
            // An engine that reports itself ready may still have no sound to speak through,
            // which shows only once it speaks: each says one word without volume first, and
            // its voices count once it has.
            for (QTextToSpeech* engine : m_engines) {
                m_volume.push_back(engine->volume());
                if (engine->state() == QTextToSpeech::Error) continue;
                engine->setVolume(0);
                engine->say(QStringLiteral("a"));
            }
            Report();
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
        const bool anyEngine = std::any_of(m_views.begin(), m_views.end(),
                                           [](const EngineView& view) { return !view.failed; });
        if (anyEngine) return SpeechSupport::NoVoice;
        return m_views.empty() ? SpeechSupport::NoEngine : SpeechSupport::Failed;
    }

    void Say(const QString& text, const QString& languageCode) override {
        const auto voice = VoiceFor(m_views, languageCode);
        if (!voice) return;
        QMetaObject::invokeMethod(m_home, [this, text, voice, style = Style()] {
            if (voice->first >= m_engines.size()) return;
            QTextToSpeech* engine = m_engines[voice->first];
            if (engine->locale() != voice->second) engine->setLocale(voice->second);
            // A voice of another language would read the word with the wrong sounds: the
            // chosen one counts only where the locale has it.
            if (!style.Voice.isEmpty()) {
                for (const QVoice& candidate : engine->availableVoices()) {
                    if (candidate.name() == style.Voice) {
                        if (engine->voice() != candidate) engine->setVoice(candidate);
                        break;
                    }
                }
            }
            engine->setRate(std::clamp(style.RatePercent, -100, 100) / 100.0);
            engine->say(text);
        });
    }

    QStringList Voices() const override {
        QStringList names;
        for (const EngineView& view : m_views) {
            for (const QString& name : view.voices) {
                if (!names.contains(name)) names.append(name);
            }
        }
        return names;
    }

    QString LastError() const override { return m_lastError; }

private:
    // On the engines' thread: what they are now, handed to the window's thread.
    void Report() {
        std::vector<EngineView> views;
        for (QTextToSpeech* const& engine : m_engines) {
            EngineView& view = views.emplace_back();
            view.failed = engine->state() == QTextToSpeech::Error;
            view.heard = m_heard[static_cast<size_t>(&engine - m_engines.data())];
            if (view.failed) {
                view.error = engine->errorString();
                continue;
            }
            view.locale = engine->locale();
            view.locales = engine->availableLocales();
            for (const QVoice& voice : engine->availableVoices()) view.voices.append(voice.name());
        }
        QMetaObject::invokeMethod(this, [this, views = std::move(views)] {
            for (const EngineView& view : views) {
                if (view.failed) m_lastError = view.error;
            }
            m_views = views;
            m_started = true;
            emit supportChanged();
        });
    }

    // On the engines' thread: the engine has spoken, so its sound works; its volume comes back.
    void Heard(QTextToSpeech* engine, QTextToSpeech::State state) {
        if (state != QTextToSpeech::Speaking) return;
        for (size_t i = 0; i < m_engines.size(); ++i) {
            if (m_engines[i] != engine || m_heard[i]) continue;
            m_heard[i] = true;
            engine->stop();
            engine->setVolume(m_volume[i]);
        }
    }

    QThread m_thread;
    QObject* m_home;  // lives on m_thread with the engines, and goes when it ends
    std::vector<QTextToSpeech*> m_engines;  // used on m_thread only, as the two below
    std::vector<bool> m_heard;
    std::vector<double> m_volume;  // each engine's volume before its first word
    // What the engines last reported, on the window's thread.
    bool m_started = false;
    std::vector<EngineView> m_views;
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
