#pragma once
// A formatting run as it travels inside keyed archives of notes (TDRNote::AttributeRunAsObject),
// archived under the class name "TDRNoteAttributeRunAsObject" with the fields
//   "styles": an array of the styles' texts ("Underline", "Strikethrough", "Bold", "Italic");
//   "link":   a "URL" object, or null when the run has no link;
//   "range":  the text "location,length", only when the run has a range.
// Reading allows an array or a text under "styles" (keeping the array's texts), a URL under
// "link" and a text under "range"; anything else there fails the archive, as secure coding does.
// Missing fields leave the initial values. TDRNote::attributeRunToObject and
// TDRNote::attributeRunToStruct convert between this and TDRNote::AttributeRun.
#include "Classes/Models/TDRNote.h"

#include <QUrl>
#include <QVariantList>
#include <optional>

namespace tdr {

class KeyedArchiver;
class KeyedUnarchiver;

class TDRNote::AttributeRunAsObject {
public:
    // Empty styles, no link, no range.
    AttributeRunAsObject() = default;

    // The styles' raw texts in run order. Elements of other kinds are possible in memory; the
    // archive keeps only the texts, as reading keeps only texts.
    QVariantList styles;
    std::optional<QUrl> link;
    std::optional<NSRange> range;

    static bool supportsSecureCoding();
    static void setSupportsSecureCoding(bool supports);

    // For ArchiveCoding (Platform/KeyedArchive.h).
    static QString archiveClassName(); // "TDRNoteAttributeRunAsObject"
    void encode(KeyedArchiver& archiver) const;
    // Never fails of its own accord; a field of a class that is not allowed fails the archive.
    static std::optional<AttributeRunAsObject> decode(const KeyedUnarchiver& coder);

    friend bool operator==(const AttributeRunAsObject&, const AttributeRunAsObject&) = default;
};

} // namespace tdr
