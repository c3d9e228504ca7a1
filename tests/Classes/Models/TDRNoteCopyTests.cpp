// The note's copy and its debug text.
#include "Classes/Models/TDRNote.h"

#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

Image pictureOf(QColor color)
{
    QImage bitmap(4, 3, QImage::Format_ARGB32);
    bitmap.fill(color);
    return Image(bitmap);
}

const std::vector<TDRNote::AttributeRun> boldStart = {{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 4}}};

} // namespace

TEST(TDRNoteCopy, CarriesTheIdAndEveryStoredValue)
{
    TDRNote note;
    note.setUniqueID(12);
    note.setItemType(TDRNote::NoteType::shape);
    note.setString(QStringLiteral("Plan it"));
    note.setIndentLevel(3);
    note.setImageFileType(BridgedImageFileType::bmp);
    note.setImageFileName(QStringLiteral("x/y.bmp"));
    note.setFontSize(9.5);
    note.setTextColor(Color::rgb(0.1, 0.2, 0.3));
    note.setPosition(QPointF(-4, 8.25));
    note.setWidth(77);
    note.setShapeHeight(66);
    note.setConnectedNoteIDs(IndexSet{4, 5});
    note.setPointsToNoteIDs(IndexSet{5});
    note.setIsStickyShape(true);
    note.setBorderThickness(6);
    note.setBorderType(NoteBorderStyle::square);
    note.setBorderColor(Color::gray(0.3));
    note.setFillColor(Color::deviceRGB(0, 1, 0, 0.5));
    note.setAlignment(NSTextAlignment(11)); // stored unchecked, copied unchecked
    note.setIsFaded(true);
    note.setHasShadow(true);
    note.setAttributesInfo(boldStart);
    note.currentAttributedString(); // fills the text cache

    const std::shared_ptr<TDRNote> copy = note.copy();
    EXPECT_NE(copy.get(), &note);
    EXPECT_TRUE(*copy == note);
    EXPECT_EQ(copy->uniqueID(), 12);
    EXPECT_EQ(copy->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(copy->string(), QStringLiteral("Plan it"));
    EXPECT_EQ(copy->indentLevel(), 3);
    EXPECT_EQ(copy->imageFileType(), BridgedImageFileType::bmp);
    EXPECT_EQ(copy->imageFileName(), QStringLiteral("x/y.bmp"));
    EXPECT_EQ(copy->fontSize(), 9.5);
    EXPECT_EQ(copy->textColor(), note.textColor());
    EXPECT_EQ(copy->position(), QPointF(-4, 8.25));
    EXPECT_EQ(copy->width(), 77.0);
    EXPECT_EQ(copy->shapeHeight(), 66.0);
    EXPECT_EQ(copy->connectedNoteIDs(), (IndexSet{4, 5}));
    EXPECT_EQ(copy->pointsToNoteIDs(), IndexSet(5));
    EXPECT_TRUE(copy->isStickyShape());
    EXPECT_EQ(copy->borderThickness(), 6);
    EXPECT_EQ(copy->borderType(), NoteBorderStyle::square);
    EXPECT_EQ(copy->borderColor(), note.borderColor());
    EXPECT_EQ(copy->fillColor(), note.fillColor());
    EXPECT_EQ(int(copy->alignment()), 11);
    EXPECT_TRUE(copy->isFaded());
    EXPECT_TRUE(copy->hasShadow());
    EXPECT_EQ(copy->attributesInfo(), boldStart);
    EXPECT_TRUE(copy->tdrDebugDescription().contains(QStringLiteral("cachedAttributedStringInfo:       nil\n")));
    EXPECT_FALSE(note.tdrDebugDescription().contains(QStringLiteral("cachedAttributedStringInfo:       nil\n")));
}

TEST(TDRNoteCopy, AnImageNoteSharesItsPictureButNotItsSVGElement)
{
    const Image picture = pictureOf(Qt::yellow);
    TDRNote note;
    note.setImage(picture);
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("PHN2Zy8+")});

    const std::shared_ptr<TDRNote> copy = note.copy();
    ASSERT_TRUE(copy->image());
    EXPECT_EQ(copy->image()->bitmap().cacheKey(), picture.bitmap().cacheKey());
    EXPECT_FALSE(copy->string());
    EXPECT_FALSE(copy->xmlIncompatibleSVGElement());
    EXPECT_TRUE(*copy == note);
}

