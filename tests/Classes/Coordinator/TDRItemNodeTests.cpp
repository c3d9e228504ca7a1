// The tree of chosen notes on a real canvas: shapes as groups, topmost-shape membership, names of
// pictures, strings only, the keyed form and the structured note info.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Extensions/Archivable.h"
#include "Platform/DecodingError.h"
#include "Platform/ImageFileType.h"
#include "Platform/KeyedArchive.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The text set here is what leafTexts prints, so each note's string doubles as its label in the
// expectations.
std::shared_ptr<TDRNote> textAt(qint64 id, const QRectF& rect, const QString& text)
{
    auto note = placedNote(Kind::text, id, rect);
    note->setString(text);
    return note;
}

// Shape 0 (0, 0, 400 × 300) with notes 1 and 2 on it; note 3 loose; shape 4 inside shape 0's
// lower right with note 5 on both.
RealCanvasBoard shapesBoard()
{
    // Ids 0 to 5 follow the list order. Note 5 covers x 220 to 320 and y 170 to 210, which is
    // inside shape 4 (200 to 380, 150 to 280) and therefore inside shape 0 as well. Note 3 starts
    // at x 600, well past shape 0's right edge at 400.
    return RealCanvasBoard({placedNote(Kind::shape, 0, QRectF(0, 0, 400, 300)),
                            textAt(1, QRectF(20, 20, 100, 40), QStringLiteral("one")),
                            textAt(2, QRectF(20, 100, 100, 40), QStringLiteral("two")),
                            textAt(3, QRectF(600, 20, 100, 40), QStringLiteral("three")),
                            placedNote(Kind::shape, 4, QRectF(200, 150, 180, 130)),
                            textAt(5, QRectF(220, 170, 100, 40), QStringLiteral("five"))});
}

// Flattens one level of the tree into strings and recurses for children. A node with children
// becomes one bracketed entry such as "[one,two]", a leaf gives its string, and a leaf without one
// gives "-". A node without children yields an empty list.
QStringList leafTexts(const TDRItemNode& node)
{
    QStringList texts;
    for (const TDRItemNode& child : node.children.value_or(std::vector<TDRItemNode>{}))
        texts << (child.children ? QStringLiteral("[") + leafTexts(child).join(',') + QStringLiteral("]")
                                 : child.string.value_or(QStringLiteral("-")));
    return texts;
}

// With nothing chosen the optional children stay unset, which is different from being set to an
// empty vector, and the root then counts as a plain node.
TEST(TDRItemNode, AnEmptyChoiceGivesARootWithoutChildren)
{
    RealCanvasBoard board = shapesBoard();
    const TDRItemNode root = itemNode(*board.canvas, IndexSet(), false);
    EXPECT_FALSE(root.children);
    EXPECT_EQ(root.itemType(), TDRItemNode::ItemType::node);
}

TEST(TDRItemNode, NotesOnAChosenShapeComeOnlyInsideItsGroupAndTheTopmostShape)
{
    RealCanvasBoard board = shapesBoard();
    // The range includes both ends, so all six notes are chosen, the two shapes among them.
    const TDRItemNode root = itemNode(*board.canvas, IndexSet::fromRange(0, 5), false);
    ASSERT_TRUE(root.children);
    // Shape 4 is chosen and lies in shape 0: a group at the top and again inside 0; note 5 lies
    // on both and belongs to 4 alone.
    const QStringList top = leafTexts(root);
    EXPECT_TRUE(top.contains(QStringLiteral("three")));
    // On a QStringList, contains compares whole entries. "one" inside a group's entry does not
    // count here, and "[five]" does not match "five".
    EXPECT_FALSE(top.contains(QStringLiteral("one")));
    EXPECT_FALSE(top.contains(QStringLiteral("five")));
    EXPECT_TRUE(top.contains(QStringLiteral("[five]")));
    bool foundOuter = false;
    // Here each entry is a single string, so contains looks for a substring and can see inside the
    // brackets. The entry holding "one" is shape 0's group. Its inner order is left open.
    for (const QString& entry : top) {
        if (entry.contains(QStringLiteral("one"))) {
            foundOuter = true;
            EXPECT_TRUE(entry.contains(QStringLiteral("two")));
            EXPECT_TRUE(entry.contains(QStringLiteral("[five]")));
            // Note 5 lies on both shapes but may appear once in the outer entry, inside the nested
            // brackets. A second hit would mean that shape 0 had also listed it as its own leaf.
            EXPECT_EQ(entry.count(QStringLiteral("five")), 1);
        }
    }
    // Without this flag the test would pass if no entry held "one", because the checks in the loop
    // would never run.
    EXPECT_TRUE(foundOuter) << qPrintable(top.join(QLatin1Char(' ')));
}

TEST(TDRItemNode, StringsOnlyLeavesOutFormattedTextAndPictures)
{
    RealCanvasBoard board({textAt(0, QRectF(20, 20, 100, 40), QStringLiteral("words")),
                           placedNote(Kind::image, 1, QRectF(300, 20, 40, 40))});
    const TDRItemNode full = itemNode(*board.canvas, IndexSet::fromRange(0, 1), false);
    ASSERT_EQ(full.children->size(), 2u);
    EXPECT_TRUE(full.children->at(0).textData);
    const TDRItemNode strings = itemNode(*board.canvas, IndexSet::fromRange(0, 1), true);
    // The picture leaf is gone altogether, not kept as an empty node, so the two chosen notes
    // leave one child.
    ASSERT_EQ(strings.children->size(), 1u);
    EXPECT_EQ(strings.children->at(0).string, QStringLiteral("words"));
    EXPECT_FALSE(strings.children->at(0).textData);
}

