// The note tree in our keyed archive: one wrapper object per item, read back leniently.
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Extensions/Archivable.h"
#include "Platform/KeyedArchive.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QColor>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Archives item trees through ItemNodeWrapper and reads them back, checking that the result
// matches and that a damaged entry costs no more than it should. Sound trees go out through the
// real wrapper. Damaged ones go out through ForgedWrapper, which writes whatever entries a test
// hands it under the wrapper's class name, so the ordinary reader takes them for its own.
// wrapperCount looks at the raw CBOR instead of the decoded tree, which shows how many objects
// were written and not merely what came back.
Image picture()
{
    QImage bitmap(4, 3, QImage::Format_ARGB32);
    bitmap.fill(QColor(20, 120, 220));
    return Image(bitmap);
}

// The group carries nothing but its children, one leaf has text alone and the other a picture
// alone, so a test can check what must be absent as well as what is present.
TDRItemNode twoLevelTree()
{
    TDRItemNode text;
    text.string = QStringLiteral("a leaf");
    text.textData = AttributedString(QStringLiteral("a leaf"));
    TDRItemNode image;
    image.image = picture();
    image.imageName = QStringLiteral("Image.png");
    TDRItemNode group;
    group.children = std::vector<TDRItemNode>{text, image};
    return group;
}

// Counts by recursion through maps, arrays and tags, so it doesn't matter how deep the archive
// nests its objects. A wrapper's own values are searched too: the two-level tree gives 1 for the
// group plus 1 for each leaf, 3 in all.
int wrapperCount(const QCborValue& value)
{
    int count = 0;
    if (value.isMap()) {
        const QCborMap map = value.toMap();
        if (map.value(QStringLiteral("class")).toString() == ItemNodeWrapper::archiveClassName())
            ++count;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            count += wrapperCount(it.value());
    } else if (value.isArray()) {
        for (const QCborValue& element : value.toArray())
            count += wrapperCount(element);
    } else if (value.isTag()) {
        // A tag hides its content from the map and array branches, so it is unpacked before
        // counting.
        count += wrapperCount(value.taggedValue());
    }
    return count;
}

// Writes the five entries as the test gives them, whatever their kinds.
struct ForgedWrapper {
    // Called by encode(), so it must be set: calling an empty std::function throws.
    std::function<void(KeyedArchiver&)> write;
    // Borrowing the real class name is what lets the archive be read as an ItemNodeWrapper.
    static QString archiveClassName() { return ItemNodeWrapper::archiveClassName(); }
    void encode(KeyedArchiver& archiver) const { write(archiver); }
    // The tests read these archives as ItemNodeWrapper, so nothing needs decoding here.
    static std::optional<ForgedWrapper> decode(const KeyedUnarchiver&) { return std::nullopt; }
};

TEST(ItemNodeWrapper, ATwoLevelTreeHoldsOneWrapperPerItemAndReadsBackEqual)
{
    const TDRItemNode tree = twoLevelTree();
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ItemNodeWrapper{tree});
    ASSERT_TRUE(data);
    EXPECT_EQ(wrapperCount(QCborValue::fromCbor(*data)), 3);

    QString error;
    const std::optional<ItemNodeWrapper> read = KeyedUnarchiver::unarchivedObject<ItemNodeWrapper>(*data, &error);
    ASSERT_TRUE(read) << error.toStdString();
    const TDRItemNode& root = read->itemNode;
    EXPECT_EQ(root.itemType(), TDRItemNode::ItemType::group);
    EXPECT_FALSE(root.string || root.textData || root.image || root.imageName);
    // Asserted, since at() below throws on a shorter list.
    ASSERT_EQ(root.children->size(), 2u);
    const TDRItemNode& text = root.children->at(0);
    EXPECT_EQ(text.string, QStringLiteral("a leaf"));
    EXPECT_EQ(text.textData, tree.children->at(0).textData);
    EXPECT_FALSE(text.image || text.imageName || text.children);
    const TDRItemNode& image = root.children->at(1);
    EXPECT_EQ(image.image, tree.children->at(1).image);
    EXPECT_EQ(image.imageName, QStringLiteral("Image.png"));
    EXPECT_FALSE(image.string || image.textData || image.children);
}

