// A new note at a double click: where it lands for each alignment preference, how it is joined to
// other notes for each connection style, how it takes the place of a line with its arrows and its
// label, and that one undo takes all of it away.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Style = TDRThoughtGroupViewConstants::NoteConnectionStyle;

// Stores the new-note alignment while it lives.
class ScopedAlignment {
public:
    explicit ScopedAlignment(qint64 alignment)
    {
        setValueForTDRKey(TDRPref::defaults(), QVariant(alignment), TDRPref::DefaultKey::defaultNoteAlignment);
    }
    ~ScopedAlignment()
    {
        setValueForTDRKey(TDRPref::defaults(), std::nullopt, TDRPref::DefaultKey::defaultNoteAlignment);
    }
    ScopedAlignment(const ScopedAlignment&) = delete;
    ScopedAlignment& operator=(const ScopedAlignment&) = delete;
};

// A board of notes A (id 10) and B (id 11), optionally joined by a line from A to B with a label.
struct TwoNotes {
    TwoNotes(bool joined, bool aPointsToB, bool bPointsToA, const QString& labelText)
        : board(textNotesWithIDs({10, 11}))
    {
        if (joined) {
            a()->setConnectedNoteIDs(IndexSet(11));
            b()->setConnectedNoteIDs(IndexSet(10));
            if (aPointsToB)
                a()->setPointsToNoteIDs(IndexSet(11));
            if (bPointsToA)
                b()->setPointsToNoteIDs(IndexSet(10));
        }
        if (!labelText.isNull())
            board.store().setLabels({Label(labelText, IndexSet{10, 11})});
    }
    std::shared_ptr<TDRNote> a() const { return board.store().noteAt(0); }
    std::shared_ptr<TDRNote> b() const { return board.store().noteAt(1); }
    std::shared_ptr<TDRNote> added() const { return board.store().noteAt(2); }

    qint64 doubleClick(const std::optional<IndexSet>& connect, qint64 nearest, bool replace, Style style)
    {
        return board.coordinator->newNoteAtPosition(asking, QPointF(300, 200), 200, connect, nearest, replace, style);
    }

    CoordinatedBoard board;
    TDRThoughtGroupView asking;
};

} // namespace

TEST(TDRCoordinatorDoubleClickNote, TheNoteLandsByTheAlignmentOfNewNotes)
{
    struct Case {
        std::optional<qint64> alignment; // none: nothing stored
        double width;
        QPointF origin;
    };
    for (const Case& c : {Case{std::nullopt, 200, QPointF(296, 194)},
                          Case{qint64(NSTextAlignment::left), 200, QPointF(296, 194)},
                          Case{qint64(NSTextAlignment::center), 200, QPointF(200, 194)},
                          Case{qint64(NSTextAlignment::right), 200, QPointF(104, 194)},
                          Case{qint64(NSTextAlignment::center), 201, QPointF(199, 194)}, // 100.5 rounds to 101
                          Case{qint64(NSTextAlignment::justified), 200, QPointF(296, 194)},
                          Case{qint64(NSTextAlignment::natural), 200, QPointF(296, 194)},
                          Case{qint64(17), 200, QPointF(296, 194)}}) {
        SCOPED_TRACE(c.alignment.value_or(-1));
        std::optional<ScopedAlignment> alignment;
        if (c.alignment)
            alignment.emplace(*c.alignment);
        CoordinatedBoard board(textNotesWithIDs({10}));
        TDRThoughtGroupView asking;
        const qint64 index =
            board.coordinator->newNoteAtPosition(asking, QPointF(300, 200), c.width, std::nullopt, -1, false, Style::none);
        EXPECT_EQ(index, 1);
        ASSERT_EQ(board.store().notes().size(), 2u);
        const std::shared_ptr<TDRNote> note = board.store().noteAt(1);
        EXPECT_EQ(note->position(), c.origin);
        EXPECT_EQ(note->width(), c.width);
        EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
        EXPECT_FALSE(note->image().has_value());
    }
}

TEST(TDRCoordinatorDoubleClickNote, ALoneNoteIsJustAdded)
{
    for (const std::optional<IndexSet>& none : {std::optional<IndexSet>(), std::optional<IndexSet>(IndexSet())}) {
        TwoNotes two(true, true, false, QStringLiteral("label"));
        const int reloads = two.board.canvas->reloadCount;
        QStringList lines;
        lines = captureLogLines([&] { EXPECT_EQ(two.doubleClick(none, -1, false, Style::none), 2); });
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        EXPECT_EQ(two.added()->connectedNoteIDs(), IndexSet());
        EXPECT_EQ(two.a()->connectedNoteIDs(), IndexSet(11)); // the others as they were
        EXPECT_EQ(two.board.canvas->reloadCount, reloads);     // the canvas reloads after it
        EXPECT_EQ(two.board.undo->undoActionName(), TDRLocalize::string(QStringLiteral("Add Note")));
        two.board.undo->undo();
        EXPECT_EQ(two.board.store().notes().size(), 2u);
        EXPECT_FALSE(two.board.undo->canUndo());
    }
}

