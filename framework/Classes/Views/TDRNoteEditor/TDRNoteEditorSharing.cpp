// Handing the note editor's text to the desktop's e-mail program.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Platform/Agnostic.h"
#include "Extensions/qt/LinkOpening.h"

#include <QUrl>

namespace tdr {

namespace {

constexpr int emailServiceTag = 0;

bool isBlank(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// A new message holding the text as its body. Mail addresses want CR LF line breaks, and a body
// value must not end at '&' or '#' in the text.
std::optional<QUrl> emailURL(const QString& text)
{
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!QStringView(body).isValidUtf16())
        return std::nullopt;
    const QByteArray encoded = QUrl::toPercentEncoding(body, QByteArrayLiteral("!$'()*,/:;@"));
    QUrl url(QLatin1String("mailto:?body=") + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QString> TDRNoteEditor::stringForSharingServices() const
{
    const QString text = noteEditorString(*this);
    const NSRange selection = noteEditorSelectedRange(*this);
    if (selection.length == 0)
        return text;
    return stringForSharingServices(text, {selection});
}

QString TDRNoteEditor::stringForSharingServices(const QString& text, const QList<NSRange>& ranges)
{
    QString shared;
    for (const NSRange& range : ranges) {
        const QStringView piece = QStringView(text).mid(range.location, range.length);
        if (isBlank(piece))
            continue;
        if (!shared.isEmpty())
            shared += QLatin1Char('\n');
        shared += piece;
    }
    return shared;
}

bool TDRNoteEditor::canShare(int serviceTag, const QString&) { return serviceTag == emailServiceTag; }

void TDRNoteEditor::shareSelectedText(const ValidatedUserInterfaceItem* sender)
{
    const std::optional<QString> text = stringForSharingServices();
    if (!text)
        return;
    if (text->isEmpty() || !sender || !sender->isMenuItem) {
        Agnostic::refuseToComply();
        return;
    }
    // The message service (tag 1) has no counterpart here; other tags name no service.
    if (sender->tag != emailServiceTag || !canShare(emailServiceTag, *text))
        return;
    if (const std::optional<QUrl> url = emailURL(*text))
        LinkOpening::open(*url);
}

} // namespace tdr
