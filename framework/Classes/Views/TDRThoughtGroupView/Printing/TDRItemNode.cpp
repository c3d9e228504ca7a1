/*
 * Turns chosen notes of a board into a tree of groups, texts and images, and that tree into nested
 * dictionaries or a keyed archive. itemNode walks the chosen notes in the view's order and hands
 * each background shape to itemNodeForShape, which recurses into shapes lying on it.
 * structuredNoteInfo builds such a tree and flattens it through nodeToStructuredNoteInfo;
 * archivedStructuredNoteInfo then takes the resulting list. The JSON encode and decode are a
 * separate route for the same nodes. Notes are read through the view's data source, and without
 * one the tree has no children.
 */
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/CodableWrappers.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/JSONDecoding.h"
#include "Platform/DecodingError.h"
#include "Platform/ImageFileType.h"
#include "Platform/KeyedArchive.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tdr {

namespace {

QString imageExtension(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff:
        return QStringLiteral("tif");
    case BridgedImageFileType::gif:
        return QStringLiteral("gif");
    case BridgedImageFileType::jpeg:
        return QStringLiteral("jpg");
    default:
        return QStringLiteral("png");
    }
}

// Yields nothing when the data source has no image, so the callers add no node. A missing and an
// empty file name are treated alike: a JPEG without a name gets the localized word for "Image"
// followed by ".jpg".
std::optional<TDRItemNode> imageLeaf(TDRThoughtGroupView& view, TDRThoughtGroupViewDataSource& source, qint64 index)
{
    std::optional<Image> image = source.imageForNoteAtIndex(view, index, nullptr);
    if (!image)
        return std::nullopt;
    QString name = source.filenameForImageNoteAt(view, index).value_or(QString());
    if (name.isEmpty())
        name = TDRLocalize::string(QStringLiteral("Image")) + QLatin1Char('.')
             + imageExtension(source.imageTypeForNoteAtIndex(view, index));
    TDRItemNode leaf;
    leaf.image = std::move(image);
    leaf.imageName = name;
    return leaf;
}

// An empty text yields no leaf at all. With stringsOnly the leaf carries the characters alone and
// textData stays unset.
std::optional<TDRItemNode> textLeaf(const AttributedString& text, bool stringsOnly)
{
    if (text.string().isEmpty())
        return std::nullopt;
    TDRItemNode leaf;
    leaf.string = text.string();
    if (!stringsOnly)
        leaf.textData = text;
    return leaf;
}

} // namespace

QString TDRItemNode::text(ItemType type)
{
    return type == ItemType::group ? QStringLiteral("Group") : QStringLiteral("Node");
}

// The inverse of text(): the match is exact and case-sensitive, so "group" gives nothing.
std::optional<TDRItemNode::ItemType> TDRItemNode::itemTypeFromText(const QString& text)
{
    if (text == QLatin1StringView("Group"))
        return ItemType::group;
    if (text == QLatin1StringView("Node"))
        return ItemType::node;
    return std::nullopt;
}

// Absent string, imageName and children leave their keys out, but textData and image are inserted
// even when unset, because decode requires both keys.
QJsonValue TDRItemNode::encode() const
{
    QJsonObject object;
    if (string)
        object.insert(QLatin1StringView("string"), *string);
    object.insert(QLatin1StringView("textData"), CodableOptionalNSAttributedString(textData).encode());
    object.insert(QLatin1StringView("image"), CodableOptionalImage(image).encode());
    if (imageName)
        object.insert(QLatin1StringView("imageName"), *imageName);
    // An empty but present list is written as an empty array, which keeps it apart from a node
    // without children.
    if (children) {
        QJsonArray list;
        for (const TDRItemNode& child : *children)
            list.append(child.encode());
        object.insert(QLatin1StringView("children"), list);
    }
    return object;
}

