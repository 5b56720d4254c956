// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pronunciation through a small interface, so that the window asks "can this language be
// spoken?" and "say this", and tests put a recording speaker in place of the real one.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kalm::gui {

enum class SpeechSupport {
    Ready,     // a voice for the language is there
    NoEngine,  // no text-to-speech engine works on this machine
    NoVoice,   // engines work, but none has a voice for the language
    Starting,  // the engines are still starting, or have not yet shown that sound works
    Failed,    // the engines there cannot speak (no sound device, say); LastError says why
};

// How words are spoken: the voice by name (empty, or a name no voice of the language has:
// the engine's own choice) and the rate, from -100 (slowest) through 0 (normal) to 100.
struct SpeechStyle {
    QString Voice;
    int RatePercent = 0;
};

class Speaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether text in the language of ISO 639-1 code `languageCode` ("en") can be spoken.
    virtual SpeechSupport Support(const QString& languageCode) = 0;
    // Starts saying `text` in that language, in Style(), and returns at once.
    virtual void Say(const QString& text, const QString& languageCode) = 0;
    // The names of the voices the engines offer, for a choice of one; empty while unknown.
    virtual QStringList Voices() const { return {}; }
    // Why the last engine that failed gave up ("No audio device available"), or empty.
    virtual QString LastError() const { return {}; }

    // The voice and the rate of what is said from now on.
    void SetStyle(const SpeechStyle& style) { m_style = style; }
    const SpeechStyle& Style() const { return m_style; }

signals:
    // The engines or their voices changed (an engine finished starting, or failed).
    void supportChanged();

private:
    SpeechStyle m_style;
};

// The style of the settings SpeechVoice and SpeechRate, read now (the rate kept to -100..100).
SpeechStyle ReadSpeechStyle();

// The speaker the program uses: Qt's text-to-speech engines, the speech-dispatcher one first.
std::unique_ptr<Speaker> MakeSystemSpeaker();

// What the main window creates its speaker with; tests replace it before the window exists
// (after ResetProgram, which puts the system's speech back).
using SpeakerFactory = std::function<std::unique_ptr<Speaker>()>;
void SetSpeakerFactory(SpeakerFactory factory);
std::unique_ptr<Speaker> MakeSpeaker();

}  // namespace kalm::gui
