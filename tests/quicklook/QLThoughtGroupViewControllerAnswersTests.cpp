// The preview controller's answers to its canvas, and its drawing.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Without settings the document has no UISettings element at all, rather than an empty one. Both
// texts are filled in by a single arg call, so a percent sign in the body is not taken for a
// marker.
std::unique_ptr<QLThoughtGroupViewController> read(const QString& body, const QString& settings = QString())
{
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\">%1%2</TandrelDocument>")
                            .arg(body, settings.isEmpty() ? QString() : QStringLiteral("<UISettings>%1</UISettings>").arg(settings));
    return QLThoughtGroupViewController::initWithData(xml.toUtf8());
}

// The ids 2 and 7 differ from the indexes 1 and 2, so mixing up the two shows at once. The
// connection is listed by both notes, but only note 7 points to the other. The width of 0 and the
// height of 0 are there to bring out the default sizes.
const QString twoConnected = QStringLiteral(
    "<Notes><Note ID=\"2\" Position=\"10,10\" Width=\"100\" FontSize=\"12\"><String>a</String>"
    "<ConnectedNoteIDs>7</ConnectedNoteIDs></Note>"
    "<Note ID=\"7\" Position=\"200,10\" Width=\"0\" FontSize=\"30\"><String>b</String>"
    "<ConnectedNoteIDs>2</ConnectedNoteIDs><PointsToNoteIDs>2</PointsToNoteIDs></Note></Notes>"
    "<BackgroundShapes><Shape ID=\"9\" Position=\"0,200\" Width=\"50\" Height=\"0\"/></BackgroundShapes>"
    "<Labels><Label IDs=\"2,7\">between</Label></Labels>");

} // namespace

TEST(QLPreviewAnswers, LabelsSizeAndColour)
{
    const auto controller = read(twoConnected);
    TDRThoughtGroupView& canvas = controller->thoughtGroupView();
    // Indexes: the shape first, then the notes of ids 2 and 7.
    const std::optional<AttributedString> label = controller->attributedLabelForConnectionFromNoteIndex(canvas, 2, 1);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->string(), QStringLiteral("between"));
    const TextAttributes attributes = label->attributes(0);
    // 12 × 0.6 = 7.2 → 7, below the small interface size, which wins.
    EXPECT_EQ(fontSize(*attributes.font), std::max(7.0, NSFont::smallSystemFontSize));
    // A label too long for its line is cut with an ellipsis at its end.
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, NSLineBreakMode::byTruncatingTail);
    // With no default text colour set, the label's colour is derived from the canvas's background
    // and then made half transparent.
    EXPECT_EQ(*attributes.foregroundColor, contrastingLabelColor(canvas.backgroundColor()).withAlpha(0.5));

    // The set text colour now replaces the derived one, still at half strength. The connection is
    // asked for from index 1 to 2, where the first label was asked for from 2 to 1: the label is
    // found either way.
    const auto withTextColor = read(twoConnected, QStringLiteral("<DefaultTextColor>1 0 0</DefaultTextColor>"));
    const std::optional<AttributedString> red = withTextColor->attributedLabelForConnectionFromNoteIndex(
        withTextColor->thoughtGroupView(), 1, 2);
    ASSERT_TRUE(red);
    EXPECT_EQ(*red->attributes(0).foregroundColor, Color::rgb(1, 0, 0).withAlpha(0.5));

    // This background is not given as three colour numbers like the others in these tests, and the
    // label is expected in black at half strength.
    const auto pattern = read(twoConnected, QStringLiteral(
        "<BackgroundColor>pttnimg{iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAACXBIWXMAAA7EAAAOxAGVKw4bAAAAEElEQVQImWP8zwAFjAwwJgAbFwIBxCyZGwAAAABJRU5ErkJggg==}</BackgroundColor>"));
    const std::optional<AttributedString> black = pattern->attributedLabelForConnectionFromNoteIndex(
        pattern->thoughtGroupView(), 1, 2);
    ASSERT_TRUE(black);
    EXPECT_EQ(*black->attributes(0).foregroundColor, Color::blackColor().withAlpha(0.5));

    // Font sizes 12.5 and 40: 7.5 rounds to 8 (still within the small size's reach).
    const auto larger = read(QStringLiteral(
        "<Notes><Note ID=\"1\" Position=\"0,0\" FontSize=\"40\"><String>a</String></Note>"
        "<Note ID=\"2\" Position=\"0,90\" FontSize=\"12.5\"><String>b</String></Note></Notes>"
        "<Labels><Label IDs=\"1,2\">x</Label></Labels>"));
    // The smaller of the two font sizes counts, whichever note is asked about first: index 0 has
    // size 40, which would give 24. Taking the larger of 8 and the small interface size keeps the
    // expected value right whatever that size is on the platform.
    EXPECT_EQ(fontSize(*larger->attributedLabelForConnectionFromNoteIndex(larger->thoughtGroupView(), 0, 1)->attributes(0).font),
              std::max(8.0, NSFont::smallSystemFontSize));
}

