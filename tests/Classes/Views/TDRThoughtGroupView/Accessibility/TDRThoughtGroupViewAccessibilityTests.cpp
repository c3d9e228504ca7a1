// What assistive software reads of the canvas and its notes, read through Qt's accessibility
// interfaces as a screen reader's bridge reads them.
#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRAccessibilityElement.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRThoughtGroupViewAccessible.h"
#include "Platform/IndexSet.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Kind = FakeNote::Kind;

// Speaks each note's text and names image notes by a file name of the test's choosing.
class SpeakingSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;
    // Keyed by note index. An image note without an entry answers with no name, which makes its
    // label fall back to "image".
    std::map<qint64, QString> fileNames;
    QString accessibilityStringForNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->text : QString(); }
    std::optional<QString> filenameForImageNoteAt(View&, qint64 index) override
    {
        const auto found = fileNames.find(index);
        return found == fileNames.end() ? std::nullopt : std::optional<QString>(found->second);
    }
};

// One object serves as both data source and delegate, and both are set before the layout. The
// caller gets it back so that it can change notes and names later; such changes show after another
// reload and layout.
std::shared_ptr<SpeakingSource> installSpeaking(View& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<SpeakingSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    layOut(canvas, *source);
    return source;
}

// Gives null when Qt has no interface for the canvas or has one of another class. Qt's
// accessibility cache owns the result, so callers must not delete it.
TDRThoughtGroupViewAccessible* canvasInterface(View& canvas)
{
    return dynamic_cast<TDRThoughtGroupViewAccessible*>(QAccessible::queryAccessibleInterface(&canvas));
}

// Twelve notes: 0 a shape holding notes 1 to 3, 4 a picture, the rest plain notes far away.
std::vector<FakeNote> twelveNotes()
{
    // The shape spans 500 by 300, and the lowest of its three notes ends at y 240, so all three
    // lie wholly inside. The picture starts at x 600, outside it.
    std::vector<FakeNote> notes = {
        FakeNote{.kind = Kind::shape, .rect = QRectF(0, 0, 500, 300)},
        FakeNote{.rect = QRectF(10, 10, 100, 40), .text = QStringLiteral("Buy milk")},
        FakeNote{.rect = QRectF(10, 100, 100, 40), .text = QStringLiteral("Call")},
        FakeNote{.rect = QRectF(10, 200, 100, 40), .text = QStringLiteral("Write")},
        FakeNote{.kind = Kind::image, .rect = QRectF(600, 10, 100, 100)},
    };
    // These notes stand at y 500 to 1100, clear of both the shape and the picture, so they cannot
    // alter the enclosed count.
    for (int index = 5; index < 12; ++index)
        notes.push_back(FakeNote{.rect = QRectF(600, 100.0 * index, 100, 40), .text = QStringLiteral("n")});
    return notes;
}

TEST(ThoughtGroupViewAccessibility, AnEmptyBoard)
{
    View canvas;
    install(canvas, {});
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_NE(canvasInterface(canvas), nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("empty notes view"));
    // The identifier travels in Qt's UserText slot, while the spoken title travels in Name.
    EXPECT_EQ(face->text(QAccessible::UserText), QStringLiteral("thoughtGroup"));
    EXPECT_EQ(canvas.accessibilityIdentifier(), QStringLiteral("thoughtGroup"));
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_TRUE(canvasInterface(canvas)->selectedChildren().isEmpty());

    View bare; // no data source at all
    EXPECT_EQ(bare.accessibilityTitle(), QStringLiteral("empty notes view"));
}

