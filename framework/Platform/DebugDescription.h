#pragma once
// Debug text of values, and logging a value under a name.
#include "Platform/NumberText.h"
#include "Platform/SimpleLogger.h"

#include <QDebug>
#include <QString>
#include <concepts>
#include <optional>

class QFont;

namespace tdr {

class Color;

// "DejaVu Sans 12.0 pt.": family and size in our points.
QString debugText(const QFont& font);

// "Device RGB 1.0 0.5 0.0 1.0", "RGB …", "Gray 0.5 1.0", or "Pattern 8.0 x 8.0 png".
QString debugText(const Color& color);

// A text in quotation marks with special characters as backslash sequences.
QString debugText(const QString& text);
inline QString debugText(const char* text) { return debugText(QString::fromUtf8(text)); }
inline QString debugText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
template <std::integral Int>
QString debugText(Int value) { return QString::number(value); }
template <std::floating_point Float>
QString debugText(Float value) { return numberText(double(value)); }

// Anything else: its QDebug form.
template <typename T>
    requires(!std::integral<T> && !std::floating_point<T> && !std::is_convertible_v<T, QString>)
QString debugText(const T& value)
{
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

// Optional("text") for a present value, nil for none.
template <typename T>
QString debugText(const std::optional<T>& value)
{
    return value ? QStringLiteral("Optional(") + debugText(*value) + QLatin1Char(')') : QStringLiteral("nil");
}

// Logs "<function> <name> = <debug text of value>" at info level.
template <typename T>
    requires std::equality_comparable<T>
void log(const T& value, const QString& function, const QString& name,
         SimpleLogger::Where where = SimpleLogger::Where::current())
{
    logger.info(function + QLatin1Char(' ') + name + QStringLiteral(" = ") + debugText(value), where);
}

} // namespace tdr
