// The note tree in our keyed archive, through one wrapper object per item.
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"

#include "Extensions/Archivable.h"
#include "Platform/KeyedArchive.h"

namespace tdr {

namespace {

// These names are both written and looked up, so after a change to one, an older archive reads as
// if that entry were absent.
const QString stringKey = QStringLiteral("string");
const QString textDataKey = QStringLiteral("textData");
const QString imageKey = QStringLiteral("image");
const QString imageNameKey = QStringLiteral("imageName");
const QString childrenKey = QStringLiteral("children");

// The entry under `key` read alone as a T: none, without touching the rest, when it is absent,
// of another kind or unreadable.
template <typename T>
std::optional<T> entryOf(const KeyedUnarchiver& coder, const QString& key)
{
    // The class name given here limits the entry to T; the coder that comes back stands for this
    // one entry, so a failure can be asked of it alone.
    const std::optional<KeyedUnarchiver> entry = coder.decodeValueSeparately(key, {ArchiveCoding<T>::className()});
    if (!entry)
        return std::nullopt;
    std::optional<T> value = entry->decode<T>();
    // The failure is asked about after decoding, so a value that came back from a failed read is
    // discarded.
    return entry->hasFailed() ? std::nullopt : value;
}

std::optional<QString> textOf(const KeyedUnarchiver& coder, const QString& key)
{
    const std::optional<KeyedUnarchiver> entry =
        coder.decodeValueSeparately(key, {KeyedUnarchiver::stringClassName()});
    return entry ? entry->stringValue() : std::nullopt;
}

// All or nothing: one child that gives no wrapper drops the whole list, and the item then reads as
// a leaf, since a group is known by having a list.
std::optional<std::vector<TDRItemNode>> childrenOf(const KeyedUnarchiver& coder)
{
    const std::optional<KeyedUnarchiver> entry =
        coder.decodeValueSeparately(childrenKey, {KeyedUnarchiver::arrayClassName()});
    if (!entry)
        return std::nullopt;
    const std::optional<QList<KeyedUnarchiver>> elements = entry->arrayElements({ItemNodeWrapper::archiveClassName()});
    if (!elements)
        return std::nullopt;
    std::vector<TDRItemNode> children;
    children.reserve(size_t(elements->size()));
    for (const KeyedUnarchiver& element : *elements) {
        // Decoding a child comes back here for that child's own children, so the calls nest as
        // deep as the tree does.
        std::optional<ItemNodeWrapper> child = element.decode<ItemNodeWrapper>();
        if (!child)
            return std::nullopt;
        children.push_back(std::move(child->itemNode));
    }
    // An empty array gives an empty list, not none, so an empty group is still a group after
    // reading.
    return children;
}

} // namespace

QString ItemNodeWrapper::archiveClassName()
{
    return QStringLiteral("TDRThoughtGroupView.ItemNodeWrapper");
}

void ItemNodeWrapper::encode(KeyedArchiver& archiver) const
{
    const TDRItemNode& item = itemNode;
    archiver.encodeElement(stringKey, item.string ? KeyedArchiver::Element(*item.string) : KeyedArchiver::Element());
    archiver.encodeObject(textDataKey, item.textData);
    archiver.encodeObject(imageKey, item.image);
    archiver.encodeElement(imageNameKey,
                           item.imageName ? KeyedArchiver::Element(*item.imageName) : KeyedArchiver::Element());
    // A leaf writes null and an empty group an empty array; writing both alike would lose the
    // difference that itemType() depends on.
    if (!item.children) {
        archiver.encodeElement(childrenKey, KeyedArchiver::Element());
        return;
    }
    QList<KeyedArchiver::Element> children;
    children.reserve(qsizetype(item.children->size()));
    // Each child goes in as a wrapper of its own, the only class childrenOf() accepts for an
    // element.
    for (const TDRItemNode& child : *item.children)
        children.append(archiver.objectElement(ItemNodeWrapper{child}));
    archiver.encodeElements(childrenKey, children);
}

std::optional<ItemNodeWrapper> ItemNodeWrapper::decode(const KeyedUnarchiver& coder)
{
    // Every entry is read on its own, so the pictures of the whole tree share the archive's budget.
    const PictureBudget::Scope pictures(coder.pictureBudget());
    // A dropped entry just leaves its field unset, so this function itself gives a wrapper in
    // every case: an item with a good string and an unreadable picture comes back with the string
    // alone.
    ItemNodeWrapper wrapper;
    TDRItemNode& item = wrapper.itemNode;
    item.string = textOf(coder, stringKey);
    item.textData = entryOf<AttributedString>(coder, textDataKey);
    item.image = entryOf<Image>(coder, imageKey);
    item.imageName = textOf(coder, imageNameKey);
    item.children = childrenOf(coder);
    return wrapper;
}

} // namespace tdr
