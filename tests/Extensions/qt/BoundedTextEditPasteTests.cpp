#include "Extensions/qt/BoundedTextEditPaste.h"

#include "Extensions/HTMLNestingDepth.h"
#include "Platform/Pasteboard.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace boundedtexteditpaste {

// MIME data that counts how often each of its forms is fetched.
class CountingMimeData final : public QMimeData {
public:
    mutable std::map<QString, int> fetches;
    int totalFetches() const
    {
        int total = 0;
        for (const auto& [type, count] : fetches)
            total += count;
        return total;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        ++fetches[mimeType];
        return QMimeData::retrieveData(mimeType, type);
    }
};

using Forms = std::vector<std::pair<QString, QByteArray>>;

std::unique_ptr<CountingMimeData> offering(const Forms& forms)
{
    auto data = std::make_unique<CountingMimeData>();
    for (const auto& [type, bytes] : forms)
        data->setData(type, bytes);
    return data;
}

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

struct PasteCase {
    const char* what;
    Forms forms;
    bool richText;
    bool refused;
    QStringList formsHanded; // the one form read, with what it holds
    QString text;            // the handed form's text as QTextEdit reads it, for plain forms
};

TEST(BoundedTextEditPaste, HandsOnTheFormQTextEditReadsWithinTheBounds)
{
    const int tooDeep = maximumHTMLNestingDepth + 1;
    const std::vector<PasteCase> cases{
        {"HTML", {{html, "<b>bold</b>"}, {plain, "bold"}}, true, false, {html}, {}},
        {"HTML at the depth limit", {{html, deepHTML(maximumHTMLNestingDepth)}}, true, false, {html}, {}},
        {"HTML in a plain-text editor", {{html, "<b>bold</b>"}, {plain, "bold"}}, false, false, {plain}, "bold"},
        {"deep HTML gives way to its text", {{html, deepHTML(tooDeep)}, {plain, "words"}}, true, false, {plain}, "words"},
        {"deep rich text of Qt's own", {{qtRichText, deepHTML(tooDeep)}, {plain, "words"}}, true, false, {plain}, "words"},
        {"deep HTML alone", {{html, deepHTML(tooDeep)}}, true, true, {}, {}},
        {"deep HTML with empty text", {{html, deepHTML(tooDeep)}, {plain, ""}}, true, true, {}, {}},
        {"Markdown offered first, even to plain text", {{markdown, "**b**"}, {plain, "b"}}, false, false, {markdown}, {}},
        {"Markdown offered later", {{html, "<i>i</i>"}, {markdown, "*i*"}}, true, false, {html}, {}},
        {"UTF-8 text before other text", {{plain, "other"}, {plainUTF8, "h\xC3\xA9llo"}}, true, false, {plainUTF8},
         QStringLiteral("h\u00E9llo")},
        {"links read as their text", {{uriList, "https://example.org/\r\n"}}, true, false, {uriList},
         QStringLiteral("https://example.org/")},
        {"empty text reads as nothing", {{plain, ""}}, true, false, {plain}, QString()},
        {"nothing QTextEdit reads", {{QStringLiteral("image/png"), "\x89PNG"}}, true, false, {}, QString()},
    };
    for (const PasteCase& each : cases) {
        const std::unique_ptr<CountingMimeData> source = offering(each.forms);
        const BoundedTextEditPaste paste = boundedTextEditPaste(*source, each.richText);
        EXPECT_EQ(paste.isRefused(), each.refused) << each.what;
        if (paste.isRefused())
            continue;
        EXPECT_EQ(paste.data->formats(), each.formsHanded) << each.what;
        if (!each.formsHanded.isEmpty() && each.formsHanded.first() != html && each.formsHanded.first() != markdown) {
            EXPECT_EQ(paste.data->text(), each.text) << each.what;
        }
        for (const auto& [type, count] : source->fetches)
            EXPECT_LE(count, 1) << each.what << ": " << type.toStdString() << " fetched once at most";
    }
}

TEST(BoundedTextEditPaste, APayloadOverTheBoardsLimitIsNeverRead)
{
    // One buffer shared by every form below.
    const QByteArray huge(Pasteboard::maximumPayloadBytes + 1, 'a');
    {
        const std::unique_ptr<CountingMimeData> source = offering({{plain, huge}});
        EXPECT_TRUE(boundedTextEditPaste(*source, true).isRefused()) << "the board refuses it too";
    }
    {
        const std::unique_ptr<CountingMimeData> source = offering({{html, huge}, {plain, "small"}});
        const BoundedTextEditPaste paste = boundedTextEditPaste(*source, true);
        ASSERT_FALSE(paste.isRefused());
        EXPECT_EQ(paste.data->text(), QStringLiteral("small")) << "the text within the limit stands in";
    }
    {
        const std::unique_ptr<CountingMimeData> source = offering({{html, "<b>b</b>"}, {plain, huge}});
        const BoundedTextEditPaste paste = boundedTextEditPaste(*source, true);
        ASSERT_FALSE(paste.isRefused()) << "only the form read is bounded";
        EXPECT_EQ(source->fetches[plain], 0);
    }
    {
        const std::unique_ptr<CountingMimeData> source = offering({{markdown, huge}, {plain, huge}});
        EXPECT_TRUE(boundedTextEditPaste(*source, false).isRefused());
    }
}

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
