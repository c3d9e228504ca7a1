/*
 * Checks link recognition, link parsing and two text clean-ups. isURL() and asValidURL() judge a
 * whole text, while LinkDetector finds a link inside a longer one. The remaining tests cover
 * percent escaping for URLs and the cleaning of text for look-up.
 */
#include "Extensions/LinkUtilities.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

TEST(AsValidURL, TheWholeTextMustBeOneLink)
{
    const struct {
        const char* text;
        bool isLink;
    } cases[] = {
        {"https://example.com/path?q=1#top", true},
        {"http://example.com", true},
        {"ftp://files.example.org/pub/a.txt", true},
        {"www.example.com", true},
        {"example.org/notes", true},
        {"example.com:8080/x", true},
        {"someone@example.com", true},
        {"mailto:someone@example.com", true},
        {"https://en.wikipedia.org/wiki/Thing_(idea)", true},
        {"", false},
        {"https://example.com more", false},
        {"see https://example.com", false},
        {" https://example.com", false},
        {"https://example.com.", false},
        {"(www.example.com)", false},
        {"plain words", false},
        {"notes.txt", false},
        {"3.14", false},
        {"https://", false},
        {"https://example.com/a%zz", false}, // a link, but the parser refuses it
        {"javascript:alert(1)", false},
        {"someone@localhost", false},
    };
    // Both functions must give the same answer for each text. A link with anything around it, even
    // a leading space or a final full stop, is refused, while the closing bracket in
    // "Thing_(idea)" belongs to the link. A dot alone is not enough: "notes.txt" is refused,
    // "example.org/notes" is not.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isURL(text), c.isLink) << c.text;
        EXPECT_EQ(asValidURL(text).has_value(), c.isLink) << c.text;
    }
}

TEST(AsValidURL, TheURLIsParsedFromTheTextAsWritten)
{
    const std::optional<QUrl> web = asValidURL("https://example.com/a");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->scheme(), "https");
    EXPECT_EQ(web->host(), "example.com");
    const std::optional<QUrl> bare = asValidURL("www.example.com");
    ASSERT_TRUE(bare);
    // No scheme is added to a bare host, so a caller that needs one has to supply it.
    EXPECT_TRUE(bare->scheme().isEmpty());
    EXPECT_EQ(bare->toString(), "www.example.com");
}

TEST(LinkDetector, FindsTheFirstLinkWithoutTrailingPunctuation)
{
    const LinkDetector detector;
    // Ranges are a start and a length: the link starts at 4 and its 15 characters end before the
    // comma.
    EXPECT_EQ(detector.rangeOfFirstMatch("See www.example.com, or not."), (NSRange{4, 15}));
    EXPECT_EQ(detector.rangeOfFirstMatch("(https://example.com/x)"), (NSRange{1, 21}));
    EXPECT_EQ(detector.rangeOfFirstMatch("mail someone@example.com!"), (NSRange{5, 19}));
    EXPECT_EQ(detector.rangeOfFirstMatch("nothing here"), notFoundRange());
    EXPECT_EQ(detector.rangeOfFirstMatch("a.b/c"), notFoundRange());
}

TEST(PercentEscapedURLString, EscapesWhatCannotStandInAURL)
{
    EXPECT_EQ(percentEscapedURLString(""), "");
    EXPECT_EQ(percentEscapedURLString("https://example.com/a?b=c#d"), "https://example.com/a?b=c#d");
    EXPECT_EQ(percentEscapedURLString("a b"), "a%20b");
    EXPECT_EQ(percentEscapedURLString(QStringLiteral("caf\u00E9")), "caf%C3%A9");
    // A percent sign that already begins an escape is kept, so "%25" isn't escaped twice; the lone
    // one after 5 becomes "%25".
    EXPECT_EQ(percentEscapedURLString("100%25 and 5%"), "100%25%20and%205%25");
    EXPECT_EQ(percentEscapedURLString("<\"{}|\\^`>"), "%3C%22%7B%7D%7C%5C%5E%60%3E");
}

TEST(DrawingString, CleansTextForLookUp)
{
    EXPECT_EQ(drawingString("one\ftwo"), "one\ntwo");
    EXPECT_EQ(drawingString(QStringLiteral("one\uFFFCtwo")), "onetwo");
    // Text of only blanks, punctuation and object replacement characters comes out empty. The last
    // case below holds a digit, so its punctuation stays.
    EXPECT_EQ(drawingString(QStringLiteral(" .,; \uFFFC ")), "");
    EXPECT_EQ(drawingString(""), "");
    EXPECT_EQ(drawingString("-(7)-"), "-(7)-");
}