TEST(QLPreviewAnswers, NotesAndOutsideIndexes)
{
    const auto controller = read(twoConnected);
    TDRThoughtGroupView& canvas = controller->thoughtGroupView();
    // The background shape is counted with the notes: one shape and two notes.
    EXPECT_EQ(controller->numberOfNotesInThoughtGroupView(canvas), 3);
    // Arrows are asked one way only.
    EXPECT_EQ(controller->arrowStyleForLineFromNoteAtIndex(canvas, 1, 2), ArrowStyle::none);
    // Note 7 is at index 2 and lists note 2, at index 1, among those it points to, so the arrow
    // exists in this direction only.
    EXPECT_EQ(controller->arrowStyleForLineFromNoteAtIndex(canvas, 2, 1), ArrowStyle::closed);
    // The starting note is valid and has an arrow, but the other index is past the end; the answer
    // is no arrow.
    EXPECT_EQ(controller->arrowStyleForLineFromNoteAtIndex(canvas, 2, 5), ArrowStyle::none);
    // Widths of zero or less are 200; a shape of no height takes the canvas's default.
    EXPECT_EQ(controller->widthOfNoteAtIndex(canvas, 1), 100.0);
    EXPECT_EQ(controller->widthOfNoteAtIndex(canvas, 2), 200.0);
    EXPECT_EQ(controller->heightOfBackgroundShapeAtIndex(canvas, 0), canvas.defaultBackgroundShapeSize().height());
    // The file names the connected note by its id, 7; the canvas is told its index, 2.
    EXPECT_EQ(controller->connectionsForNoteAtIndex(canvas, 1), IndexSet(2));
    // The plain string is empty even though the note has text. The text is handed over only in the
    // attributed string.
    EXPECT_EQ(controller->stringValueForNoteAtIndex(canvas, 1), QString());
    EXPECT_EQ(controller->attributedStringValueForNoteAtIndex(canvas, 1).string(), QStringLiteral("a"));

    // With three entries the valid indexes are 0 to 2, so 3 is the first one past the end. Each
    // question has a neutral answer for such an index: an empty value, zero, false or the default
    // size.
    for (const qint64 outside : {qint64(-1), qint64(3), qint64(100)}) {
        EXPECT_EQ(controller->positionOfNoteAtIndex(canvas, outside), QPointF());
        EXPECT_EQ(controller->attributedStringValueForNoteAtIndex(canvas, outside).string(), QString());
        EXPECT_FALSE(controller->isBackgroundShapeAtIndex(canvas, outside));
        EXPECT_FALSE(controller->isImageNoteAtIndex(canvas, outside));
        // The name is an output argument. It is filled beforehand so that a write to it would be
        // noticed: for an outside index it must be left as it was, not cleared.
        std::optional<QString> name = QStringLiteral("untouched");
        EXPECT_EQ(controller->imageForNoteAtIndex(canvas, outside, &name), std::nullopt);
        EXPECT_EQ(name, QStringLiteral("untouched"));
        // The same 200 that a note with a width of zero gets.
        EXPECT_EQ(controller->widthOfNoteAtIndex(canvas, outside), 200.0);
        EXPECT_EQ(controller->heightOfBackgroundShapeAtIndex(canvas, outside), canvas.defaultBackgroundShapeSize().height());
        EXPECT_EQ(controller->fontSizeOfNoteAtIndex(canvas, outside), 0.0);
        EXPECT_EQ(controller->connectionsForNoteAtIndex(canvas, outside), std::nullopt);
        EXPECT_EQ(controller->textColorForNoteAtIndex(canvas, outside), std::nullopt);
        EXPECT_EQ(controller->borderThicknessForNoteAtIndex(canvas, outside), 0);
        EXPECT_EQ(controller->borderColorForNoteAtIndex(canvas, outside), std::nullopt);
        EXPECT_EQ(controller->fillColorForNoteAtIndex(canvas, outside), std::nullopt);
        EXPECT_EQ(controller->textAlignmentForNoteAtIndex(canvas, outside), NSTextAlignment::natural);
        EXPECT_EQ(controller->textIndentForNoteAtIndex(canvas, outside), 0.0);
        EXPECT_FALSE(controller->fadeNoteAtIndex(canvas, outside));
        EXPECT_FALSE(controller->noteHasShadowAtIndex(canvas, outside));
        // The first index is valid here, so it is the second one that has to be checked against
        // the range.
        EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 1, outside), std::nullopt);
    }
    // Fixed answers under which nothing changes.
    EXPECT_EQ(controller->imageTypeForNoteAtIndex(canvas, 1), BridgedImageFileType(4));
    // The canvas may ask for a new note, but -1 says that none was made; the count at the end of
    // the test confirms it.
    EXPECT_EQ(controller->newNoteAtPosition(canvas, QPointF(1, 1), 100, std::nullopt, -1, false,
                                            TDRThoughtGroupViewConstants::NoteConnectionStyle(0)),
              -1);
    EXPECT_FALSE(controller->shouldEditNoteAtIndex(canvas, 1));
    // The index comes back as it was passed, so the click goes on with the same note.
    EXPECT_EQ(controller->willClickSelectedNoteAtIndex(canvas, 2), 2);
    // The position passed in is returned unchanged, and the new width has no effect on it.
    EXPECT_EQ(controller->setWidth(canvas, 50, 1, QPointF(3, 4), 0, false), QPointF(3, 4));
    EXPECT_EQ(controller->numberOfNotesInThoughtGroupView(canvas), 3);
}