TEST(TDRCoordinatorDoubleClickNote, TheNewNoteIsJoinedByTheConnectionStyle)
{
    struct Case {
        Style style;
        bool existingPointToNew;
        bool newPointsToExisting;
    };
    for (const Case& c : {Case{Style::none, false, false}, Case{Style::line, false, false},
                          Case{Style::arrowToNewNote, true, false}, Case{Style::arrowFromNewNote, false, true},
                          Case{Style::arrowsBothWays, true, true}, Case{Style(9), false, false}}) {
        SCOPED_TRACE(rawValue(c.style));
        // A and B were joined by a line with an arrow from A; the new note joins both.
        TwoNotes two(true, true, false, QStringLiteral("kept"));
        const QStringList lines = captureLogLines([&] { EXPECT_EQ(two.doubleClick(IndexSet{0, 1}, -1, false, c.style), 2); });
        const qint64 n = two.added()->uniqueID();
        EXPECT_EQ(two.added()->connectedNoteIDs(), (IndexSet{10, 11}));
        EXPECT_EQ(two.added()->pointsToNoteIDs(), c.newPointsToExisting ? IndexSet({10, 11}) : IndexSet());
        // They keep all their other links.
        EXPECT_EQ(two.a()->connectedNoteIDs(), (IndexSet{11, n}));
        EXPECT_EQ(two.b()->connectedNoteIDs(), (IndexSet{10, n}));
        EXPECT_EQ(two.a()->pointsToNoteIDs(), c.existingPointToNew ? IndexSet({11, n}) : IndexSet(11));
        EXPECT_EQ(two.b()->pointsToNoteIDs(), c.existingPointToNew ? IndexSet(n) : IndexSet());
        ASSERT_EQ(two.board.store().labels().size(), 1u); // the label of A and B stays
        EXPECT_TRUE(lines.contains(QStringLiteral("Info: we have no label data")));

        // One undo takes the note and its links away.
        EXPECT_EQ(two.board.undo->undoActionName(), TDRLocalize::string(QStringLiteral("Add Note")));
        two.board.undo->undo();
        EXPECT_EQ(two.board.store().notes().size(), 2u);
        EXPECT_EQ(two.a()->connectedNoteIDs(), IndexSet(11));
        EXPECT_EQ(two.a()->pointsToNoteIDs(), IndexSet(11));
        EXPECT_EQ(two.b()->connectedNoteIDs(), IndexSet(10));
        EXPECT_EQ(two.b()->pointsToNoteIDs(), IndexSet());
        EXPECT_FALSE(two.board.undo->canUndo());
    }
}

TEST(TDRCoordinatorDoubleClickNote, ANoteOnALineTakesItsPlaceWithItsArrowsAndLabel)
{
    struct Case {
        const char* name;
        bool aPointsToB, bPointsToA;
        QString label;
        qint64 nearest;
    };
    for (const Case& c : {Case{"arrow from A, label, nearer A", true, false, QStringLiteral("why"), 0},
                          Case{"arrow from B, label, nearer B", false, true, QStringLiteral("why"), 1},
                          Case{"both ways, no label", true, true, QString(), 0},
                          Case{"plain line, empty label", false, false, QStringLiteral(""), 1}}) {
        SCOPED_TRACE(c.name);
        TwoNotes two(true, c.aPointsToB, c.bPointsToA, c.label);
        const std::vector<Label> labelsBefore = two.board.store().labels().toVector();
        QStringList lines;
        lines = captureLogLines([&] { EXPECT_EQ(two.doubleClick(IndexSet{0, 1}, c.nearest, true, Style::none), 2); });
        const qint64 n = two.added()->uniqueID();

        // A–N and N–B; A and B no longer join each other directly.
        EXPECT_EQ(two.a()->connectedNoteIDs(), IndexSet(n));
        EXPECT_EQ(two.b()->connectedNoteIDs(), IndexSet(n));
        EXPECT_EQ(two.added()->connectedNoteIDs(), (IndexSet{10, 11}));
        // A → B becomes A → N → B, and B → A becomes B → N → A.
        EXPECT_EQ(two.a()->pointsToNoteIDs(), c.aPointsToB ? IndexSet(n) : IndexSet());
        EXPECT_EQ(two.b()->pointsToNoteIDs(), c.bPointsToA ? IndexSet(n) : IndexSet());
        IndexSet fromNew;
        if (c.aPointsToB)
            fromNew.insert(11);
        if (c.bPointsToA)
            fromNew.insert(10);
        EXPECT_EQ(two.added()->pointsToNoteIDs(), fromNew);

        // The label stands on the new note's link with the far note.
        if (!c.label.isEmpty()) {
            const qint64 far = c.nearest == 0 ? 11 : 10;
            ASSERT_EQ(two.board.store().labels().size(), 1u);
            EXPECT_EQ(two.board.store().labels().front(), Label(c.label, IndexSet{far, n}));
            EXPECT_FALSE(lines.contains(QStringLiteral("Info: we have no label data")));
        } else {
            EXPECT_TRUE(two.board.store().labels().empty()); // the line's empty label went with it
            EXPECT_TRUE(lines.contains(QStringLiteral("Info: we have no label data")));
        }

        // All of it is one step.
        EXPECT_EQ(two.board.undo->undoActionName(), TDRLocalize::string(QStringLiteral("Add Note")));
        two.board.undo->undo();
        EXPECT_FALSE(two.board.undo->canUndo());
        EXPECT_EQ(two.board.store().notes().size(), 2u);
        EXPECT_EQ(two.a()->connectedNoteIDs(), IndexSet(11));
        EXPECT_EQ(two.b()->connectedNoteIDs(), IndexSet(10));
        EXPECT_EQ(two.a()->pointsToNoteIDs(), c.aPointsToB ? IndexSet(11) : IndexSet());
        EXPECT_EQ(two.b()->pointsToNoteIDs(), c.bPointsToA ? IndexSet(10) : IndexSet());
        EXPECT_EQ(two.board.store().labels(), labelsBefore);

        // And redo brings it back.
        two.board.undo->redo();
        EXPECT_EQ(two.board.store().notes().size(), 3u);
        EXPECT_EQ(two.a()->connectedNoteIDs(), IndexSet(n));
    }
}

