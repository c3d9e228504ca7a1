// A double click on the board: a new note where it happened (joined to the selection, put into a
// line, or handed to a label first), or an edit of the note under it.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/NSRange.h"

#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Style = TDRThoughtGroupViewConstants::NoteConnectionStyle;

// The arguments of one newNoteAtPosition call as they arrived. An absent connectTo means that
// nothing is to be joined, which is not the same as an empty set.
struct NewNoteRequest {
    QPointF position;
    double width = 0;
    std::optional<IndexSet> connectTo;
    qint64 nearest = -1;
    bool replace = false;
    Style type = Style::none;
};

// Records what a double click asks; makes a text note where asked when `creates`, and answers a
// label double click as told. Notes 0 and 1 are joined, with a label between them.
class DoubleClickSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;

    // Returns the index of the made note, or NSNotFound when the source makes none. The request is
    // recorded before that choice, so tests can count requests that led to nothing.
    qint64 newNoteAtPosition(View&, QPointF position, double width, const std::optional<IndexSet>& connectTo,
                             qint64 nearest, bool replace, Style type) override
    {
        requests.push_back({position, width, connectTo, nearest, replace, type});
        if (!creates)
            return qint64(NSNotFound);
        auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("New note")));
        // The request just recorded is already counted, so a first note gets 101 and a second 102;
        // notes made by one source never share an ID.
        note->setUniqueID(100 + qint64(requests.size()));
        note->setPosition(position);
        note->setWidth(width);
        note->setFontSize(12);
        // The list is copied, extended and set back as a whole. Appending at the end leaves the
        // indexes of the existing notes as they were, and makes the new note's index the size less
        // one.
        DataStore::Notes notes = store()->notes().toVector();
        notes.push_back(note);
        store()->setNotes(std::move(notes));
        return qint64(store()->notes().size()) - 1;
    }
    // The answer decides what follows: true ends the double click here, false lets the canvas go
    // on to ask for a new note.
    bool didDoubleClickLabelBetweenNoteAtIndex(View&, qint64 index, qint64 otherIndex) override
    {
        labelRequests.emplace_back(index, otherIndex);
        return handlesLabels;
    }
    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(View&, qint64 from, qint64 to) override
    {
        // The pair is accepted in either order, so the label shows whichever end the canvas asks
        // from. Any other pair has no label.
        if ((from == 0 && to == 1) || (from == 1 && to == 0))
            return AttributedString(QStringLiteral("label"), TextAttributes{.font = pinnedFont(12)});
        return std::nullopt;
    }
    // Allows every note, so whether an editor opens in these tests depends on the canvas's rules
    // alone.
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }

    bool creates = true;
    bool handlesLabels = false;
    std::vector<NewNoteRequest> requests;
    std::vector<std::pair<qint64, qint64>> labelRequests;
};

// 0 and 1: text notes on one row, joined; 2: a background shape below them.
std::shared_ptr<DataStore> doubleClickBoard()
{
    // The two texts take indexes 0 and 1 and the shape is appended as 2, so the first note a test
    // makes is 3. The tests rely on that number.
    std::shared_ptr<DataStore> store =
        storeWithTexts({{QStringLiteral("First"), QPointF(20, 100)}, {QStringLiteral("Second"), QPointF(420, 100)}});
    DataStore::Notes notes = store->notes().toVector();
    notes.push_back(shapeNote(QRectF(20, 400, 300, 150), 3));
    store->setNotes(std::move(notes));
    return store;
}

// A canvas in a shown scroll view with the recording source as both data source and delegate. Each
// test block builds its own, so no selection, editor or recorded request carries over.
struct DoubleClickBoard {
    DoubleClickBoard() : source(std::make_shared<DoubleClickSource>(doubleClickBoard())), shown(canvas, QSize(900, 700))
    {
        source->defaultFont = pinnedFont(12);
        // The connection is entered from both ends, 0 to 1 and 1 to 0.
        source->answers[0].connections = IndexSet{1};
        source->answers[1].connections = IndexSet{0};
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        // Comes after the fonts, the connections and the source are in place, so the layout is
        // built from all of them.
        canvas.reloadData();
        shown.scrollView.show();
    }

