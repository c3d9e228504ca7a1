#pragma once
// The words by which stored documents and style records name a paragraph alignment. The words,
// not the platform's numbers, are stored, so a document keeps its meaning whatever the numbering.
#include "Platform/NSTextAlignment.h"

#include <QString>
#include <optional>

namespace tdr {

// The four alignment words; natural alignment has none.
enum class AlignmentString {
    right,
    center,
    justifiy,
    left,
};

// "Right", "Center", "Justify", "Left".
QString rawValue(AlignmentString word);

// The case whose word equals `rawValue` exactly (case-sensitive, untrimmed), or none.
std::optional<AlignmentString> alignmentStringFromRawValue(const QString& rawValue);

// The alignment a word names; natural for no word and for anything that is not one of the four.
NSTextAlignment textAlignment(const std::optional<QString>& word);

// The word of an alignment; none for natural.
std::optional<QString> toString(NSTextAlignment alignment);

// The application's way to the same mapping.
class NSTextAlignmentTranslator {
public:
    static NSTextAlignment alignment(const std::optional<QString>& word) { return textAlignment(word); }
};

} // namespace tdr
