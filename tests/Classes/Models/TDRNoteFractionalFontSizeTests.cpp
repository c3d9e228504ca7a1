// A note whose font size has a fraction keeps it in its text, its measure and its archives.
#include "Classes/Models/TDRNote.h"

#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

QFont pinnedFont()
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12);
}

// The font passed in has size 12, but the note's size replaces it, so the height follows the
// fontSize argument. Each call makes a new note, so no cached string carries over between sizes.
double noteTextHeight(double fontSize)
{
    TDRNote note(QStringLiteral("A note in a size between two whole ones"));
    note.setFontSize(fontSize);
    return heightForDrawing(note.attributedString(pinnedFont(), std::nullopt, std::nullopt, false), 80, false, false);
}

} // namespace

TEST(TDRNoteFractionalFontSize, MeasuresBetweenItsWholeNeighbours)
{
    TDRNote note(QStringLiteral("Text"));
    note.setFontSize(13.5);
    const AttributedString text = note.attributedString(pinnedFont(), std::nullopt, std::nullopt, false);
    ASSERT_TRUE(text.attributes(0).font.has_value());
    EXPECT_EQ(fontSize(*text.attributes(0).font), 13.5);

    // Both comparisons are strict on purpose. Were 13.5 rounded to a whole size on its way into
    // the text or the measure, its height would equal that of 13 or of 14, and one of the two
    // checks would fail.
    EXPECT_GT(noteTextHeight(13.5), noteTextHeight(13));
    EXPECT_LT(noteTextHeight(13.5), noteTextHeight(14));

    // The font travels through an archive exactly.
    const std::optional<QByteArray> data = archived(*text.attributes(0).font);
    ASSERT_TRUE(data.has_value());
    const std::optional<QFont> font = unarchive<QFont>(*data);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(*font, *text.attributes(0).font);
}
