#include "Extensions/PastedTextBounds.h"

#include "Extensions/ImportLimits.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace pastedtextbounds {

TEST(PastedTextBounds, CountsTheLineBreaksQtsTextReadersBreakParagraphsAt)
{
    const struct {
        const char* what;
        QString text;
        qsizetype breaks;
    } cases[] = {
        {"line feeds", QStringLiteral("a\nb\n"), 2},
        {"a carriage return and line feed break once", QStringLiteral("a\r\nb\r\n"), 2},
        {"a carriage return alone breaks", QStringLiteral("a\rb\r"), 2},
        {"the paragraph separator", QStringLiteral("a\u2029b"), 1},
        {"the line separator stays in its paragraph", QStringLiteral("a\u2028b"), 0},
        {"none", QStringLiteral("one line"), 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(pastedLineBreakCount(QStringView(each.text)), each.breaks) << each.what;
        EXPECT_EQ(pastedLineBreakCount(QByteArrayView(each.text.toUtf8())), each.breaks) << each.what << ", as UTF-8";
    }
}

TEST(PastedTextBounds, TheRefusalNamesTheSizeFirstThenTheLines)
{
    using Bound = PasteRefusal::Bound;
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount - 1, '\n')), std::nullopt);
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount, '\n')),
              (PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}));
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedTextBytes, 'a')), std::nullopt);
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedTextBytes + 1, '\n')),
              (PasteRefusal{Bound::textBytes, maximumPastedTextBytes + 1, maximumPastedTextBytes}));
    EXPECT_EQ(pastedLinesRefusal(QString(maximumPastedLineCount, QChar::ParagraphSeparator)),
              (PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}));
    EXPECT_EQ(pastedLinesRefusal(QString(maximumPastedLineCount - 1, u'\r')), std::nullopt);
}

} // namespace pastedtextbounds
} // namespace