TEST(TDRCoordinatorDoubleClickNote, ALabelIsCarriedOnlyFromTheNearestOfTwoNotes)
{
    // Joined to two selected notes (no nearest note): the label of their line stays where it is.
    TwoNotes two(true, false, false, QStringLiteral("stays"));
    two.doubleClick(IndexSet{0, 1}, -1, false, Style::line);
    ASSERT_EQ(two.board.store().labels().size(), 1u);
    EXPECT_EQ(two.board.store().labels().front(), Label(QStringLiteral("stays"), IndexSet{10, 11}));

    // Without replacing the line, a nearest note carries the label onto its far note's new link,
    // while the line and its label stay too.
    TwoNotes kept(true, false, false, QStringLiteral("twice"));
    kept.doubleClick(IndexSet{0, 1}, 0, false, Style::none);
    const qint64 n = kept.added()->uniqueID();
    EXPECT_EQ(kept.a()->connectedNoteIDs(), (IndexSet{11, n}));
    ASSERT_EQ(kept.board.store().labels().size(), 2u);
    EXPECT_EQ(kept.board.store().labels().back(), Label(QStringLiteral("twice"), IndexSet{11, n}));
}

TEST(TDRCoordinatorDoubleClickNote, OneStepNamedAddNoteAlsoWhileUndoing)
{
    // A joined note made from inside an undo still names its group.
    TwoNotes two(false, false, false, QString());
    UndoManager& undo = *two.board.undo;
    undo.registerUndo(&two, [&two] { two.doubleClick(IndexSet(0), -1, false, Style::line); });
    undo.setActionName(QStringLiteral("Something"));
    undo.undo();
    EXPECT_EQ(two.board.store().notes().size(), 3u);
    EXPECT_EQ(undo.redoActionName(), TDRLocalize::string(QStringLiteral("Add Note")));
}

TEST(TDRCoordinatorDoubleClickNote, OnlyNotesOnTheBoardAreJoined)
{
    TwoNotes two(false, false, false, QString());
    EXPECT_EQ(two.doubleClick(IndexSet{1, 7, 9223372036854775806}, -1, false, Style::line), 2);
    EXPECT_EQ(two.added()->connectedNoteIDs(), IndexSet(11));
    EXPECT_EQ(two.b()->connectedNoteIDs(), IndexSet(two.added()->uniqueID()));
}

TEST(TDRCoordinatorDoubleClickNote, WithoutAnUndoManagerTheStepsStillRun)
{
    TwoNotes two(true, true, false, QStringLiteral("moves"));
    two.board.coordinator->setUndoManager(nullptr);
    EXPECT_EQ(two.doubleClick(IndexSet{0, 1}, 1, true, Style::none), 2);
    const qint64 n = two.added()->uniqueID();
    EXPECT_EQ(two.a()->pointsToNoteIDs(), IndexSet(n));
    EXPECT_EQ(two.board.store().labels().front(), Label(QStringLiteral("moves"), IndexSet{10, n}));
}
