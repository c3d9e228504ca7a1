// Looking the selected text, or the word at the insertion point, up on the web.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/LinkUtilities.h"
#include "Platform/Agnostic.h"
#include "Extensions/qt/LinkOpening.h"

#include <QUrl>

namespace tdr {

namespace {

struct WebSearchPage {
    QLatin1String host;
    QLatin1String pathAndKey;
};

// The hosts of the search pages, in one place.
WebSearchPage webSearchPage(TDRNoteEditor::WebSearchService service)
{
    switch (service) {
    case TDRNoteEditor::WebSearchService::google:
        return {QLatin1String("www.google.com"), QLatin1String("/search?q=")};
    case TDRNoteEditor::WebSearchService::wikipedia:
        break;
    }
    return {QLatin1String("en.wikipedia.org"), QLatin1String("/wiki/Special:Search?search=")};
}

const QLatin1String addressAfterText("&ie=UTF-8");

// What a query value keeps as it is besides letters, digits and "-._~": the query's own
// characters, less those that would end the value or start another ('&', '=', '+', '#', '?'), so
// "a&b" is searched as it reads.
const QByteArray keptQueryCharacters("!$'()*,/:;@");

bool isBlank(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The look-up string, or none after the beep when there is nothing to look up.
std::optional<QString> gatedLookUpString(const TDRNoteEditor& editor)
{
    std::optional<QString> string = editor.lookUpString();
    if (!string || string->isEmpty()) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return string;
}

void lookUpOnTheWeb(const TDRNoteEditor& editor, TDRNoteEditor::WebSearchService service)
{
    const std::optional<QString> string = gatedLookUpString(editor);
    if (!string)
        return;
    if (const std::optional<QUrl> url = TDRNoteEditor::webSearchURL(service, *string))
        LinkOpening::open(*url);
}

} // namespace

std::optional<QString> TDRNoteEditor::lookUpString() const
{
    const QString text = noteEditorString(*this);
    const NSRange selection = noteEditorSelectedRange(*this);
    if (text.isEmpty() || selection.location >= text.size())
        return std::nullopt;
    if (selection.length > 0)
        return drawingString(text.mid(selection.location, selection.length));
    const NSRange word = doubleClickRange(text, selection.location);
    const QString wordText = text.mid(word.location, word.length);
    if (isBlank(wordText))
        return std::nullopt;
    return drawingString(wordText);
}

std::optional<QUrl> TDRNoteEditor::webSearchURL(WebSearchService service, const QString& text)
{
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    const WebSearchPage page = webSearchPage(service);
    const QString address = QLatin1String("https://") + page.host + page.pathAndKey
        + QString::fromLatin1(QUrl::toPercentEncoding(text, keptQueryCharacters)) + addressAfterText;
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void TDRNoteEditor::lookUpSelectedRangeInGoogle(const ValidatedUserInterfaceItem*) { lookUpOnTheWeb(*this, WebSearchService::google); }

void TDRNoteEditor::lookUpSelectedRangeInWikipedia(const ValidatedUserInterfaceItem*)
{
    lookUpOnTheWeb(*this, WebSearchService::wikipedia);
}

} // namespace tdr