// Reads what encode writes, recursing through "children". The keys asked for with ifPresent may be
// missing; textData and image may not.
TDRItemNode TDRItemNode::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "ItemNode");
    TDRItemNode node;
    node.string = ifPresent(object, "string", stringFrom);
    node.textData = CodableOptionalNSAttributedString::decode(required(object, "textData")).wrappedValue();
    node.image = CodableOptionalImage::decode(required(object, "image")).wrappedValue();
    node.imageName = ifPresent(object, "imageName", stringFrom);
    node.children = ifPresent(object, "children", [](const QJsonValue& list, const char* key) {
        std::vector<TDRItemNode> children;
        for (const QJsonValue& child : arrayFrom(list, key))
            children.push_back(TDRItemNode::decode(child));
        return children;
    });
    return node;
}

// The root is only a container. It has no children when nothing is ordered or there is no data
// source; otherwise its list exists, though it may end up empty.
TDRItemNode itemNode(TDRThoughtGroupView& view, const IndexSet& notesAt, bool stringsOnly)
{
    TDRItemNode root;
    const std::vector<qint64> ordered = view.indexArrayOfNotesOrdered(notesAt);
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = view.dataSource();
    if (ordered.empty() || !source)
        return root;
    root.children.emplace();
    // Matched to ordered by position, hence the bounds check before shapes[i] is read in the loop.
    const std::vector<TDRThoughtGroupView::BackgroundShapeInfo> shapes = view.backgroundShapeInfo(ordered);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const qint64 index = ordered[i];
        // A note on a chosen shape comes inside that shape's group.
        if (i < shapes.size() && !shapes[i].indexesOfBackgroundShapes.intersected(notesAt).isEmpty())
            continue;
        // Stays empty for a note that gives no node, such as an image when only strings are
        // wanted, and then nothing is appended.
        std::optional<TDRItemNode> item;
        if (source->isBackgroundShapeAtIndex(view, index)) {
            item = itemNodeForShape(view, index, stringsOnly, true, !view.isRichText());
        } else if (source->isImageNoteAtIndex(view, index)) {
            if (!stringsOnly)
                item = imageLeaf(view, *source, index);
        } else if (view.isRichText()) {
            item = textLeaf(source->attributedStringValueForNoteAtIndex(view, index), stringsOnly);
        }
        if (item)
            root.children->push_back(std::move(*item));
    }
    return root;
}

// Gathers what is stuck to one shape as that shape's children; nothing of the shape's own content
// is put in the node. With nothing stuck to it the node has no children, yet the callers still
// append it. The recursion relies on a shape never being listed, directly or through others, as
// stuck to itself.
TDRItemNode itemNodeForShape(TDRThoughtGroupView& view, qint64 shapeAt, bool stringsOnly, bool checkForImages,
                             bool providesPlainText)
{
    TDRItemNode shape;
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = view.dataSource();
    if (!source)
        return shape;
    const std::optional<IndexSet> stuck = view.indexesOfItemsStuckToBackgroundShape(shapeAt, true);
    if (!stuck)
        return shape;
    const std::vector<qint64> ordered = view.indexArrayOfNotesOrdered(*stuck);
    if (ordered.empty())
        return shape;
    shape.children.emplace();
    // Say shape 1 has shape 2 and note 7 stuck to it, and note 7's enclosing shape is 2. Here 2
    // becomes a nested group and 7 is passed over; the call for shape 2 then takes 7 in, provided
    // it is stuck to 2.
    for (qint64 index : ordered) {
        std::optional<TDRItemNode> item;
        if (source->isBackgroundShapeAtIndex(view, index)) {
            // Taken in again under every shape further out.
            item = itemNodeForShape(view, index, stringsOnly, checkForImages, providesPlainText);
        } else if (view.indexOfBackgroundShapeEnclosingNote(index) != shapeAt) {
            continue; // it belongs to the topmost shape under it
        } else if (source->isImageNoteAtIndex(view, index)) {
            if (checkForImages && !stringsOnly)
                item = imageLeaf(view, *source, index);
        } else if (!providesPlainText) {
            item = textLeaf(source->attributedStringValueForNoteAtIndex(view, index), stringsOnly);
        }
        if (item)
            shape.children->push_back(std::move(*item));
    }
    return shape;
}