TEST(ThoughtGroupViewAccessibility, TitlesLabelsAndIdentifiersOfTheNotes)
{
    View canvas;
    auto source = installSpeaking(canvas, twelveNotes());
    source->fileNames[4] = QStringLiteral("photo.png");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&canvas);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("notes view"));
    ASSERT_EQ(face->childCount(), 12);

    // The child is fetched afresh on each call. A layout drops the elements, so one kept from an
    // earlier call could not be used after the reloads below.
    const auto title = [&](int index) { return face->child(index)->text(QAccessible::Name); };
    const auto label = [&](int index) { return face->child(index)->text(QAccessible::Description); };
    EXPECT_EQ(title(1), QStringLiteral("Buy milk (2 of 12)"));
    EXPECT_EQ(label(1), QString());
    // The position is the index plus one, so note 0 reads as 1 of 12. The enclosed count is 3,
    // without the shape itself.
    EXPECT_EQ(title(0), QStringLiteral("Background shape (enclosing 3) (1 of 12)"));
    EXPECT_EQ(label(0), QString());
    // A picture's title holds just its position. The file name goes into the description, which
    // stays empty for text notes and shapes.
    EXPECT_EQ(title(4), QStringLiteral("(5 of 12)"));
    EXPECT_EQ(label(4), QStringLiteral("photo.png (5 of 12)"));
    EXPECT_EQ(face->child(0)->text(QAccessible::UserText), QStringLiteral("0"));
    EXPECT_EQ(face->child(11)->text(QAccessible::UserText), QStringLiteral("11"));

    // A background shape has the same role as a text note; of the kinds tested, the picture alone
    // is a graphic.
    EXPECT_EQ(face->child(0)->role(), QAccessible::EditableText);
    EXPECT_EQ(face->child(1)->role(), QAccessible::EditableText);
    EXPECT_EQ(face->child(4)->role(), QAccessible::Graphic);
    EXPECT_EQ(face->child(4)->parent(), face);
    EXPECT_EQ(face->indexOfChild(face->child(4)), 4);

    // Borders and missing answers: each change lays the board out again, so the list is made anew.
    const struct {
        qint64 index;
        NoteBorderStyle style;
        QString text;
        QString title;
        QString label;
    } cases[] = {
        {1, NoteBorderStyle::cloud, QStringLiteral("Buy milk"), QStringLiteral("Cloud note: Buy milk (2 of 12)"), {}},
        {1, NoteBorderStyle::square, QString(), QStringLiteral("Square note: empty note (2 of 12)"), {}},
        {1, NoteBorderStyle::jagged, QStringLiteral("x"), QStringLiteral("Jagged note: x (2 of 12)"), {}},
        {4, NoteBorderStyle::rounded, QString(), QStringLiteral("(5 of 12)"), QStringLiteral("image (5 of 12)")},
    };
    // With the names gone, the last case has to show the fallback label "image (5 of 12)".
    source->fileNames.clear();
    // The first three cases write over the same note in turn, so each sets both style and text and
    // takes nothing from the case before. An empty text is spoken as "empty note" after the
    // border's name.
    for (const auto& c : cases) {
        source->notes[size_t(c.index)].style = c.style;
        source->notes[size_t(c.index)].text = c.text;
        canvas.reloadData();
        layOut(canvas, *source);
        EXPECT_EQ(title(int(c.index)), c.title);
        EXPECT_EQ(label(int(c.index)), c.label);
    }

    // A jagged shape with nothing wholly inside it (it counts itself).
    source->notes[0].style = NoteBorderStyle::jagged;
    // The shape shrinks to 5 by 5 while the nearest note starts at (10, 10), so nothing is
    // enclosed any more.
    source->notes[0].rect = QRectF(0, 0, 5, 5);
    canvas.reloadData();
    layOut(canvas, *source);
    EXPECT_EQ(title(0), QStringLiteral("Jagged background shape (enclosing 0) (1 of 12)"));

    // Without a data source a text note has only its index description.
    canvas.setDataSource(nullptr);
    layOut(canvas, *source);
    // The spoken text comes from the data source but the position does not, so losing the source
    // takes away the words and leaves the count of 12.
    EXPECT_EQ(title(2), QStringLiteral("(3 of 12)"));
}

