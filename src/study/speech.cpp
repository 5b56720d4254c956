#include "study/speech.h"

#include <QLocale>
#include <optional>
#include <vector>

#ifdef KALM_HAS_SPEECH
#include <QTextToSpeech>
#endif

namespace kalm::gui {

namespace {

SpeakerFactory& Factory() {
    static SpeakerFactory factory;
    return factory;
}

#ifdef KALM_HAS_SPEECH

QtMessageHandler& PreviousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void QuietAboutSoundServer(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("PulseAudioService:"))) return;
    if (PreviousHandler() != nullptr) PreviousHandler()(type, context, message);
}

// The engines Qt finds, each asked for its languages; an engine that cannot start is left out.
class SystemSpeaker : public Speaker {
public:
    SystemSpeaker() {
        // An engine opens its sound output at once; without a sound server Qt's audio layer
        // complains on the error stream although nothing is being said yet. A failed attempt
        // to speak is still reported through the engine's state and shown in the tooltip.
        const QtMessageHandler previous = qInstallMessageHandler(QuietAboutSoundServer);
        PreviousHandler() = previous;
        QStringList engines = QTextToSpeech::availableEngines();
        // speech-dispatcher knows the voices of every installed synthesizer; the others
        // come after it.
        if (engines.removeAll(QStringLiteral("speechd")) > 0)
            engines.prepend(QStringLiteral("speechd"));
        for (const QString& name : engines) {
            auto* engine = new QTextToSpeech(name, this);
            connect(engine, &QTextToSpeech::stateChanged, this, [this, engine] {
                if (engine->state() == QTextToSpeech::Error) m_lastError = engine->errorString();
                emit supportChanged();
            });
            if (engine->state() == QTextToSpeech::Error) m_lastError = engine->errorString();
            m_engines.push_back(engine);
        }
        qInstallMessageHandler(previous);
    }

    SpeechSupport Support(const QString& languageCode) override {
        bool anyEngine = false;
        for (QTextToSpeech* engine : m_engines) {
            if (engine->state() == QTextToSpeech::Error) continue;
            anyEngine = true;
            if (LocaleFor(engine, languageCode)) return SpeechSupport::Ready;
        }
        return anyEngine ? SpeechSupport::NoVoice : SpeechSupport::NoEngine;
    }

    void Say(const QString& text, const QString& languageCode) override {
        for (QTextToSpeech* engine : m_engines) {
            if (engine->state() == QTextToSpeech::Error) continue;
            const std::optional<QLocale> locale = LocaleFor(engine, languageCode);
            if (!locale) continue;
            if (engine->locale() != *locale) engine->setLocale(*locale);
            engine->say(text);
            return;
        }
    }

    QString LastError() const override { return m_lastError; }

private:
    static std::optional<QLocale> LocaleFor(QTextToSpeech* engine, const QString& code) {
        const QLocale::Language language = QLocale(code).language();
        if (language == QLocale::AnyLanguage || language == QLocale::C) return std::nullopt;
        const QList<QLocale> locales = engine->availableLocales();
        // The engine's own locale first, when it speaks the language.
        if (engine->locale().language() == language) return engine->locale();
        for (const QLocale& locale : locales) {
            if (locale.language() == language) return locale;
        }
        return std::nullopt;
    }

    std::vector<QTextToSpeech*> m_engines;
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

std::unique_ptr<Speaker> MakeSystemSpeaker() { return std::make_unique<SystemSpeaker>(); }

void SetSpeakerFactory(SpeakerFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<Speaker> MakeSpeaker() { return Factory() ? Factory()() : MakeSystemSpeaker(); }

}  // namespace kalm::gui