// A leaf has no child list, while an empty group has a list of length zero. The difference lies in
// whether the optional is set, so the test compares that and the item type, not a child count.
TEST(ItemNodeWrapper, EmptyLeavesAndEmptyGroupsKeepTheirKind)
{
    TDRItemNode emptyGroup;
    emptyGroup.children = std::vector<TDRItemNode>{};
    for (const TDRItemNode& item : {TDRItemNode(), emptyGroup}) {
        const std::optional<QByteArray> data = KeyedArchiver::archivedData(ItemNodeWrapper{item});
        ASSERT_TRUE(data);
        const std::optional<ItemNodeWrapper> read = KeyedUnarchiver::unarchivedObject<ItemNodeWrapper>(*data);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->itemNode.itemType(), item.itemType());
        EXPECT_EQ(bool(read->itemNode.children), bool(item.children));
    }
}

TEST(ItemNodeWrapper, AnEntryOfAnotherKindIsDroppedAlone)
{
    const std::optional<QByteArray> attributed = KeyedArchiver::archivedData(AttributedString(QStringLiteral("x")));
    ASSERT_TRUE(attributed);
    // The flags say which fields must still be set after reading; `what` names the case in failure
    // messages.
    struct Case {
        const char* what;
        std::function<void(KeyedArchiver&)> write;
        bool keepsString, keepsText, keepsImage, keepsName, keepsChildren;
    };
    const Case cases[] = {
        {"a string that is data",
         [](KeyedArchiver& a) {
             // The key is right but the value is bytes, not text. The name written beside it must
             // survive.
             a.encode(QStringLiteral("string"), QByteArray("bytes"));
             a.encode(QStringLiteral("imageName"), QStringLiteral("name"));
         },
         false, false, false, true, false},
        {"formatted text that is a picture, a picture that is text",
         [](KeyedArchiver& a) {
             a.encode(QStringLiteral("string"), QStringLiteral("kept"));
             // Objects and plain values are mixed up in both directions here: a picture object
             // where formatted text belongs, and plain text where a picture object belongs.
             a.encodeObject(QStringLiteral("textData"), picture());
             a.encode(QStringLiteral("image"), QStringLiteral("no picture"));
         },
         true, false, false, false, false},
        {"children holding something but wrappers",
         [](KeyedArchiver& a) {
             a.encodeObject(QStringLiteral("textData"), AttributedString(QStringLiteral("kept")));
             // The first element is a sound wrapper, yet one foreign element costs the whole list:
             // the expected result has no children, not one child.
             a.encodeElements(QStringLiteral("children"),
                              {a.objectElement(ItemNodeWrapper{}), KeyedArchiver::Element(QStringLiteral("x"))});
         },
         false, true, false, false, false},
        {"a child whose own entry is damaged",
         [](KeyedArchiver& a) {
             // The damage sits one level down, inside a genuine wrapper, so the list itself is
             // sound and must stay.
             a.encodeElements(QStringLiteral("children"),
                              {a.objectElement(ForgedWrapper{[](KeyedArchiver& child) {
                                  child.encode(QStringLiteral("string"), QStringLiteral("child"));
                                  child.encode(QStringLiteral("image"), qint64(5));
                              }})});
         },
         false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> data = KeyedArchiver::archivedData(ForgedWrapper{c.write});
        ASSERT_TRUE(data) << c.what;
        QString error;
        const std::optional<ItemNodeWrapper> read = KeyedUnarchiver::unarchivedObject<ItemNodeWrapper>(*data, &error);
        // Reading has to succeed in each case; a damaged entry shows up as an unset field, not as
        // an error.
        ASSERT_TRUE(read) << c.what << " " << error.toStdString();
        const TDRItemNode& item = read->itemNode;
        EXPECT_EQ(bool(item.string), c.keepsString) << c.what;
        EXPECT_EQ(bool(item.textData), c.keepsText) << c.what;
        EXPECT_EQ(bool(item.image), c.keepsImage) << c.what;
        EXPECT_EQ(bool(item.imageName), c.keepsName) << c.what;
        EXPECT_EQ(bool(item.children), c.keepsChildren) << c.what;
    }
    // The child of the last case keeps its text and loses only its picture.
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(ForgedWrapper{cases[3].write});
    // Uses the case by its position, so a case added before it shifts the index.
    const std::optional<ItemNodeWrapper> read = KeyedUnarchiver::unarchivedObject<ItemNodeWrapper>(*data);
    ASSERT_TRUE(read && read->itemNode.children && read->itemNode.children->size() == 1);
    EXPECT_EQ(read->itemNode.children->front().string, QStringLiteral("child"));
    EXPECT_FALSE(read->itemNode.children->front().image);
}

} // namespace