// The preview draws the notes 10 points from the top left edges; the rest is background.
TEST(QLPreviewDrawing, ThePreviewHasItsTenPointMargin)
{
    // One filled shape on a plain background makes every sampled pixel predictable: red inside the
    // shape, blue outside it.
    const auto controller = read(QStringLiteral(
                                     "<BackgroundShapes><Shape ID=\"1\" Position=\"100,50\" Width=\"200\" Height=\"100\">"
                                     "<Appearance><Fill>1 0 0</Fill></Appearance></Shape></BackgroundShapes>"),
                                 QStringLiteral("<BackgroundColor>0 0 1</BackgroundColor>"));
    // The notes' rectangle is the shape with 5 points above it and 7 below.
    ASSERT_EQ(controller->previewSize(), QSizeF(220, 132));
    // The size follows from the shape: 200 wide plus 10 on each side is 220, and 100 high plus 5
    // and 7 plus 10 on each side is 132.
    QImage picture(220, 132, QImage::Format_ARGB32);
    // Green is neither of the two expected colours, so a pixel the preview failed to paint fails
    // whichever check is made on it.
    picture.fill(Qt::green);
    QPainter painter(&picture);
    controller->drawDocumentPreviewInContext(painter);
    painter.end();
    const auto isBlue = [&](int x, int y) { return picture.pixelColor(x, y) == QColor(0, 0, 255); };
    // The background is compared exactly, while the shape's red has some leeway in each channel.
    const auto isRed = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(isBlue(2, 2));
    EXPECT_TRUE(isBlue(5, 60));
    EXPECT_TRUE(isBlue(217, 129));
    // The shape's top is at 10 + 5 = 15 and its bottom at 115. Rows 12 and 118 are therefore
    // inside the margin but in the 5 points above the shape and the 7 below it.
    EXPECT_TRUE(isBlue(110, 12));
    EXPECT_TRUE(isBlue(110, 118));
    EXPECT_TRUE(isRed(110, 60)) << picture.pixelColor(110, 60).name().toStdString();
    // Two points near opposite corners, inside the shape's area from 10,15 to 210,115, show that
    // it is drawn at full size and in the right place.
    EXPECT_TRUE(isRed(20, 20));
    EXPECT_TRUE(isRed(200, 100));
    // The shape's edges lie on the margin.
    EXPECT_TRUE(isBlue(7, 60));
    // Columns 7 and 213 each lie 3 points outside the shape's sides at 10 and 210.
    EXPECT_TRUE(isBlue(213, 60));

    // The thumbnail centres the same board in its 4:3 frame.
    const QSizeF thumbnail = controller->thumbnailSize();
    QImage small(int(thumbnail.width()), int(thumbnail.height()), QImage::Format_ARGB32);
    small.fill(Qt::green);
    QPainter thumbnailPainter(&small);
    controller->drawDocumentThumbnailInContext(thumbnailPainter);
    thumbnailPainter.end();
    EXPECT_EQ(small.pixelColor(2, 2), QColor(0, 0, 255));
    // The centre of the picture falls inside the shape although the shape sits one point above the
    // middle of its rectangle, having 5 points over it and 7 under it.
    EXPECT_TRUE(small.pixelColor(small.width() / 2, small.height() / 2).red() > 200);
}

