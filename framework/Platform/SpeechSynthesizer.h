#pragma once
// Reading text aloud. The process has one synthesizer, as the desktop speaks one text at a time;
// by default it is Qt's text to speech with the first engine installed (flite on Debian), made at
// the first use. Without an engine, or when the engine reports an error, it is not available and
// speaking does nothing. Main thread only.
#include <QString>
#include <memory>

namespace tdr {

class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    virtual bool isAvailable() const = 0;
    virtual bool isSpeaking() const = 0;
    // Stops whatever is being read, then reads the text.
    virtual void startSpeaking(const QString& text) = 0;
    virtual void stopSpeaking() = 0;

    static SpeechSynthesizer& shared();
    // Replaces the process's synthesizer (tests); null goes back to the default one.
    static void setShared(std::unique_ptr<SpeechSynthesizer> synthesizer);
};

} // namespace tdr
