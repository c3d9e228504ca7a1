#pragma once
// The text and paragraph properties of an OpenDocument style ("style:text-properties",
// "style:paragraph-properties") as format changes.
#include "Extensions/Import/FormatChanges.h"

#include <QHash>
#include <QString>

struct _xmlNode;

namespace tdr {

// `fontFamilies`: the document's font faces, from their names to their families.
CharacterFormatChanges odtTextProperties(const _xmlNode* properties, const QHash<QString, QString>& fontFamilies);
ParagraphFormatChanges odtParagraphProperties(const _xmlNode* properties);

// An OpenDocument length ("1.27cm", "0.5in", "12pt") in points; none for anything else.
std::optional<double> odfLengthInPoints(const QString& length);

// A font family as a style or font face writes it, without its quotes.
QString odfFontFamily(const QString& value);

} // namespace tdr