    // The second click of a double click at a board point (the canvas is at scale 1).
    void doubleClick(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        const QMouseEvent release(QEvent::MouseButtonRelease, point, point, Qt::LeftButton, Qt::NoButton, modifiers);
        // The index is negative where no note lies, so it is tested before noteType may be asked
        // about it. The handler is called directly, which means no earlier click has changed the
        // selection; a test that needs one sets it.
        const qint64 index = canvas.indexOfNote(point);
        const bool shape = index >= 0 && canvas.noteType(index) == View::NoteType::backgroundShape;
        canvas.doubleClickNote(index, shape, press, point, &release);
    }
    // Somewhere on the line between notes 0 and 1, nearer to 0.
    QPointF onTheLine() const
    {
        // The height is read from the laid-out note, since it depends on the text. Both notes
        // start at y 100, so the line between them crosses this level.
        return QPointF(260, canvas.rectOfNoteAtIndex(0).center().y());
    }
    // A point where the label between notes 0 and 1 shows.
    std::optional<QPointF> onTheLabel() const
    {
        // Searches for the label instead of computing its place: rows one unit apart, points two
        // units apart, from the top left. The first hit is therefore on the label's topmost
        // sampled row. Without any hit the result is empty, so a test can stop instead of clicking
        // somewhere else.
        const QRectF area = canvas.rectOfNoteAtIndex(0).united(canvas.rectOfNoteAtIndex(1));
        for (double y = area.top(); y < area.bottom(); y += 1)
            for (double x = area.left(); x < area.right(); x += 2)
                if (canvas.indexesOfNotesForLabel(QPointF(x, y)).connectedNoteIndexes)
                    return QPointF(x, y);
        return std::nullopt;
    }

    // The order matters: the scroll view's initialiser uses the canvas, so the canvas must be
    // declared before it. Destruction runs the other way, and the scroll view goes first.
    std::shared_ptr<DoubleClickSource> source;
    View canvas;
    InScrollView shown;
};

} // namespace

TEST(ThoughtGroupViewDoubleClick, APlainDoubleClickMakesAnUnconnectedNoteAndOpensItsWholeText)
{
    DoubleClickBoard board;
    // The width is set here so that the 150 in the request can be traced to the canvas's default
    // note width.
    board.canvas.setDefaultNoteWidth(150);
    board.doubleClick(QPointF(600, 300));
    ASSERT_EQ(board.source->requests.size(), 1u);
    const NewNoteRequest& request = board.source->requests.front();
    EXPECT_EQ(request.position, QPointF(600, 300));
    EXPECT_EQ(request.width, 150);
    EXPECT_FALSE(request.connectTo);
    EXPECT_EQ(request.nearest, -1);
    EXPECT_FALSE(request.replace);
    EXPECT_EQ(request.type, Style::none);

    // The board held notes 0 to 2, so the made note is 3, the index the source returned.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{3});
    EXPECT_EQ(board.canvas.rectOfNoteAtIndex(3).topLeft(), QPointF(600, 300)) << "laid out again";
    EXPECT_EQ(board.canvas.editedNoteIndex(), 3);
    // The whole text is selected, so typing at once replaces it.
    EXPECT_EQ(board.canvas.noteEditor()->textCursor().selectedText(), QStringLiteral("New note"));
}

