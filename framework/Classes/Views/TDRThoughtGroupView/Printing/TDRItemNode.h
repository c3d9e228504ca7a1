#pragma once
// The tree of chosen notes that the structured drag forms carry: background shapes become groups
// of the notes lying on them, nested shapes nested groups, text and picture notes leaves. It holds
// texts and pictures, no note indexes, so it stays valid when the board changes.
//
// Building it (TDRItemNode.cpp) asks the canvas's data source and spatial queries:
// - top level: the chosen notes in cluster order; a note lying on a chosen shape is left out there
//   (it comes inside the shape's group); shapes become groups; text notes (rich-text canvas only)
//   leaves with their text, and with formatted text unless strings only; picture notes leaves
//   unless strings only;
// - a shape's group: the items stuck to it (every shape treated as sticky) in cluster order; a
//   stuck shape gives its own group again, so a chain of k nested shapes gives about 2^k groups;
//   a note belongs only to the topmost shape enclosing it;
// - picture leaves are named by the data source, or "Image.<ext>" with the localised "Image".
// An empty choice or no data source gives a root without a children list.
#include "Platform/AttributedString.h"
#include "Platform/Image.h"

#include <QJsonValue>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace tdr {

class IndexSet;
class KeyedArchiver;
class KeyedUnarchiver;
class TDRThoughtGroupView;

struct TDRItemNode {
    std::optional<QString> string;
    std::optional<AttributedString> textData;
    std::optional<Image> image;
    std::optional<QString> imageName;
    std::optional<std::vector<TDRItemNode>> children;

    enum class ItemType { group, node };
    // A group when it has a children list (also an empty one).
    ItemType itemType() const { return children ? ItemType::group : ItemType::node; }
    static QString text(ItemType type); // "Group", "Node"
    static std::optional<ItemType> itemTypeFromText(const QString& text);

    // The keyed form through JSON: "string", "imageName", "children" only when present;
    // "textData" and "image" always, as the optional coded wrappers (an empty object for none).
    // encode raises ArchiveError when a wrapper cannot be archived; decode raises DecodingError for
    // a missing "textData" or "image" or a value of the wrong kind, and reads an unreadable wrapper
    // value as none.
    QJsonValue encode() const;
    static TDRItemNode decode(const QJsonValue& value);
};

// A tree in our keyed archive (TDRItemNodeArchive.cpp): one wrapper object per item, with the
// entries "string", "textData", "image", "imageName" and "children" (an array of wrappers) in
// that order, an absent one as null. Reading never fails: each entry is read through the class
// check of its expected kind on its own, and an entry of another kind, or one that cannot be
// read, is dropped alone (a children array holding anything but wrappers as a whole).
struct ItemNodeWrapper {
    TDRItemNode itemNode;

    static QString archiveClassName(); // "TDRThoughtGroupView.ItemNodeWrapper"
    void encode(KeyedArchiver& archiver) const;
    static std::optional<ItemNodeWrapper> decode(const KeyedUnarchiver& coder);
};

// The tree of the chosen notes (the root item).
TDRItemNode itemNode(TDRThoughtGroupView& view, const IndexSet& notesAt, bool stringsOnly);
// The group of one background shape; an empty leaf when nothing lies on it or it is no shape.
TDRItemNode itemNodeForShape(TDRThoughtGroupView& view, qint64 shapeAt, bool stringsOnly, bool checkForImages,
                             bool providesPlainText);

// The tree as property-list values: one dictionary per top-level item, with "Type" ("text",
// "image", "group"), "String" and "TextData" (our keyed archive of the formatted text),
// "ImageData" (TIFF) and "ImageName", "Children".
QVariantList structuredNoteInfo(TDRThoughtGroupView& view, const IndexSet& noteIndexes, bool stringsOnly);
void nodeToStructuredNoteInfo(const TDRItemNode& node, QVariantMap& info);
// Our keyed archive of structured note info (root: an array of dictionaries); none when a value
// cannot be archived.
std::optional<QByteArray> archivedStructuredNoteInfo(const QVariantList& info);

} // namespace tdr
