#pragma once
// One formatting run of a note's text (TDRNote::AttributeRun) and the character styles it names
// (TDRNote::Style). The note keeps its plain text and a list of these; the conversions to and
// from attributed text live with the note's text code (TDRNoteText.cpp, TDRNoteDisplayString.cpp).
#include "Platform/NSRange.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

// Character styles, in the order a scan of attributed text adds them.
enum class TDRNoteStyle : int {
    underline,     // "Underline"
    strikethrough, // "Strikethrough"
    bold,          // "Bold"
    italic,        // "Italic"
};

QString rawValue(TDRNoteStyle style);
// Exact comparison, letter case included; none for any other text.
std::optional<TDRNoteStyle> noteStyleFromRawValue(const QString& rawValue);

struct TDRNoteAttributeRun {
    std::vector<TDRNoteStyle> styles = {};
    std::optional<QUrl> link = std::nullopt;
    // UTF-16 code units of the note's text; a run without a range is kept but never shown.
    std::optional<NSRange> range = std::nullopt;

    bool contains(TDRNoteStyle style) const;

    // JSON form: {"styles": ["Bold", ...], "link": "<absolute URL>", "range": [location, length]};
    // "styles" always, "link" and "range" only when present.
    QJsonObject encode() const;
    // Raises DecodingError when "styles" is missing or holds a text that is no style, when "link"
    // is no URL, or when a value has the wrong type. Absent or null "link" and "range" give none.
    static TDRNoteAttributeRun decode(const QJsonValue& value);

    friend bool operator==(const TDRNoteAttributeRun&, const TDRNoteAttributeRun&) = default;
};

} // namespace tdr
