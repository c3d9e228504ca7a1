#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

TEST(NoteBorderStyle, RawValuesZeroToFourAndNothingElse)
{
    for (std::int64_t raw = 0; raw < 5; ++raw) {
        const std::optional<NoteBorderStyle> style = noteBorderStyleFromRawValue(raw);
        ASSERT_TRUE(style) << raw;
        EXPECT_EQ(rawValue(*style), raw);
        EXPECT_EQ(allNoteBorderStyles[std::size_t(raw)], *style);
    }
    EXPECT_EQ(noteBorderStyleFromRawValue(4), NoteBorderStyle::unnamedRounded);
    for (std::int64_t raw : {std::int64_t(-1), std::int64_t(5), std::numeric_limits<std::int64_t>::min()})
        EXPECT_FALSE(noteBorderStyleFromRawValue(raw)) << raw;
}

TEST(NoteBorderStyle, NamesMatchExactly)
{
    const std::pair<NoteBorderStyleName, const char*> names[] = {
        {NoteBorderStyleName::rounded, "Rounded"},
        {NoteBorderStyleName::square, "Square"},
        {NoteBorderStyleName::jagged, "Jagged"},
        {NoteBorderStyleName::cloud, "Cloud"},
    };
    for (std::size_t index = 0; index < std::size(names); ++index) {
        const auto& [name, text] = names[index];
        EXPECT_EQ(allNoteBorderStyleNames[index], name);
        EXPECT_EQ(rawValue(name), QLatin1String(text));
        EXPECT_EQ(noteBorderStyleNameFromRawValue(QLatin1String(text)), name);
    }
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QStringLiteral("square")));
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QStringLiteral("Square ")));
    EXPECT_FALSE(noteBorderStyleNameFromRawValue(QString()));
}

TEST(NoteBorderStyle, StyleFromANameIgnoresCaseAndFallsBackToRounded)
{
    const std::pair<const char*, NoteBorderStyle> cases[] = {
        {"Cloud", NoteBorderStyle::cloud},   {"cLoUd", NoteBorderStyle::cloud},
        {"CLOUD", NoteBorderStyle::cloud},   {"square", NoteBorderStyle::square},
        {"Jagged", NoteBorderStyle::jagged}, {"Rounded", NoteBorderStyle::rounded},
        {"", NoteBorderStyle::rounded},      {"Oval", NoteBorderStyle::rounded},
        {" Cloud", NoteBorderStyle::rounded},
    };
    for (const auto& [name, style] : cases)
        EXPECT_EQ(noteBorderStyle(QString::fromLatin1(name)), style) << name;
}

TEST(NoteBorderStyle, NameOfAStyleOnlyForTheThreeThatAreNotRounded)
{
    EXPECT_EQ(toString(NoteBorderStyle::square), QStringLiteral("Square"));
    EXPECT_EQ(toString(NoteBorderStyle::jagged), QStringLiteral("Jagged"));
    EXPECT_EQ(toString(NoteBorderStyle::cloud), QStringLiteral("Cloud"));
    EXPECT_FALSE(toString(NoteBorderStyle::rounded));
    EXPECT_FALSE(toString(NoteBorderStyle::unnamedRounded));
    EXPECT_FALSE(toString(std::nullopt));
}
