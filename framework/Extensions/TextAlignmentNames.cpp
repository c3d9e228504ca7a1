/*
 * Converts between the platform's alignment values and the words stored for them. The spellings
 * stand in rawValue alone: the lookup compares against its results and toString returns them, so
 * what is written can be read back. Natural has no word, so it is written as none, and none reads
 * back as natural.
 */
#include "Extensions/TextAlignmentNames.h"

namespace tdr {

QString rawValue(AlignmentString word)
{
    switch (word) {
    case AlignmentString::right:
        return QStringLiteral("Right");
    case AlignmentString::center:
        return QStringLiteral("Center");
    case AlignmentString::justifiy:
        return QStringLiteral("Justify");
    case AlignmentString::left:
        return QStringLiteral("Left");
    }
    return QString();
}

std::optional<AlignmentString> alignmentStringFromRawValue(const QString& rawValue)
{
    // A case missing from this list would still be written by rawValue but not recognised here, so
    // a new word has to be added in both places.
    for (AlignmentString word : {AlignmentString::right, AlignmentString::center, AlignmentString::justifiy,
                                 AlignmentString::left}) {
        if (tdr::rawValue(word) == rawValue)
            return word;
    }
    return std::nullopt;
}

NSTextAlignment textAlignment(const std::optional<QString>& word)
{
    // A missing word and an unknown one both end as nullopt here, so "right" in lower case gives
    // natural just as no word does.
    const std::optional<AlignmentString> known = word ? alignmentStringFromRawValue(*word) : std::nullopt;
    if (!known)
        return NSTextAlignment::natural;
    switch (*known) {
    case AlignmentString::right:
        return NSTextAlignment::right;
    case AlignmentString::center:
        return NSTextAlignment::center;
    case AlignmentString::justifiy:
        return NSTextAlignment::justified;
    case AlignmentString::left:
        return NSTextAlignment::left;
    }
    return NSTextAlignment::natural;
}

std::optional<QString> toString(NSTextAlignment alignment)
{
    switch (alignment) {
    case NSTextAlignment::left:
        return rawValue(AlignmentString::left);
    case NSTextAlignment::right:
        return rawValue(AlignmentString::right);
    case NSTextAlignment::center:
        return rawValue(AlignmentString::center);
    case NSTextAlignment::justified:
        return rawValue(AlignmentString::justifiy);
    case NSTextAlignment::natural:
        break;
    }
    return std::nullopt; // natural, and any number that is not one of ours
}

} // namespace tdr