TEST(ThoughtGroupViewDoubleClick, HeldKeysJoinTheNewNoteToTheSelection)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Style type;
    };
    // Ctrl alone gives a plain line and Alt alone an arrow to the new note; together they turn the
    // arrow round. Shift with Ctrl gives arrows both ways, and adding Alt to those two changes
    // nothing, as the last two rows show.
    const Case cases[] = {
        {Qt::ControlModifier, Style::line},
        {Qt::AltModifier, Style::arrowToNewNote},
        {Qt::ControlModifier | Qt::AltModifier, Style::arrowFromNewNote},
        {Qt::ControlModifier | Qt::ShiftModifier, Style::arrowsBothWays},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, Style::arrowsBothWays},
    };
    for (const Case& c : cases) {
        DoubleClickBoard board;
        board.source->creates = false;
        board.canvas.selectNoteIndexes(IndexSet{0, 1});
        // Joining wins over the line under the press.
        board.doubleClick(board.onTheLine(), c.modifiers);
        ASSERT_EQ(board.source->requests.size(), 1u);
        const NewNoteRequest& request = board.source->requests.front();
        // Both selected notes are joined, and the connection under the press is neither replaced
        // nor measured for its nearest end. The extra parentheses keep the comma in the braces
        // from splitting the macro's arguments.
        EXPECT_EQ(request.connectTo, (IndexSet{0, 1}));
        EXPECT_FALSE(request.replace);
        EXPECT_EQ(request.nearest, -1);
        EXPECT_EQ(request.type, c.type) << int(c.modifiers);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 1})) << "nothing made, nothing selected";
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    }
    {
        DoubleClickBoard board;
        board.source->creates = false;
        board.doubleClick(QPointF(600, 300), Qt::ShiftModifier);
        board.doubleClick(QPointF(600, 300), Qt::AltModifier);
        ASSERT_EQ(board.source->requests.size(), 2u);
        for (const NewNoteRequest& request : board.source->requests) {
            EXPECT_FALSE(request.connectTo) << "joining needs a selection";
            EXPECT_EQ(request.type, Style::none);
        }
    }
}

TEST(ThoughtGroupViewDoubleClick, ANoteMadeOnALineTakesThePlaceOfTheConnection)
{
    // Nothing is selected here, so Ctrl has nothing to join and the line under the press decides,
    // just as without a key.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                  Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        DoubleClickBoard board;
        board.source->creates = false;
        // Checks first that the point really hits the line; otherwise a miss would show up below
        // as a wrong request and hide the cause.
        ASSERT_TRUE(board.canvas.indexesOfNotesForConnectingLineClicked(board.onTheLine()).connectedNoteIndexes);
        board.doubleClick(board.onTheLine(), modifiers);
        ASSERT_EQ(board.source->requests.size(), 1u);
        const NewNoteRequest& request = board.source->requests.front();
        EXPECT_EQ(request.connectTo, (IndexSet{0, 1}));
        // The point was chosen nearer to note 0, so that end is reported. Both ends are in
        // connectTo, and replace tells the source that the new note goes between them.
        EXPECT_EQ(request.nearest, 0);
        EXPECT_TRUE(request.replace);
        EXPECT_EQ(request.type, Style::none) << "arrows only when joining";
    }
}

TEST(ThoughtGroupViewDoubleClick, ALabelIsOfferedToTheDataSourceFirst)
{
    DoubleClickBoard board;
    const std::optional<QPointF> label = board.onTheLabel();
    ASSERT_TRUE(label);
    board.source->handlesLabels = true;
    board.doubleClick(*label);
    // The label is reported once, with the lower index first.
    EXPECT_EQ(board.source->labelRequests, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));
    EXPECT_TRUE(board.source->requests.empty()) << "handled: nothing more";

    board.source->handlesLabels = false;
    board.source->creates = false;
    board.doubleClick(*label);
    // The source is asked again on the second double click, making two label requests, and only
    // its refusal leads to the single note request.
    EXPECT_EQ(board.source->labelRequests.size(), 2u);
    ASSERT_EQ(board.source->requests.size(), 1u) << "refused: a note is made there";
    EXPECT_EQ(board.source->requests.front().position, *label);
}