TEST(QLPreviewDrawing, AnEmptyBoardIsOnlyItsBackground)
{
    const auto controller = read(QString(), QStringLiteral("<BackgroundColor>1 1 0</BackgroundColor>"));
    QImage picture(20, 20, QImage::Format_ARGB32);
    // With green underneath, a pixel that was skipped differs from the yellow background in its
    // red channel.
    picture.fill(Qt::green);
    QPainter painter(&picture);
    controller->drawDocumentPreviewInContext(painter);
    painter.end();
    // All 400 pixels are checked, and the assertion ends the test at the first wrong one instead
    // of reporting each of them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(picture.pixelColor(x, y), QColor(255, 255, 0)) << x << "," << y;
}

// A thumbnail's canvas is never shown, so no note in it has the dashed outline of the note under
// the pointer, not even one at the board's top left corner, where its hover note comes from.
TEST(QLPreviewDrawing, TheThumbnailShowsNoPointerOutline)
{
    // The second note only makes the board larger than the first one, which stays at the top left
    // corner. Neither note has an appearance of its own, so an outline would be the only thing
    // drawn along the first note's edges.
    const auto controller = read(QStringLiteral(
        "<Notes><Note ID=\"1\" Position=\"0,0\" Width=\"200\"><String>in the corner</String></Note>"
        "<Note ID=\"2\" Position=\"300,100\" Width=\"200\"><String>elsewhere</String></Note></Notes>"));
    TDRThoughtGroupView& canvas = controller->thoughtGroupView();
    const QSizeF size = controller->thumbnailSize();
    QImage picture(int(size.width()), int(size.height()), QImage::Format_ARGB32);
    QPainter painter(&picture);
    controller->drawDocumentThumbnailInContext(painter);
    painter.end();

    const QRectF notes = canvas.rectForNotes(canvas.allNoteIndexes());
    // The notes are centred in the thumbnail, with half of the space left over on each side. The
    // picture has the thumbnail's own size, so no scaling comes into it.
    const QPointF origin((size.width() - notes.width()) / 2, (size.height() - notes.height()) / 2);
    // There are no shapes on this board, so index 0 is the note in the corner. The shift takes its
    // rectangle from the canvas's coordinates to the picture's, with the top left of all notes
    // landing on the origin above.
    const QRectF corner = canvas.allNoteRects().at(0).translated(origin - notes.topLeft());
    // The picture's corner stands for the board's colour, so the test doesn't depend on what the
    // default background is.
    const QRgb background = picture.pixel(0, 0);
    // The note has no fill or border: its left and top edges, before its text, are the board's colour.
    for (int y = qFloor(corner.top()) - 1; y <= qCeil(corner.bottom()); ++y)
        for (int x = qFloor(corner.left()) - 1; x < qFloor(corner.left()) + 3; ++x)
            ASSERT_EQ(picture.pixel(x, y), background) << "left edge at " << x << ',' << y;
    // The strip along the top is three rows high, from one pixel above the edge to one below its
    // first row; the one on the left is four columns wide. Both stay narrow so that they end
    // before the text begins.
    for (int x = qFloor(corner.left()); x < qCeil(corner.right()); ++x)
        for (int y = qFloor(corner.top()) - 1; y < qFloor(corner.top()) + 2; ++y)
            ASSERT_EQ(picture.pixel(x, y), background) << "top edge at " << x << ',' << y;
}
