/*
 * Formats a set of attributes as a braced list of just those that are present, and an attributed
 * string as its quoted text followed by a bracketed range and a list for each enumerated run.
 * GoogleTest picks up the PrintTo overloads by argument-dependent lookup when an assertion fails,
 * which is why they live in the namespace of the code under test and must be visible to the tests.
 * Both go through describe, so a run reads the same as a lone set.
 */
#pragma once
// Readable failure messages for attributed strings and their attributes.
#include "Platform/AttributedString.h"

#include <QStringList>
#include <ostream>

namespace tdr {

inline QString describeColor(const Color& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)/%5")
        .arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()).arg(int(color.space()));
}

inline QString describe(const TextAttributes& a)
{
    QStringList parts;
    if (a.font)
        parts << QStringLiteral("font=") + a.font->toString();
    if (a.foregroundColor)
        parts << QStringLiteral("fg=") + describeColor(*a.foregroundColor);
    if (a.backgroundColor)
        parts << QStringLiteral("bg=") + describeColor(*a.backgroundColor);
    if (a.paragraphStyle)
        parts << QStringLiteral("para(align=%1 first=%2 head=%3 dir=%4)")
                     .arg(int(a.paragraphStyle->alignment))
                     .arg(a.paragraphStyle->firstLineHeadIndent)
                     .arg(a.paragraphStyle->headIndent)
                     .arg(int(a.paragraphStyle->baseWritingDirection));
    // Presence decides, not the value: a stored style of 0 prints as underline=0 and stays
    // distinct from no style.
    if (a.underlineStyle)
        parts << QStringLiteral("underline=%1").arg(*a.underlineStyle);
    if (a.underlineColor)
        parts << QStringLiteral("underlineColor=") + describeColor(*a.underlineColor);
    if (a.strikethroughStyle)
        parts << QStringLiteral("strike=%1").arg(*a.strikethroughStyle);
    if (a.strikethroughColor)
        parts << QStringLiteral("strikeColor=") + describeColor(*a.strikethroughColor);
    if (a.link) {
        if (const QUrl* url = std::get_if<QUrl>(&*a.link))
            parts << QStringLiteral("url=") + url->toString();
        else
            parts << QStringLiteral("linkText=") + std::get<QString>(*a.link);
    }
    if (a.originalFont)
        parts << QStringLiteral("originalFont=") + a.originalFont->toString();
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

inline void PrintTo(const TextAttributes& attributes, std::ostream* out)
{
    *out << describe(attributes).toStdString();
}

inline void PrintTo(const AttributedString& string, std::ostream* out)
{
    QString text = QLatin1Char('"') + string.string() + QStringLiteral("\"");
    string.enumerateAttributes(string.wholeRange(), [&text](const TextAttributes& a, NSRange r, bool&) {
        // Ranges print half-open: location 2 with length 6 reads [2,8), so neighbouring runs share
        // a number.
        text += QStringLiteral(" [%1,%2)").arg(r.location).arg(r.max()) + describe(a);
    });
    *out << text.toStdString();
}

} // namespace tdr
