/*
 * Checks how one form is chosen from pasted MIME data for a text editor, and when a paste is
 * refused. Each case offers a list of forms through MIME data that counts its fetches, then looks
 * at which of three results comes back: one form to read, nothing to read, or a refusal that names
 * the bound passed. A form past a bound gives way to usable plain text where there is some. The
 * limits are tested in pairs, exactly at the bound and one past it, using the constants themselves
 * so that the cases follow a changed limit. A last test asks only whether a form is offered, which
 * must not fetch anything.
 */
#include "Extensions/qt/BoundedTextEditPaste.h"

#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/ImportLimits.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace boundedtexteditpaste {

// MIME data that counts how often each of its forms is fetched.
class CountingMimeData final : public QMimeData {
public:
    // Mutable because retrieveData is const and still has to count. A type that was not fetched
    // has no entry.
    mutable std::map<QString, int> fetches;
    int totalFetches() const
    {
        int total = 0;
        for (const auto& [type, count] : fetches)
            total += count;
        return total;
    }

protected:
    // QMimeData's getters reach their data through this virtual call, so counting here catches a
    // fetch by whichever getter is used. Listing the formats does not pass through it.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        ++fetches[mimeType];
        return QMimeData::retrieveData(mimeType, type);
    }
};

using Forms = std::vector<std::pair<QString, QByteArray>>;

// The forms are set in the order given, and formats() lists them in that order. The cases depend
// on it, for instance Markdown before plain text against Markdown after HTML. Setting a form does
// not count as a fetch.
std::unique_ptr<CountingMimeData> offering(const Forms& forms)
{
    auto data = std::make_unique<CountingMimeData>();
    for (const auto& [type, bytes] : forms)
        data->setData(type, bytes);
    return data;
}

// Nests the elements exactly as deep as asked: a depth of 2 gives <b><b>deep</b></b>.
QByteArray deepHTML(int depth)
{
    return QByteArray("<b>").repeated(depth) + "deep" + QByteArray("</b>").repeated(depth);
}

const QString html = QStringLiteral("text/html");
const QString plain = QStringLiteral("text/plain");
const QString plainUTF8 = QStringLiteral("text/plain;charset=utf-8");
const QString markdown = QStringLiteral("text/markdown");
const QString qtRichText = QStringLiteral("application/x-qrichtext");
const QString uriList = QStringLiteral("text/uri-list");

enum class Outcome { read, nothingToRead, refused };

struct PasteCase {
    const char* what;
    Forms forms;
    // Whether the editor takes formatted text; with false, HTML is passed over in favour of plain
    // text.
    bool richText;
    Outcome outcome;
    QStringList formsHanded; // the one form read, with what it holds
    QString text;            // the handed form's text as QTextEdit reads it, for plain forms
};

TEST(BoundedTextEditPaste, HandsOnTheFormQTextEditReadsWithinTheBounds)
{
    // One past the limit. The case at the limit itself must still be read as HTML, which fixes the
    // bound as inclusive.
    const int tooDeep = maximumHTMLNestingDepth + 1;
    const std::vector<PasteCase> cases{
        {"HTML", {{html, "<b>bold</b>"}, {plain, "bold"}}, true, Outcome::read, {html}, {}},
        {"HTML at the depth limit", {{html, deepHTML(maximumHTMLNestingDepth)}}, true, Outcome::read, {html}, {}},
        {"HTML in a plain-text editor", {{html, "<b>bold</b>"}, {plain, "bold"}}, false, Outcome::read, {plain}, "bold"},
        {"deep HTML gives way to its text", {{html, deepHTML(tooDeep)}, {plain, "words"}}, true, Outcome::read, {plain}, "words"},
        {"deep rich text of Qt's own", {{qtRichText, deepHTML(tooDeep)}, {plain, "words"}}, true, Outcome::read, {plain}, "words"},
        {"deep HTML alone", {{html, deepHTML(tooDeep)}}, true, Outcome::refused, {}, {}},
        {"deep HTML with empty text", {{html, deepHTML(tooDeep)}, {plain, ""}}, true, Outcome::refused, {}, {}},
        {"Markdown offered first, even to plain text", {{markdown, "**b**"}, {plain, "b"}}, false, Outcome::read, {markdown}, {}},
        {"Markdown offered later", {{html, "<i>i</i>"}, {markdown, "*i*"}}, true, Outcome::read, {html}, {}},
        {"UTF-8 text before other text", {{plain, "other"}, {plainUTF8, "h\xC3\xA9llo"}}, true, Outcome::read, {plainUTF8},
         QStringLiteral("h\u00E9llo")},
        {"links read as their text", {{uriList, "https://example.org/\r\n"}}, true, Outcome::read, {uriList},
         QStringLiteral("https://example.org/")},
        {"an empty text", {{plain, ""}}, true, Outcome::nothingToRead, {}, {}},
        {"a picture alone", {{QStringLiteral("image/png"), "\x89PNG"}}, true, Outcome::nothingToRead, {}, {}},
        {"nothing at all", {}, true, Outcome::nothingToRead, {}, {}},
    };
    for (const PasteCase& each : cases) {
        const std::unique_ptr<CountingMimeData> source = offering(each.forms);
        const BoundedTextEditPaste paste = boundedTextEditPaste(*source, each.richText);
        // Refusal is asked about first, then an empty result; only when both are denied is there
        // data to look at.
        const Outcome outcome = paste.isRefused() ? Outcome::refused : paste.hasNothingToRead() ? Outcome::nothingToRead : Outcome::read;
        EXPECT_EQ(outcome, each.outcome) << each.what;
        // Without data there is nothing to dereference below. A case with the wrong outcome has
        // been reported above and is skipped, so the remaining cases still run.
        if (outcome != Outcome::read || each.outcome != Outcome::read)
            continue;
        EXPECT_EQ(paste.data->formats(), each.formsHanded) << each.what;
        // HTML and Markdown cases leave the text field empty, so only the plain forms are compared
        // by their text.
        if (each.formsHanded.first() != html && each.formsHanded.first() != markdown) {
            EXPECT_EQ(paste.data->text(), each.text) << each.what;
        }
        // Checked after the form's text has been read, so that a fetch from the source at that
        // point would be counted as well.
        for (const auto& [type, count] : source->fetches)
            EXPECT_LE(count, 1) << each.what << ": " << type.toStdString() << " fetched once at most";
    }
}

