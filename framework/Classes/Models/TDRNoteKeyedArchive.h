#pragma once
// Notes inside keyed archives: ArchiveCoding for std::shared_ptr<TDRNote>, so archivers take notes
// as objects (encodeObject, encodeObjects) and unarchivers give them back (decodeObject,
// decodeObjects) under the class name "TDRNote"; the archive operations for the SVG element; and
// the scope in which archived notes share their pictures instead of carrying their bytes.
#include "Classes/Models/TDRNote.h"
#include "Platform/KeyedArchive.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

namespace tdr {

template <>
struct ArchiveCoding<std::shared_ptr<TDRNote>> {
    static QString className() { return TDRNote::archiveClassName(); }
    // A null note cannot be archived: the archive fails.
    static void encode(const std::shared_ptr<TDRNote>& note, KeyedArchiver& archiver);
    static std::optional<std::shared_ptr<TDRNote>> decode(const KeyedUnarchiver& coder);
};

// The element's name (when present) as a text under key + ".name" and its Base64 text under
// key + ".base64str"; the image type is not stored.
void encode(KeyedArchiver& coder, const TDRNote::XMLIncompatibleImageElement& xmlIncompatibleSVGElement,
            const QString& forKey);
// An svg element from key + ".base64str" (a text) and key + ".name" (a text, or none when
// absent); none without the Base64 text. A value of another class fails the archive.
std::optional<TDRNote::XMLIncompatibleImageElement> decodeXmlIncompatibleSVGElementForKey(const KeyedUnarchiver& coder,
                                                                                         const QString& key);

// The note that archiving `note` and reading the archive back inside a TDRNotePictureSharing
// scope gives (DataStore::deepCopy), made field by field without the archive, many times faster:
// the same values through the same setters in the reader's order, changed as the archive changes
// them (the position to tenths through its text, a coordinate that is not finite read as 0;
// numbers kept within the board; kinds, border styles, alignments and file types outside their
// cases read as the reader reads them; run styles that name no style dropped; links and ranges
// through their texts; texts as the archive keeps them), sharing the very pictures, whose storing
// is timed in the log as the archive's is. A pattern colour goes through the archive itself.
// Raises ArchiveError where the archive would fail.
std::shared_ptr<TDRNote> archiveRoundTripCopy(const TDRNote& note);

// While one lives on a thread, notes archived on that thread carry their pictures as references
// into this scope, and notes read on that thread from such references take the very pictures
// referred to. A deep copy thus shares its pictures (Image is an immutable, implicitly shared
// value) instead of encoding and decoding each one. References name their scope by a random
// marker, so they resolve only inside the scope that made them; the archive holding them must
// therefore be written and read inside one scope, and never leave it. Scopes nest: the inner one
// serves until it ends. Not copyable.
class TDRNotePictureSharing {
public:
    TDRNotePictureSharing();
    ~TDRNotePictureSharing();
    TDRNotePictureSharing(const TDRNotePictureSharing&) = delete;
    TDRNotePictureSharing& operator=(const TDRNotePictureSharing&) = delete;

    // The innermost scope alive on this thread; null when there is none.
    static TDRNotePictureSharing* current();

    // The bytes that stand for the picture inside this scope.
    QByteArray reference(const Image& picture);
    // The picture the bytes stand for, when they are a reference made by this scope.
    std::optional<Image> picture(const QByteArray& reference) const;

private:
    TDRNotePictureSharing* m_enclosing;
    QByteArray m_marker;
    std::vector<Image> m_pictures;
};

} // namespace tdr
