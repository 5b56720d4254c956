// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's text-to-speech engines, built as the speech plugin (see speech_engines.h).
#include "study/speech_engines.h"

#include <QObject>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>
#include <utility>

namespace kalm::gui {

namespace {

// The handler Qt had before this file's own was installed into Qt.
QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void QuietAboutSoundServer(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("PulseAudioService:"))) return;
    if (PreviousHandler() != nullptr) PreviousHandler()(type, context, message);
}

class Engines : public QObject, public SpeechEngines {
public:
    Engines(QObject* home, SpeechReport report) : QObject(home), m_report(std::move(report)) {
        // An engine opens its sound output at once; without a sound server Qt's audio layer
        // complains on the error stream although nothing is being said yet. A failed attempt
        // to speak is still reported through the engine's state and the tooltip.
        const QtMessageHandler previous = qInstallMessageHandler(QuietAboutSoundServer);
        PreviousHandler() = previous;
        QStringList names = QTextToSpeech::availableEngines();
        // speech-dispatcher knows the voices of every installed synthesizer; the others come
        // after it.
        if (names.removeAll(QStringLiteral("speechd")) > 0)
            names.prepend(QStringLiteral("speechd"));
        for (const QString& name : names) {
            auto* engine = new QTextToSpeech(name, this);
            QObject::connect(engine, &QTextToSpeech::stateChanged, this,
                             [this, engine](QTextToSpeech::State state) {
                                 Heard(engine, state);
                                 Report();
                             });
            m_engines.push_back(engine);
            m_heard.push_back(false);
        }
        qInstallMessageHandler(previous);
        // An engine that reports itself ready may still have no sound to speak through, which
        // shows only once it speaks: each says one word without volume first, and its voices
        // count once it has.
        for (QTextToSpeech* engine : m_engines) {
            m_volume.push_back(engine->volume());
            if (engine->state() == QTextToSpeech::Error) continue;
            engine->setVolume(0);
            engine->say(QStringLiteral("a"));
        }
        Report();
    }

    void Say(size_t index, const QLocale& locale, const QString& text, const QString& voice,
             int ratePercent) override {
        if (index >= m_engines.size()) return;
        QTextToSpeech* engine = m_engines[index];
        if (engine->locale() != locale) engine->setLocale(locale);
        // A voice of another language would read the word with the wrong sounds: the chosen
        // one counts only where the locale has it.
        if (!voice.isEmpty()) {
            for (const QVoice& candidate : engine->availableVoices()) {
                if (candidate.name() == voice) {
                    if (engine->voice() != candidate) engine->setVoice(candidate);
                    break;
                }
            }
        }
        engine->setRate(std::clamp(ratePercent, -100, 100) / 100.0);
        engine->say(text);
    }

private:
    void Report() {
        std::vector<SpeechEngineView> views;
        for (size_t i = 0; i < m_engines.size(); ++i) {
            const QTextToSpeech* engine = m_engines[i];
            SpeechEngineView& view = views.emplace_back();
            view.failed = engine->state() == QTextToSpeech::Error;
            view.heard = m_heard[i];
            if (view.failed) {
                view.error = engine->errorString();
                continue;
            }
            view.locale = engine->locale();
            view.locales = engine->availableLocales();
            for (const QVoice& voice : engine->availableVoices()) view.voices.append(voice.name());
        }
        m_report(std::move(views));
    }

    // The engine has spoken, so its sound works; its volume comes back.
    void Heard(QTextToSpeech* engine, QTextToSpeech::State state) {
        if (state != QTextToSpeech::Speaking) return;
        for (size_t i = 0; i < m_engines.size(); ++i) {
            if (m_engines[i] != engine || m_heard[i]) continue;
            m_heard[i] = true;
            engine->stop();
            engine->setVolume(m_volume[i]);
        }
    }

    SpeechReport m_report;
    std::vector<QTextToSpeech*> m_engines;
    std::vector<bool> m_heard;
    std::vector<double> m_volume;  // each engine's volume before its first word
};

}  // namespace

}  // namespace kalm::gui

extern "C" Q_DECL_EXPORT kalm::gui::SpeechEngines* KalmStartSpeechEngines(
    QObject* home, kalm::gui::SpeechReport report) {
    return new kalm::gui::Engines(home, std::move(report));
}