TEST(ThoughtGroupViewAccessibility, TheListIsMadeOnRequestAndDroppedByEveryLayout)
{
    View canvas;
    auto source = installSpeaking(canvas, twelveNotes());
    source->notes.push_back(FakeNote{.rect = QRectF(900, 0, 10, 10)});
    layOut(canvas, *source);
    // The range includes both ends: notes 2, 3 and 4, which is why three selected children are
    // expected below.
    canvas.setSelectedNoteIndexes(IndexSet::fromRange(2, 4));

    // No value means the list has not been made yet, which is different from a list made for a
    // board without notes.
    EXPECT_EQ(canvas.accessibilityElements(), std::nullopt);
    EXPECT_TRUE(canvas.accessibilitySelectedChildren().empty()) << "nothing is made for the selection";
    EXPECT_EQ(canvas.accessibilityElements(), std::nullopt);

    // This request builds the list. The name "elements" is not used after reloadData below,
    // because that call drops the list.
    const View::AccessibilityElements& elements = canvas.accessibilityChildren();
    ASSERT_EQ(elements.size(), 13u);
    // Thirteen notes bring in a two-digit identifier, which is the index itself, counted from 0
    // unlike the spoken position.
    EXPECT_EQ(elements[12]->accessibilityIdentifier(), QStringLiteral("12"));
    for (size_t index = 0; index < elements.size(); ++index)
        EXPECT_EQ(elements[index]->noteIndex(), qint64(index));
    const View::AccessibilityElements selected = canvas.accessibilitySelectedChildren();
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0]->noteIndex(), 2);
    EXPECT_TRUE(selected[0]->state().selected);
    EXPECT_FALSE(elements[1]->state().selected);
    EXPECT_EQ(canvasInterface(canvas)->selectedChildren().size(), 3);

    canvas.reloadData();
    EXPECT_EQ(canvas.accessibilityElements(), std::nullopt);
    EXPECT_TRUE(canvas.accessibilitySelectedChildren().empty());

    // The next request builds from the rectangles of the new layout.
    canvas.setAllNoteRects({QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10)});
    EXPECT_EQ(canvas.accessibilityChildren().size(), 2u);
    // The total follows the two rectangles just set, although the source still holds thirteen
    // notes; the words still come from the source's note 1.
    EXPECT_EQ(canvas.accessibilityChildren()[1]->accessibilityTitle(), QStringLiteral("Buy milk (2 of 2)"));
}

TEST(ThoughtGroupViewAccessibility, FramesAreInScreenCoordinatesAndEmptyWithoutALaidOutFrame)
{
    View canvas(QRectF(0, 0, 600, 400));
    // Moves the canvas off the screen's origin so that screen and canvas coordinates differ. With
    // its corner at (30, 40), a note at (10, 20) lies at (40, 60) on the screen.
    canvas.move(30, 40);
    auto source = installSpeaking(canvas, {FakeNote{.rect = QRectF(10, 20, 100, 40)},
                                           FakeNote{.rect = QRectF(200, 20, 50, 50)}});
    // The list is held across the change of rectangles below. Setting rectangles directly keeps
    // it, whereas reloadData would drop it.
    const auto& elements = canvas.accessibilityChildren();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->rect(), QRect(canvas.mapToGlobal(QPoint(10, 20)), QSize(100, 40)));
    // The same frame in the canvas's own coordinates, which do not depend on where the window
    // stands.
    EXPECT_EQ(elements[0]->frameInParentSpace(), QRectF(10, 20, 100, 40));

    // The cache lost a frame while the list stayed: the element answers nothing, never a crash.
    canvas.setAllNoteRects({QRectF(10, 20, 100, 40)});
    EXPECT_TRUE(elements[1]->rect().isEmpty());
    // Index 1 no longer has a rectangle, so the frame is empty, yet the title still counts the two
    // elements of the list and not the one rectangle left.
    EXPECT_EQ(elements[1]->accessibilityTitle(), QStringLiteral("empty note (2 of 2)"));
    EXPECT_FALSE(elements[1]->isSelected());
}

} // namespace