// The root itself gets no entry: the list begins with its children, in their order.
QVariantList structuredNoteInfo(TDRThoughtGroupView& view, const IndexSet& noteIndexes, bool stringsOnly)
{
    QVariantList info;
    const TDRItemNode root = itemNode(view, noteIndexes, stringsOnly);
    if (!root.children)
        return info;
    for (const TDRItemNode& child : *root.children) {
        QVariantMap entry;
        nodeToStructuredNoteInfo(child, entry);
        // Appended even if nothing was filled in, so entries keep the positions of the root's
        // children.
        info.append(entry);
    }
    return info;
}

// Fills info in place. Type is written only together with the content it describes, so a text that
// can't be archived, or an image without a TIFF representation, leaves info untouched.
void nodeToStructuredNoteInfo(const TDRItemNode& node, QVariantMap& info)
{
    if (node.itemType() == TDRItemNode::ItemType::group) {
        QVariantList children;
        // Dereferenced unchecked: itemType() must answer group only for a node whose children are
        // set.
        for (const TDRItemNode& child : *node.children) {
            QVariantMap entry;
            nodeToStructuredNoteInfo(child, entry);
            children.append(entry);
        }
        info.insert(QStringLiteral("Children"), children);
        info.insert(QStringLiteral("Type"), QStringLiteral("group"));
        return;
    }
    // Text goes before image: a node holding both is written as text, and a failed archiving does
    // not fall through to the image.
    if (node.string && node.textData) {
        if (const std::optional<QByteArray> archived = KeyedArchiver::archivedData(*node.textData)) {
            info.insert(QStringLiteral("String"), *node.string);
            info.insert(QStringLiteral("TextData"), *archived);
            info.insert(QStringLiteral("Type"), QStringLiteral("text"));
        }
        return;
    }
    if (node.image) {
        if (const std::optional<QByteArray> tiff = representation(*node.image, QStringLiteral("Image.tiff"))) {
            info.insert(QStringLiteral("ImageData"), *tiff);
            if (node.imageName)
                info.insert(QStringLiteral("ImageName"), *node.imageName);
            info.insert(QStringLiteral("Type"), QStringLiteral("image"));
        }
    }
}

namespace {

// A dictionary of structured note info in our keyed archive: texts, data and, under "Children",
// an array of dictionaries.
struct StructuredInfoEntry {
    QVariantMap map;
    static QString archiveClassName() { return QStringLiteral("TDRStructuredNoteInfo"); }
    void encode(KeyedArchiver& archiver) const
    {
        // The value's type picks the encoding. Whatever is neither a string nor bytes is read as a
        // list of maps, so a number would be archived as an empty list.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString) {
                archiver.encode(it.key(), it.value().toString());
            } else if (it.value().typeId() == QMetaType::QByteArray) {
                archiver.encode(it.key(), it.value().toByteArray());
            } else {
                QList<StructuredInfoEntry> children;
                for (const QVariant& child : it.value().toList())
                    children.append(StructuredInfoEntry{child.toMap()});
                archiver.encodeObjects(it.key(), children);
            }
        }
    }
    // Entries are only written: decoding gives nothing for any archive.
    static std::optional<StructuredInfoEntry> decode(const KeyedUnarchiver&) { return std::nullopt; }
};

struct StructuredInfoList {
    // Wraps the top-level entries in one object, as the archiver is handed a single root.
    QList<StructuredInfoEntry> items;
    static QString archiveClassName() { return QStringLiteral("TDRStructuredNoteInfoList"); }
    void encode(KeyedArchiver& archiver) const { archiver.encodeObjects(QStringLiteral("items"), items); }
    static std::optional<StructuredInfoList> decode(const KeyedUnarchiver&) { return std::nullopt; }
};

} // namespace

// An entry that isn't a map becomes an empty one, and an empty info still goes to the archiver as
// a list without items. The result is empty when archiving fails.
std::optional<QByteArray> archivedStructuredNoteInfo(const QVariantList& info)
{
    StructuredInfoList list;
    for (const QVariant& entry : info)
        list.items.append(StructuredInfoEntry{entry.toMap()});
    return KeyedArchiver::archivedData(list);
}

} // namespace tdr