// Qt 6.4 reads the first format of what it is handed without looking whether there is one.
TEST(BoundedTextEditPaste, NothingToReadIsNeverHandedOnAsAnItemWithoutAFormat)
{
    const Forms sources[] = {
        {},
        {{QStringLiteral("image/png"), "\x89PNG"}},
        {{QStringLiteral("application/x-tandrel-internal-v2"), "{}"}},
        {{plain, ""}},
        {{plainUTF8, ""}, {QStringLiteral("image/tiff"), "II*"}},
    };
    for (const Forms& forms : sources) {
        // The kind of editor must make no difference here, since none of the sources holds
        // anything for either.
        for (const bool richText : {true, false}) {
            const std::unique_ptr<CountingMimeData> source = offering(forms);
            const BoundedTextEditPaste paste = boundedTextEditPaste(*source, richText);
            EXPECT_TRUE(paste.hasNothingToRead()) << forms.size();
            // A null pointer, not an empty item, is what tells the caller to hand nothing on. It
            // is not a refusal either, so no bound is named.
            EXPECT_EQ(paste.data, nullptr) << forms.size();
            EXPECT_FALSE(paste.isRefused()) << forms.size();
        }
    }
}

struct BoundCase {
    const char* what;
    Forms forms;
    // Compared whole, so the bound, the count found and the limit must all agree.
    std::optional<PasteRefusal> refusal; // none: read
    QString handed;                      // the form read
};

