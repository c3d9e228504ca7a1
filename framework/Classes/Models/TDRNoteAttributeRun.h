#pragma once
// One formatting run of a note's text (TDRNote::AttributeRun) and the character styles it names
// (TDRNote::Style). The note keeps its plain text and a list of these; the conversions to and
// from attributed text and the run's JSON form live with the note's text code.
#include "Platform/NSRange.h"

#include <QUrl>
#include <optional>
#include <vector>

namespace tdr {

// Character styles, in the order a scan of attributed text adds them.
enum class TDRNoteStyle : int {
    underline,     // "Underline"
    strikethrough, // "Strikethrough"
    bold,          // "Bold"
    italic,        // "Italic"
};

struct TDRNoteAttributeRun {
    std::vector<TDRNoteStyle> styles;
    std::optional<QUrl> link;
    // UTF-16 code units of the note's text; a run without a range is kept but never shown.
    std::optional<NSRange> range;

    friend bool operator==(const TDRNoteAttributeRun&, const TDRNoteAttributeRun&) = default;
};

} // namespace tdr
