/*
 * Checks the count of open HTML elements that tells whether a text nests past a given depth, and
 * the census of elements and pictures. Two helpers build inputs by repetition, so deep or long
 * texts stay short to write. The tables pair each text with its expected result and a description
 * printed on failure.
 */
#include "Extensions/HTMLNestingDepth.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace htmlnestingdepth {

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// `depth` elements of the name, each inside the one before, closed again.
QString nested(const QString& name, int depth)
{
    // Opens all the tags before closing one, so the greatest depth equals the number asked: b with
    // 3 opens three b elements, then holds x, then closes three.
    return repeated(QStringLiteral("<%1>").arg(name), depth) + QStringLiteral("x")
           + repeated(QStringLiteral("</%1>").arg(name), depth);
}

struct NestingCase {
    const char* what;
    QString html;
    bool tooDeep;
};

TEST(HTMLNestingDepth, CountsElementsAsQtsReaderNestsThem)
{
    // Cases built from the constant stay on either side of the limit if it changes. The 5000-fold
    // ones prove something only while the limit is below 5000.
    const int limit = maximumHTMLNestingDepth;
    // One repeated piece can open two elements: a list item holding an open paragraph reaches
    // twice the limit after limit repeats. In the cases with stray end tags and with an unfinished
    // tag, exactly limit elements are open before the last start tag, so that one tag decides.
    const std::vector<NestingCase> cases{
        {"nothing", QString(), false},
        {"text without tags", QStringLiteral("a < b and c > d"), false},
        {"at the limit", nested(QStringLiteral("div"), limit), false},
        {"one past the limit", nested(QStringLiteral("div"), limit + 1), true},
        {"unknown elements nest too", nested(QStringLiteral("x-y"), limit + 1), true},
        {"many siblings", repeated(QStringLiteral("<p>a</p><span>b</span>"), 5000), false},
        {"names compare without case", repeated(QStringLiteral("<DIV>a</div>"), 5000), false},
        {"end tags with spaces and attributes", repeated(QStringLiteral("<b class=x>a</b >"), 5000), false},
        {"elements that hold nothing", repeated(QStringLiteral("<br><hr><img src=a.png><meta charset=utf-8>a"), 5000),
         false},
        {"self-closed tags", repeated(QStringLiteral("<span/>a<b />"), 5000), false},
        {"a quoted \"/>\" closes nothing", repeated(QStringLiteral("<span title=\"/>\">a"), limit + 1), true},
        {"paragraphs left open follow one another", repeated(QStringLiteral("<p>a"), 5000), false},
        {"list items left open follow one another", QStringLiteral("<ul>") + repeated(QStringLiteral("<li>a"), 5000),
         false},
        {"but a list item inside a paragraph nests", repeated(QStringLiteral("<li><p>a"), limit), true},
        {"an end tag closes what is inside its element", repeated(QStringLiteral("<div><span><b>a</div>"), 5000), false},
        {"a stray end tag closes nothing", repeated(QStringLiteral("<i>"), limit) + repeated(QStringLiteral("</u>"), 5000)
                                               + QStringLiteral("<i>"),
         true},
        {"tags inside a comment are no elements",
         QStringLiteral("<!--") + repeated(QStringLiteral("<div>"), 5000) + QStringLiteral("-->"), false},
        {"declarations are no elements", repeated(QStringLiteral("<!DOCTYPE html>"), 5000), false},
        {"a tag without its \">\" still opens", repeated(QStringLiteral("<div>"), limit) + QStringLiteral("<i"), true},
    };
    for (const NestingCase& each : cases)
        EXPECT_EQ(htmlNestsDeeperThan(each.html), each.tooDeep) << each.what;
}

TEST(HTMLNestingDepth, TakesTheDepthAsked)
{
    // The depth itself is allowed: 3 levels pass with 3, and the fourth is the first too deep.
    EXPECT_FALSE(htmlNestsDeeperThan(nested(QStringLiteral("b"), 3), 3));
    EXPECT_TRUE(htmlNestsDeeperThan(nested(QStringLiteral("b"), 4), 3));
    EXPECT_TRUE(htmlNestsDeeperThan(nested(QStringLiteral("b"), 100000), 3)) << "stops at the first level past it";
}

TEST(HTMLNestingDepth, CountsTheElementsAndThePicturesQtsReaderWouldMake)
{
    const struct {
        const char* what;
        QString html;
        qsizetype elements;
        // Pictures are counted among the elements as well: a paragraph and three images give 4 and
        // 3.
        qsizetype pictures;
    } cases[] = {
        {"start tags, end tags not", QStringLiteral("<p>a</p><ul><li>b<li>c</ul>"), 4, 0},
        {"elements that hold nothing count", QStringLiteral("a<br>b<hr><br/>"), 3, 0},
        {"pictures, whatever their case", QStringLiteral("<p><img src=a.png><IMG SRC='b.png'/> <Img>"), 4, 3},
        {"comments and declarations are none", QStringLiteral("<!DOCTYPE html><!-- <img> <p> -->x"), 0, 0},
        {"a less-than sign with no name", QStringLiteral("a <> c <"), 0, 0},
    };
    for (const auto& each : cases) {
        const HTMLCensus census = htmlCensus(each.html);
        // The totals cover the whole text only when this is false, so it is checked beside them.
        EXPECT_FALSE(census.nestsTooDeep) << each.what;
        EXPECT_EQ(census.elements, each.elements) << each.what;
        EXPECT_EQ(census.pictures, each.pictures) << each.what;
    }
    const HTMLCensus deep = htmlCensus(nested(QStringLiteral("b"), 10), 3);
    EXPECT_TRUE(deep.nestsTooDeep);
    // Ten levels are given, but the fourth start tag passes depth 3, is still counted and ends the
    // scan.
    EXPECT_EQ(deep.elements, 4) << "the count stops where the nesting passes the depth";
}

} // namespace htmlnestingdepth
} // namespace