TEST(BoundedTextEditPaste, AFormPastABoundGivesWayToThePlainTextOrTheRefusalNamesTheBound)
{
    using Bound = PasteRefusal::Bound;
    const QByteArray overSize(maximumPastedTextBytes + 1, 'a');
    const QByteArray atSize(maximumPastedTextBytes, 'a');
    // A final break ends the last line and starts none.
    const QByteArray overLines = QByteArray("\n").repeated(maximumPastedLineCount) + "x";
    // CR LF has to count as a single break. Counted as two, this text would have twice the allowed
    // lines.
    const QByteArray atLines = QByteArray("\r\n").repeated(maximumPastedLineCount);
    QByteArray links;
    // The loop includes the limit itself, so it writes one link more than allowed.
    for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
        links += "file:///nowhere/" + QByteArray::number(i) + "\r\n";
    // Cutting at the last "file:" drops just the extra link: with a limit of 3, links 0 to 3
    // become 0 to 2. The line starting with # is a comment in a URI list and must not be counted.
    const QByteArray atLinks = "# a comment\r\n" + links.left(links.lastIndexOf("file:"));
    // Each paragraph is one element, so this stands exactly at the limit and a single <br>
    // appended in the cases goes past it.
    const QByteArray elements = QByteArray("<p>a</p>").repeated(maximumPastedFormattingElementCount);
    const QByteArray pictures = QByteArray("<img src=\"p.png\">").repeated(maximumPastedPictureCount);
    // The 7 bytes left free are the tags put around it, "<p>" with 3 and "</p>" with 4. Wrapped,
    // it is exactly at the limit, and the "!" in the other case adds the one byte too many.
    const QByteArray formatted(maximumPastedFormattedTextBytes - 7, 'a');
    // Two expected counts need explaining. A Markdown list item counts as two elements, so half
    // the limit plus one items give the limit plus 2: a limit of 10 would mean 6 items and a count
    // of 12. In the last case both forms are past a bound, and the refusal names that of the plain
    // text, the form tried last.
    const std::vector<BoundCase> cases{
        {"text over the size limit", {{plain, overSize}}, PasteRefusal{Bound::textBytes, overSize.size(), maximumPastedTextBytes}, {}},
        {"text at the size limit", {{plain, atSize}}, std::nullopt, plain},
        {"text over the lines limit", {{plain, overLines}}, PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}, {}},
        {"text at the lines limit, its breaks CR LF", {{plain, atLines}}, std::nullopt, plain},
        {"links over their limit", {{uriList, links}}, PasteRefusal{Bound::linkCount, maximumDroppedFileCount + 1, maximumDroppedFileCount}, {}},
        {"links at their limit", {{uriList, atLinks}}, std::nullopt, uriList},
        {"HTML over the size limit, with its text", {{html, overSize}, {plain, "small"}}, std::nullopt, plain},
        {"HTML over the formatted size limit", {{html, "<p>" + formatted + "!</p>"}}, PasteRefusal{Bound::formattedTextBytes, maximumPastedFormattedTextBytes + 1, maximumPastedFormattedTextBytes}, {}},
        {"HTML at the formatted size limit", {{html, "<p>" + formatted + "</p>"}}, std::nullopt, html},
        {"HTML at the elements limit", {{html, elements}}, std::nullopt, html},
        {"HTML over the elements limit", {{html, elements + "<br>"}}, PasteRefusal{Bound::formattingElements, maximumPastedFormattingElementCount + 1, maximumPastedFormattingElementCount}, {}},
        {"HTML over the elements limit, with its text", {{html, elements + "<br>"}, {plain, "text"}}, std::nullopt, plain},
        {"HTML at the pictures limit", {{html, pictures}}, std::nullopt, html},
        {"HTML over the pictures limit", {{html, pictures + "<IMG>"}}, PasteRefusal{Bound::formattedPictures, maximumPastedPictureCount + 1, maximumPastedPictureCount}, {}},
        {"Markdown over the pictures limit", {{markdown, QByteArray("![p](p.png) ").repeated(maximumPastedPictureCount + 1)}}, PasteRefusal{Bound::formattedPictures, maximumPastedPictureCount + 1, maximumPastedPictureCount}, {}},
        {"Markdown over the elements limit", {{markdown, QByteArray("- item\n").repeated(maximumPastedFormattingElementCount / 2 + 1)}}, PasteRefusal{Bound::formattingElements, maximumPastedFormattingElementCount + 2, maximumPastedFormattingElementCount}, {}},
        {"plain text over a limit after HTML past one", {{html, elements + "<br>"}, {plain, overSize}}, PasteRefusal{Bound::textBytes, overSize.size(), maximumPastedTextBytes}, {}},
    };
    for (const BoundCase& each : cases) {
        const std::unique_ptr<CountingMimeData> source = offering(each.forms);
        const BoundedTextEditPaste paste = boundedTextEditPaste(*source, true);
        EXPECT_EQ(paste.refusal, each.refusal) << each.what;
        if (each.refusal) {
            EXPECT_EQ(paste.data, nullptr) << each.what;
            continue;
        }
        // Ends the test on a null pointer, since the next line dereferences it.
        ASSERT_NE(paste.data, nullptr) << each.what;
        EXPECT_EQ(paste.data->formats(), QStringList{each.handed}) << each.what;
    }
}

// Works from the names of the formats alone. Empty plain text therefore counts as offered here,
// although boundedTextEditPaste, which looks at the content, finds nothing to read in it.
TEST(BoundedTextEditPaste, WhetherThereIsAFormIsToldWithoutFetchingAny)
{
    const struct {
        Forms forms;
        bool richText;
        bool offers;
    } cases[] = {
        {{{plain, "text"}}, false, true},
        {{{plain, ""}}, false, true},
        {{{uriList, "https://example.org/"}}, false, true},
        {{{html, "<b>b</b>"}}, true, true},
        {{{html, "<b>b</b>"}}, false, false},
        {{{qtRichText, "<b>b</b>"}}, true, true},
        {{{QStringLiteral("image/png"), "\x89PNG"}}, true, false},
    };
    for (const auto& each : cases) {
        const std::unique_ptr<CountingMimeData> source = offering(each.forms);
        EXPECT_EQ(offersTextEditForm(*source, each.richText), each.offers) << each.forms.front().first.toStdString();
        EXPECT_EQ(source->totalFetches(), 0) << each.forms.front().first.toStdString();
    }
}

} // namespace boundedtexteditpaste
} // namespace
