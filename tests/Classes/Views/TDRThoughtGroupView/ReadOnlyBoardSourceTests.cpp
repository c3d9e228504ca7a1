/*
 * Checks that a source built over a note store answers the canvas from the stored notes, gives
 * neutral answers for indexes outside them and leaves the store as it was when commands arrive.
 * The first test changes notes, hands them back to the store, and only then connects the source to
 * a canvas as data source and delegate. The second asks the source directly and passes the canvas
 * merely as an argument.
 */
#include "support/board/ReadOnlyBoardSource.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Extensions/ArrowHeads.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/NSTextAlignment.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

TEST(ReadOnlyBoardSource, AnswersFromTheNotesAndOutsideThemNeutrally)
{
    auto store = storeWithNotes(3);
    TDRNote& shape = *store->notes()[2];
    shape.setItemType(TDRNote::NoteType::shape);
    // A stored height of 0 means none of its own, so the source answers with the canvas's default
    // shape height. The width of 0 below likewise comes back as 200.
    shape.setShapeHeight(0);
    TDRNote& first = *store->notes()[0];
    first.setWidth(0);
    first.setIsFaded(true);
    // Connections are stored by note ID but answered by index: ID 2 is the note at index 1.
    first.setConnectedNoteIDs(IndexSet{2});
    first.setPointsToNoteIDs(IndexSet{2});
    store->setNotes(store->notes().toVector()); // connections made symmetric

    TDRThoughtGroupView canvas;
    auto source = std::make_shared<ReadOnlyBoardSource>(store);
    canvas.setDataSource(source);
    canvas.setDelegate(source);

    EXPECT_EQ(canvas.numberOfNotes(), 3);
    EXPECT_EQ(source->positionOfNoteAtIndex(canvas, 1), QPointF(270, 20));
    EXPECT_EQ(source->positionOfNoteAtIndex(canvas, 9), QPointF());
    EXPECT_EQ(source->stringValueForNoteAtIndex(canvas, 1), "Note 1");
    EXPECT_EQ(source->attributedStringValueForNoteAtIndex(canvas, 1).string(), "Note 1");
    EXPECT_TRUE(source->attributedStringValueForNoteAtIndex(canvas, -1).isEmpty());
    EXPECT_EQ(source->widthOfNoteAtIndex(canvas, 0), 200.0);
    EXPECT_TRUE(source->isBackgroundShapeAtIndex(canvas, 2));
    EXPECT_FALSE(source->isBackgroundShapeAtIndex(canvas, 1));
    EXPECT_EQ(source->heightOfBackgroundShapeAtIndex(canvas, 2), canvas.defaultBackgroundShapeSize().height());
    EXPECT_EQ(source->connectionsForNoteAtIndex(canvas, 0), IndexSet{1});
    // An index outside the notes gives no value, which differs from an empty set of connections.
    EXPECT_EQ(source->connectionsForNoteAtIndex(canvas, 5), std::nullopt);
    EXPECT_EQ(source->arrowStyleForLineFromNoteAtIndex(canvas, 0, 1), ArrowStyle::closed);
    // The connection runs both ways, but only the first note points, so the line has an arrow head
    // in one direction only.
    EXPECT_EQ(source->arrowStyleForLineFromNoteAtIndex(canvas, 1, 0), ArrowStyle::none);
    EXPECT_TRUE(source->fadeNoteAtIndex(canvas, 0));
    EXPECT_EQ(source->textAlignmentForNoteAtIndex(canvas, 7), NSTextAlignment::natural);

    // Commands change nothing.
    source->setStringValue(canvas, QStringLiteral("changed"), 1);
    source->removeNotesAtIndexes(canvas, IndexSet{0, 1});
    EXPECT_EQ(store->notes().size(), 3u);
    EXPECT_EQ(source->stringValueForNoteAtIndex(canvas, 1), "Note 1");
    // The -1 stands where a new note's index would be and tells the caller that none was made.
    EXPECT_EQ(source->newNoteAtPosition(canvas, QPointF(), 100, std::nullopt, -1, false,
                                        TDRThoughtGroupViewConstants::NoteConnectionStyle::none),
              -1);
    EXPECT_FALSE(source->shouldEditNoteAtIndex(canvas, 1));
}

TEST(ReadOnlyBoardSource, ImageNotesGiveTheirPictureAndFileName)
{
    auto store = storeWithNotes(1);
    TDRNote& note = *store->notes()[0];
    // The pixels are never filled in, so only the picture's size may be checked.
    note.setImage(Image(QImage(3, 3, QImage::Format_ARGB32)));
    note.setImageFileName(QStringLiteral("cat.png"));
    TDRThoughtGroupView canvas;
    ReadOnlyBoardSource source(store);
    EXPECT_TRUE(source.isImageNoteAtIndex(canvas, 0));
    EXPECT_EQ(source.filenameForImageNoteAt(canvas, 0), "cat.png");
    EXPECT_EQ(source.filenameForImageNoteAt(canvas, 1), std::nullopt);
    EXPECT_EQ(source.imageForNoteAtIndex(canvas, 0, nullptr)->size(), QSizeF(3, 3));
}

} // namespace
