#include "Platform/SpeechSynthesizer.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Whether an engine is installed depends on the machine; making the engine, asking it and
// letting the application take it down must work either way.
TEST(SpeechSynthesizer, TheDefaultOneIsMadeOnceAndAskedWithoutSpeaking)
{
    SpeechSynthesizer& speech = SpeechSynthesizer::shared();
    EXPECT_FALSE(speech.isSpeaking());
    speech.stopSpeaking();
    EXPECT_EQ(&SpeechSynthesizer::shared(), &speech);
}

} // namespace