TEST(ThoughtGroupViewDoubleClick, ShapesTakeNewNotesAndNotesOpenForEditing)
{
    {
        DoubleClickBoard board;
        // The point lies inside the shape, which covers x 20 to 320 and y 400 to 550. The shape is
        // note 2, so the note made on it opens as 3.
        board.doubleClick(QPointF(100, 450));
        ASSERT_EQ(board.source->requests.size(), 1u) << "a note made on the shape";
        EXPECT_EQ(board.canvas.editedNoteIndex(), 3);
    }
    {
        DoubleClickBoard board;
        const QPointF onFirst = board.canvas.rectOfNoteAtIndex(0).center();
        board.doubleClick(onFirst);
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1) << "an unselected note is not opened";
        // The same point is used both times, so the selection is the only difference between the
        // double click that opens nothing and the one that opens note 0.
        board.canvas.selectNoteIndexes(IndexSet{0});
        board.doubleClick(onFirst);
        EXPECT_TRUE(board.source->requests.empty());
        EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
        // An existing note opens with nothing selected, unlike a new one, whose whole text is
        // selected.
        EXPECT_TRUE(board.canvas.noteEditor()->textCursor().selectedText().isEmpty())
            << "the caret at the double click";
    }
}

TEST(ThoughtGroupViewDoubleClick, NothingOnALockedBoardWhileQuickZoomingOrWhenNothingIsMade)
{
    {
        DoubleClickBoard board;
        board.canvas.setIsEditable(false);
        // Note 0 is selected so that the double click on it would open an editor on an unlocked
        // board. Unselected, it would stay closed anyway and the check would prove nothing.
        board.canvas.selectNoteIndexes(IndexSet{0});
        board.doubleClick(QPointF(600, 300));
        board.doubleClick(board.canvas.rectOfNoteAtIndex(0).center());
        EXPECT_TRUE(board.source->requests.empty());
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    }
    {
        DoubleClickBoard board;
        board.canvas.setIsQuickZooming(true);
        board.canvas.selectNoteIndexes(IndexSet{0});
        board.doubleClick(QPointF(600, 300));
        board.doubleClick(board.canvas.rectOfNoteAtIndex(0).center());
        EXPECT_TRUE(board.source->requests.empty());
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    }
    {
        DoubleClickBoard board;
        board.source->creates = false;
        board.canvas.selectNoteIndexes(IndexSet{1});
        board.doubleClick(QPointF(600, 300));
        // The request did go out, but the source answered NSNotFound, so the canvas keeps the
        // earlier selection and opens no editor.
        EXPECT_EQ(board.source->requests.size(), 1u);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    }
}

namespace {

// Stands in for the mouse-down's dispatch: the double click event goes to the canvas's handler.
class DoubleClickDispatch : public QObject {
public:
    // Only a reference to the canvas is kept, so the canvas must outlive this object. Qt drops an
    // event filter by itself when the filter is destroyed.
    explicit DoubleClickDispatch(View& canvas) : m_canvas(canvas) { canvas.installEventFilter(this); }

protected:
    // Events other than the double click return false and reach the canvas as usual. The double
    // click returns true, so the canvas's own event handling never sees it and the note is
    // requested just once.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const qint64 index = m_canvas.indexOfNote(mouse->position());
        const bool shape = index >= 0 && m_canvas.noteType(index) == View::NoteType::backgroundShape;
        // One event serves as both press and release, because a double click arrives as a single
        // event here.
        m_canvas.doubleClickNote(index, shape, *mouse, mouse->position(), mouse);
        return true;
    }

private:
    View& m_canvas;
};

} // namespace

TEST(ThoughtGroupViewDoubleClick, ADoubleClickOnTheShownBoardMakesANote)
{
    DoubleClickBoard board;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board.shown.scrollView));
    // Declared after the board, so it is destroyed before the canvas it refers to.
    DoubleClickDispatch dispatch(board.canvas);
    QTest::mouseDClick(&board.canvas, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    ASSERT_EQ(board.source->requests.size(), 1u);
    EXPECT_EQ(board.source->requests.front().position, QPointF(600, 300));
    EXPECT_EQ(board.canvas.editedNoteIndex(), 3);
}
