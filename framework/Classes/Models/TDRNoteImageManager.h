#pragma once
// The "ImageData" child of a note element: the picture's bytes as Base64 text, with the word of
// their format ("Type") and the picture's file name ("Name"). TDRNote::ImageManager reads it for
// the note element reader; imageDataElement() builds it for the note element writer.
//
// Pictures are never lost: a picture read from a document is written back with the very bytes it
// came in, under the word of their format; a payload that cannot be decoded (no "Type", text that
// is not Base64, bytes no decoder reads) is kept as it stood, text and attributes, written back
// unchanged and shown as the "Unsupported Image Type" placeholder, as SVG pictures are.
#include "Classes/Models/TDRNote.h"
#include "Extensions/XMLElement.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tdr {

class TDRNote::ImageManager {
public:
    class Reader;

    // `size` is the picture's display size in points, used only for a placeholder. The note being
    // filled and the canvas are not used.
    ImageManager(const TDRNote* note, XMLElement noteElement, QSizeF size, TDRThoughtGroupViewInterface* thoughtGroupView);

    // A new reader of the payload on every call. None, after the log line "Could not get image
    // data from XML", when the note element has no "ImageData" child, its text holds no bytes or
    // is not Base64 (blanks and line breaks are skipped), or it has no "Type".
    std::optional<Reader> reader() const;

    // Whether the payload is a picture the board keeps but does not show (an SVG picture); false
    // when there is no reader.
    bool isIncompatible() const;
    // That picture with its "Name" and its Base64 text exactly as it stands; none otherwise.
    std::optional<XMLIncompatibleImageElement> xmlIncompatibleElement() const;

    // For a payload reading could not decode (no reader, or Reader::isUndecodable()): keeps the
    // "ImageData" element on the note as it stands (its text and every attribute, in order), so
    // the writer puts it back unchanged, shows the placeholder unless the note already shows
    // one for the bytes, and takes "Name" as the file name when the note has none. Nothing for
    // an element whose text is blank: there is no payload to keep.
    void keepUndecodedPayload(TDRNote& note) const;

    // The "ImageData" child of an image note. A kept payload goes back as it was read (an SVG
    // picture under "Type" "svg" and its "Name"; an undecoded one with its attributes as they
    // stood, except any whose name is not a plain XML name, which could not be read again). Any
    // other picture that came from bytes goes with those bytes under the word of their format
    // ("png", "jpg", "gif", "tif", "bmp", "pdf"), so it comes back byte for byte; bytes that never
    // decoded go under that word, else the word of the note's file type. A picture made in memory
    // (or decoded from a format with no word) is encoded in the note's file type under its word.
    // With the preference "ORLConvertAndCompressImages" on, a decoded bitmap that is not JPEG
    // already is encoded as JPEG at the quality "ORLImageCompressionFactor" (0 to 1) gives, under
    // "jpg"; PDF pictures and undecoded bytes never are. "Name" follows when the note has a file
    // name. None when the note has no picture or the picture has nothing to write.
    static std::optional<XMLElement> imageDataElement(const TDRNote& note);

private:
    std::optional<XMLElement> imageElement() const;
    std::optional<QByteArray> data() const;
    std::optional<QString> typeString() const;

    const TDRNote* m_note;
    TDRThoughtGroupViewInterface* m_thoughtGroupView;
    XMLElement m_noteElement;
    QSizeF m_size;
};

class TDRNote::ImageManager::Reader {
public:
    // Keeps the type word lower-cased. A picture of a kept type (SVG) gets its placeholder now.
    Reader(QByteArray data, const QString& typeString, QSizeF size);

    // Decodes the bytes, by their own format whatever the word says (PDF through the PDF
    // rasteriser); a kept SVG picture is not decoded. Returns the file type the word names: "png"
    // png, "tif" tiff, "bmp" bmp, "gif" gif, every other word ("jpg", "jpeg", "tiff", "pdf", "svg",
    // unknown ones) jpeg.
    BridgedImageFileType fileType();

    // After fileType(): the decoded picture; for bytes that did not decode, those bytes shown as
    // the placeholder. None before fileType() and for a kept SVG picture.
    std::optional<Image> image() const;

    bool isIncompatible() const { return m_isIncompatible; }
    // After fileType(): whether the bytes did not decode (never for a kept SVG picture).
    bool isUndecodable() const { return !m_isIncompatible && m_rep && m_rep->isNull(); }
    // The placeholder: for a kept SVG picture from the start, for undecodable bytes after
    // fileType(). It is `size` in points; a size that is not at least one point each way is raised
    // to one, and one beyond 2,048 pixels a side is drawn smaller with a pixel ratio that keeps its
    // size, so no size from a document allocates a huge or an empty bitmap.
    const std::optional<Image>& placeholderImage() const { return m_placeholderImage; }

    const QString& typeString() const { return m_typeString; }

private:
    void createPlaceholdersIfNeeded();

    QByteArray m_data;
    QSizeF m_size;
    QString m_typeString;
    std::optional<Image> m_rep;
    bool m_isIncompatible = false;
    std::optional<Image> m_placeholderImage;
};

} // namespace tdr
