#pragma once
// A failure shown to the user: a domain and a code that tell failures apart, and the three texts
// an alert shows (what failed, why, what to do), each only when there is one.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tdr {

struct Error {
    QString domain = QString();
    qint64 code = 0;
    std::optional<QString> localizedDescription = std::nullopt;
    std::optional<QString> localizedFailureReason = std::nullopt;
    std::optional<QString> localizedRecoverySuggestion = std::nullopt;

    // Why it failed, or else what failed: the one sentence a log or a list of failures names.
    QString reasonOrDescription() const
    {
        return localizedFailureReason.value_or(localizedDescription.value_or(QString()));
    }

    friend bool operator==(const Error&, const Error&) = default;
};

// A sentence of an alert: a capital first, a period last.
inline QString asSentence(QString text)
{
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace tdr
