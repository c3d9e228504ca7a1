/*
 * Pins down the text form of a window frame: savedFrameString writes x, y, width and height as
 * whole numbers with spaces between, and savedFrame parses such a text or gives nullopt. The
 * reader takes more than the writer produces, such as fractions and extra spaces.
 */
#include "Classes/DataManager/UISettings/SavedWindowFrame.h"

#include <QRectF>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

TEST(SavedWindowFrame, WritesWholeNumbersAndReadsThemBack)
{
    EXPECT_EQ(savedFrameString(QRectF(120, 80, 1024, 768)), QStringLiteral("120 80 1024 768"));
    // Halves go away from zero: -0.5 becomes -1 and 10.5 becomes 11.
    EXPECT_EQ(savedFrameString(QRectF(-0.5, 10.5, 99.4, 0.6)), QStringLiteral("-1 11 99 1"));
    const QRectF frame(-1920, 24, 1280, 720);
    EXPECT_EQ(savedFrame(savedFrameString(frame)), std::optional<QRectF>(frame));
}

TEST(SavedWindowFrame, ReadsOnlyFramesAWindowCanTake)
{
    // The far edge is limited too: 16777000 + 300 is refused although both numbers fit alone. The
    // last entry ends at 10000000 and fails on its width.
    const std::vector<std::pair<const char*, std::optional<QRectF>>> cases = {
        {"120 80 1024 768", QRectF(120, 80, 1024, 768)},
        {"  120   80 1024 768 ", QRectF(120, 80, 1024, 768)},
        {"0.5 -10 300.25 200", QRectF(0.5, -10, 300.25, 200)},
        {"-16777215 0 16777215 1", QRectF(-16777215, 0, 16777215, 1)},
        {"", std::nullopt},
        {"120 80 1024", std::nullopt},
        {"120 80 1024 768 0 0 1920 1080", std::nullopt},
        {"120,80,1024,768", std::nullopt},
        {"{{120, 80}, {1024, 768}}", std::nullopt},
        {"120 80 0 768", std::nullopt},
        {"120 80 1024 -768", std::nullopt},
        {"nan 80 1024 768", std::nullopt},
        {"120 80 inf 768", std::nullopt},
        {"120 80 1e300 768", std::nullopt},
        {"16777000 0 300 300", std::nullopt},
        {"-16777216 0 10 10", std::nullopt},
        {"0 0 16777216 10", std::nullopt},
        {"-10000000 0 20000000 10", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(savedFrame(QString::fromUtf8(text)), expected) << text;
}

} // namespace