TEST(TDRNoteCopy, ChangingTheCopyLeavesTheSource)
{
    TDRNote note(QStringLiteral("text"));
    note.setConnectedNoteIDs(IndexSet{1});
    note.setAttributesInfo(boldStart);
    const std::shared_ptr<TDRNote> copy = note.copy();
    copy->setConnectedNoteIDs(IndexSet{1, 2});
    copy->setAttributesInfo(std::vector<TDRNote::AttributeRun>());
    EXPECT_EQ(note.connectedNoteIDs(), IndexSet(1));
    EXPECT_EQ(note.attributesInfo(), boldStart);
}

TEST(TDRNoteCopy, ArrowsOutsideTheConnectionsAreDroppedWithTheMessage)
{
    TDRNote note(QStringLiteral("n"));
    note.setConnectedNoteIDs(IndexSet{3});
    note.setPointsToNoteIDs(IndexSet{3});
    note.setConnectedNoteIDs(IndexSet()); // no rule: the arrow stays on the source
    std::shared_ptr<TDRNote> copy;
    const QStringList lines = tdrtest::captureLogLines([&] { copy = note.copy(); });
    EXPECT_EQ(note.pointsToNoteIDs(), IndexSet(3));
    EXPECT_TRUE(copy->pointsToNoteIDs().isEmpty());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Error: Note Optional(\"n\") claims to point to notes 3 but is not connected to at least one"));
}

TEST(TDRNoteDebugDescription, ListsEveryFieldInItsColumn)
{
    TDRNote note(QStringLiteral("Plan"));
    note.setUniqueID(7);
    note.setItemType(TDRNote::NoteType::shape);
    note.setIndentLevel(1);
    note.setImageFileName(QStringLiteral("a/b.png"));
    note.setImageFileType(BridgedImageFileType::png);
    note.setFontSize(14);
    note.setTextColor(Color::rgb(1, 0, 0));
    note.setPosition(QPointF(20.5, -3));
    note.setConnectedNoteIDs(IndexSet{3, 7});
    note.setPointsToNoteIDs(IndexSet{7});
    note.setIsStickyShape(true);
    note.setBorderThickness(2);
    note.setBorderType(NoteBorderStyle::jagged);
    note.setFillColor(Color::gray(0.5));
    note.setAlignment(NSTextAlignment::center);
    note.setHasShadow(true);
    note.setAttributesInfo(boldStart);

    const QString expected = QStringLiteral(
        "\n"
        "---\n"
        "# tdrDebugDescription\n"
        "\n"
        "uniqueID:                         7\n"
        "itemType:                         shape\n"
        "indentLevel:                      1\n"
        "\n"
        "image != nil:                     false\n"
        "xmlIncompatibleSVGElement != nil: false\n"
        "imageFileName:                    Optional(\"a/b.png\")\n"
        "\n"
        "fontSize:                         14.0\n"
        "textColor:                        Optional(RGB 1.0 0.0 0.0 1.0)\n"
        "position:                         (20.5, -3.0)\n"
        "width:                            200.0\n"
        "shapeHeight:                      150.0\n"
        "\n"
        "connectedNoteIDs:                 3, 7, \n"
        "pointsToNoteIDs:                  7, \n"
        "\n"
        "isStickyShape:                    true\n"
        "borderThickness:                  2\n"
        "borderType:                       jagged\n"
        "borderColor:                      nil\n"
        "fillColor:                        Optional(Gray 0.5 1.0)\n"
        "alignment:                        center\n"
        "isFaded:                          false\n"
        "hasShadow:                        true\n"
        "attributesInfo:                   Optional([AttributeRun(styles: [Bold], link: nil, range: Optional({0, 4}))])\n"
        "cachedAttributedStringInfo:       nil\n"
        "string:                           Optional(\"Plan\")\n"
        "\n"
        "imageFileType: png--\n");
    EXPECT_EQ(note.tdrDebugDescription(), expected);
}

TEST(TDRNoteDebugDescription, AnImageNoteWithoutConnections)
{
    TDRNote note;
    note.setImage(pictureOf(Qt::black));
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("AA==")});
    const QStringList lines = note.tdrDebugDescription().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 35); // 34 lines and the empty rest after the last line break
    EXPECT_EQ(lines[8], QStringLiteral("image != nil:                     true"));
    EXPECT_EQ(lines[9], QStringLiteral("xmlIncompatibleSVGElement != nil: true"));
    EXPECT_EQ(lines[10], QStringLiteral("imageFileName:                    nil"));
    EXPECT_EQ(lines[18], QString(QStringLiteral("connectedNoteIDs:")).leftJustified(34));
    EXPECT_EQ(lines[31], QStringLiteral("string:                           nil"));
    EXPECT_EQ(lines[33], QStringLiteral("imageFileType: jpeg--"));
    EXPECT_EQ(lines[34], QString());
}
