/*
 * Speaks text through one process-wide synthesizer, made by the first call to shared() that finds
 * none. The Qt engine is held by a weak pointer, since the application may delete it first, and
 * speaking and stopping check isAvailable beforehand, so without an engine they do nothing.
 */
#include "Platform/SpeechSynthesizer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

namespace tdr {

namespace {

class TextToSpeechSynthesizer final : public SpeechSynthesizer {
public:
    TextToSpeechSynthesizer()
    {
        // The application owns the engine, so it goes before Qt unloads the engine's plugin.
        if (QCoreApplication::instance() && !QTextToSpeech::availableEngines().isEmpty())
            m_speech = new QTextToSpeech(QCoreApplication::instance());
    }

    // Needed when the synthesizer is replaced while the application lives; once the application
    // has deleted the engine the pointer is null and this does nothing.
    ~TextToSpeechSynthesizer() override { delete m_speech.data(); }

    bool isAvailable() const override { return m_speech && m_speech->state() != QTextToSpeech::Error; }
    bool isSpeaking() const override { return isAvailable() && m_speech->state() == QTextToSpeech::Speaking; }

    void startSpeaking(const QString& text) override
    {
        if (!isAvailable())
            return;
        m_speech->stop();
        m_speech->say(text);
    }

    void stopSpeaking() override
    {
        if (isAvailable())
            m_speech->stop();
    }

private:
    QPointer<QTextToSpeech> m_speech;
};

std::unique_ptr<SpeechSynthesizer>& sharedSynthesizer()
{
    static std::unique_ptr<SpeechSynthesizer> synthesizer;
    return synthesizer;
}

} // namespace

SpeechSynthesizer& SpeechSynthesizer::shared()
{
    auto& synthesizer = sharedSynthesizer();
    // Also true after setShared(nullptr), which is how the default comes back.
    if (!synthesizer)
        synthesizer = std::make_unique<TextToSpeechSynthesizer>();
    return *synthesizer;
}

void SpeechSynthesizer::setShared(std::unique_ptr<SpeechSynthesizer> synthesizer)
{
    sharedSynthesizer() = std::move(synthesizer);
}

} // namespace tdr