// A name set on the note wins even when its ending disagrees with the file type, as "Own.gif" on a
// jpeg shows. Without a name the leaf is called "Image" plus an ending taken from the type, and
// bmp is given the ending png.
TEST(TDRItemNode, PictureLeavesAreNamed)
{
    struct Case {
        std::optional<QString> name;
        BridgedImageFileType type;
        const char* expected;
    };
    for (const Case& c : {Case{QStringLiteral("Own.gif"), BridgedImageFileType::jpeg, "Own.gif"},
                          Case{std::nullopt, BridgedImageFileType::jpeg, "Image.jpg"},
                          Case{std::nullopt, BridgedImageFileType::bmp, "Image.png"},
                          Case{std::nullopt, BridgedImageFileType::tiff, "Image.tif"}}) {
        auto picture = placedNote(Kind::image, 0, QRectF(20, 20, 40, 40));
        picture->setImageFileName(c.name);
        picture->setImageFileType(c.type);
        RealCanvasBoard board({picture});
        // IndexSet(0) holds the single index 0, the picture's id. It is not an empty set.
        const TDRItemNode root = itemNode(*board.canvas, IndexSet(0), false);
        ASSERT_EQ(root.children->size(), 1u);
        EXPECT_EQ(root.children->at(0).imageName, QString::fromLatin1(c.expected));
        EXPECT_TRUE(root.children->at(0).image);
    }
}

TEST(TDRItemNode, TheKeyedFormRoundTripsAndRequiresItsWrappers)
{
    TDRItemNode leaf;
    leaf.string = QStringLiteral("text");
    leaf.textData = AttributedString(QStringLiteral("text"));
    TDRItemNode group;
    // The second child is a bare node, so the round trip also covers a child with no content at
    // all.
    group.children = std::vector<TDRItemNode>{leaf, TDRItemNode()};
    const TDRItemNode read = TDRItemNode::decode(group.encode());
    ASSERT_TRUE(read.children);
    ASSERT_EQ(read.children->size(), 2u);
    EXPECT_EQ(read.children->at(0).string, QStringLiteral("text"));
    EXPECT_EQ(read.children->at(0).textData->string(), QStringLiteral("text"));
    EXPECT_EQ(read.children->at(1).itemType(), TDRItemNode::ItemType::node);
    // Even an empty node writes the keys "image" and "textData", while unset children and strings
    // leave no key. These two are the wrappers a reader may insist on.
    EXPECT_EQ(TDRItemNode().encode().toObject().keys(), QStringList({"image", "textData"}));

    // Removing a wrapper key is an error, even though the leaf has no picture to lose.
    QJsonObject withoutImage = leaf.encode().toObject();
    withoutImage.remove(QStringLiteral("image"));
    EXPECT_THROW(TDRItemNode::decode(withoutImage), DecodingError);
    // Here the key is present but its content gives no picture. Reading then succeeds and leaves
    // the image unset, unlike the missing key above.
    QJsonObject notAPicture = leaf.encode().toObject();
    notAPicture.insert(QStringLiteral("image"), QStringLiteral("bm90IGEgcGljdHVyZQ=="));
    EXPECT_FALSE(TDRItemNode::decode(notAPicture).image);
}

TEST(TDRItemNode, StructuredInfoHasExactlyTheKeysOfEachKind)
{
    auto picture = placedNote(Kind::image, 2, QRectF(200, 100, 40, 40));
    picture->setImageFileName(QStringLiteral("Photo.png"));
    RealCanvasBoard board({placedNote(Kind::shape, 0, QRectF(0, 0, 400, 300)),
                           textAt(1, QRectF(20, 20, 100, 40), QStringLiteral("one")), picture,
                           placedNote(Kind::shape, 3, QRectF(800, 0, 100, 100))});
    const QVariantList info = structuredNoteInfo(*board.canvas, IndexSet::fromRange(0, 3), false);
    // Four notes are chosen but only two entries come back, because the text and the picture on
    // shape 0 appear inside its group alone.
    ASSERT_EQ(info.size(), 2);
    const QVariantMap group = info[0].toMap();
    // QVariantMap returns its keys sorted, so the expected lists are alphabetical, and comparing
    // the whole list also rules out extra keys.
    EXPECT_EQ(QStringList(group.keys()), QStringList({"Children", "Type"}));
    EXPECT_EQ(group.value("Type"), QStringLiteral("group"));
    const QVariantList children = group.value("Children").toList();
    ASSERT_EQ(children.size(), 2);
    const QVariantMap text = children[0].toMap();
    EXPECT_EQ(QStringList(text.keys()), QStringList({"String", "TextData", "Type"}));
    // TextData holds archived bytes, not the text itself, so it has to be unarchived before the
    // string can be compared.
    EXPECT_EQ(KeyedUnarchiver::unarchivedObject<AttributedString>(text.value("TextData").toByteArray())->string(),
              QStringLiteral("one"));
    EXPECT_EQ(QStringList(children[1].toMap().keys()), QStringList({"ImageData", "ImageName", "Type"}));
    EXPECT_TRUE(info[1].toMap().isEmpty()); // a shape with nothing on it
    EXPECT_TRUE(archivedStructuredNoteInfo(info));
    EXPECT_TRUE(structuredNoteInfo(*board.canvas, IndexSet(), false).isEmpty());
}

} // namespace
