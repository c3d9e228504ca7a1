/*
 * Checks the counts of elements and pictures taken from Markdown text, from small samples up to
 * one very deeply nested line.
 */
#include "Extensions/MarkdownCensus.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace markdowncensus {

TEST(MarkdownCensus, CountsFromAboveWhatQtsReaderCouldMake)
{
    // Each line with content counts one, and so does each list or quote marker, table border and
    // picture. "> - > 1. deep" has four markers and its line, giving 5; the table has six borders
    // on two lines, giving 8. The two lone markers give 2 together, not 4.
    const struct {
        const char* what;
        QString markdown;
        qsizetype elements;
        qsizetype pictures;
    } cases[] = {
        {"each line that holds something", QStringLiteral("one\n\ntwo\n   \nthree"), 3, 0},
        {"list items: the marker and the line", QStringLiteral("- a\n* b\n+ c\n1. d\n22) e"), 10, 0},
        {"markers nested on one line", QStringLiteral("> - > 1. deep"), 5, 0},
        {"a marker alone", QStringLiteral("-\n>"), 2, 0},
        {"no marker without its blank", QStringLiteral("-a\n1.b\n*emphasis*"), 3, 0},
        {"table cell borders", QStringLiteral("| a | b |\n|---|---|"), 8, 0},
        {"pictures", QStringLiteral("![a](a.png) and ![b](b.png)"), 3, 2},
        {"nothing", QString(), 0, 0},
    };
    for (const auto& each : cases) {
        const MarkdownCensus census = markdownCensus(each.markdown);
        EXPECT_EQ(census.elements, each.elements) << each.what;
        EXPECT_EQ(census.pictures, each.pictures) << each.what;
    }
}

TEST(MarkdownCensus, AHundredThousandNestedQuotesOnOneLineAreCountedEach)
{
    // The 100000 markers and the line itself make 100001.
    const MarkdownCensus census = markdownCensus(QStringLiteral("> ").repeated(100000) + QStringLiteral("deep"));
    EXPECT_EQ(census.elements, 100001);
}

} // namespace markdowncensus
} // namespace
