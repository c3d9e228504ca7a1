#pragma once
// What Draftwell, the maker's writing program, puts in a drag: its freeform cards and its note
// objects, each as a property list under a newer and an older type. These readers only check and
// take apart the payload; nothing in it opens a file, a URL or a program, and a name in it only
// ever names a note's picture. A payload that cannot be used gives none with one log line (the
// property-list reader's own, when the bytes are no property list).
#include <QByteArray>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace tdr {

class Pasteboard;

struct DraftwellCards {
    struct Card {
        // In card units ("{x, y}"; (0, 0) when missing or unreadable); a drop scales it by the
        // board's default note width.
        QPointF position;
        // Both, or neither: a picture is used only with its name.
        std::optional<QByteArray> imageData;
        std::optional<QString> imageName;
        QString text; // empty when missing
    };
    std::vector<Card> cards; // never empty
    qsizetype draggedIndex = 0; // a card of `cards`

    // The cards under DraftwellFreeformV3, else (no dictionary there) DraftwellFreeformV2. None
    // without a dictionary, or when "Notes" is not a non-empty array of dictionaries, or
    // "DraggedIndex" is not an integer naming one of them.
    static std::optional<DraftwellCards> read(const Pasteboard& pasteboard);
    // How many cards the longest list of either type holds, counted without reading the property
    // lists (so a drop can be refused by its size first); 0 without a list.
    static qsizetype listedCount(const Pasteboard& pasteboard);
};

struct DraftwellNoteObjects {
    struct Object {
        enum class Kind {
            picture, // `fileName` and `data`: a picture to decode
            text,    // `text`, never empty
            skipped, // nothing to make: a picture without a usable name or bytes, a text without text
        };
        Kind kind = Kind::skipped;
        QString fileName; // the last component of the object's name
        QByteArray data;
        QString text;
    };
    std::vector<Object> objects; // in order; may be empty

    // The objects under DraftwellNotesV3, else (no property list there) DraftwellNotesV2. None
    // without a property list, when it is not an array of dictionaries, or when a picture object
    // ("Type" exactly "Image") has no textual "Name".
    static std::optional<DraftwellNoteObjects> read(const Pasteboard& pasteboard);
    // How many objects the longer list of the two types holds, counted as for the cards.
    static qsizetype listedCount(const Pasteboard& pasteboard);
};

} // namespace tdr
