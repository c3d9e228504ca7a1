// The note-styles table's drag and drop: the style payload a row drag carries, what a drag over
// the table may do and where it lands, what a drop does, and the log lines for unreadable data.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/TypeIdentifiers.h"
#include "Platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using Drop = TDRCoordinator::NoteStylesTableDrop;
using On = Drop::Operation;
using Operation = TDRCoordinator::DragOperation;

// Which of these two formats is present steers both validation and dropping: a row dragged out of
// a styles table fills both, a note dragged off a board fills only the notes type, and the tests
// below make broken payloads by storing odd bytes under one of them.
const QString styleType = mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNoteStyle);
const QString notesType = mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNotes);

// Records what the coordinator asks the application.
class StyleSheetsDelegate : public CountingUIDelegate {
public:
    // The shared pointer is copied, so the recorded note stays alive after the drop that handed it
    // over has returned and can still be compared then.
    void createNewNoteStyleFrom(TDRCoordinator&, const std::shared_ptr<TDRNote>& note) override
    {
        created.push_back(note);
    }
    void redefine(TDRCoordinator&, const QVariantMap& style, const std::shared_ptr<TDRNote>& from) override
    {
        redefined.push_back({style, from});
    }
    std::vector<std::shared_ptr<TDRNote>> created;
    std::vector<std::pair<QVariantMap, std::shared_ptr<TDRNote>>> redefined;
};

// Font size is the only attribute given, so a style's effect on a sample note can be read from a
// single number.
NoteStyle namedStyle(const QString& name, double fontSize)
{
    NoteStyle style;
    style.setName(name);
    style.setAttributes(NoteStyle::Attributes{.fontSize = fontSize});
    return style;
}

// A document with three styles and a delegate for its sheets.
struct StyledBoard : CoordinatedBoard {
    // The styles go straight into the store. Several tests later expect an empty undo stack, so
    // this preparation must not register a step of its own.
    StyledBoard() : CoordinatedBoard(textNotes(2))
    {
        store().setNoteStyles({namedStyle(QStringLiteral("Small"), 9), namedStyle(QStringLiteral("Medium"), 18),
                               namedStyle(QStringLiteral("Large"), 36)});
        // The coordinator holds its delegate weakly, so the sheets member is what keeps it alive.
        // The member's initializer runs before this constructor body, although it is declared
        // further down.
        coordinator->setUiDelegate(sheets);
    }
    // Names come in store order with repeats kept, which lets a test see both where a style was
    // added and that it was added twice.
    QStringList styleNames() const
    {
        QStringList names;
        for (const NoteStyle& style : store().noteStyles())
            names << style.name();
        return names;
    }
    std::shared_ptr<StyleSheetsDelegate> sheets = std::make_shared<StyleSheetsDelegate>();
};

std::shared_ptr<TDRNote> noteWithText(const QString& text)
{
    auto note = makeNote(Kind::text, 50);
    note->setString(text);
    return note;
}

// What a board's note drag carries: its item under the notes type only.
std::unique_ptr<QMimeData> noteDrag(const TDRNotesTransportItem& item)
{
    // A QMimeData is a QObject and cannot be copied, so it is handed out by unique pointer; a test
    // must hold that pointer for as long as its case table refers to the data.
    auto data = std::make_unique<QMimeData>();
    data->setData(notesType, item.jsonData());
    return data;
}

std::unique_ptr<QMimeData> oneNoteDrag(const QString& text = QStringLiteral("dragged"))
{
    // The index has to be given: a payload with one note but no index is refused both while
    // dragging and on the drop.
    return noteDrag(TDRNotesTransportItem{.notes = {noteWithText(text)}, .draggedNoteIndex = 0});
}

// QMimeData gives back an empty array for a format it does not have, so this is meant for data
// that writeStyle has already filled under the given type.
TDRNotesTransportItem itemUnder(const QMimeData& data, const QString& type)
{
    return TDRNotesTransportItem::fromJSONData(data.data(type));
}

} // namespace

// ---- Dragging a row out ------------------------------------------------------------------------------------

TEST(TDRCoordinatorStyleDragAndDrop, TheDefaultRowCarriesAPlainSampleNoteUnderBothTypes)
{
    StyledBoard board;
    QMimeData data;
    // Text put in beforehand proves that writeStyle empties the data first: the exact list of
    // formats below would otherwise hold a third entry.
    data.setText(QStringLiteral("left over from before"));
    EXPECT_TRUE(board.coordinator->writeStyle(-1, data));
    EXPECT_EQ(data.formats(), (QStringList{styleType, notesType}));
    EXPECT_EQ(data.data(styleType), data.data(notesType));

    const TDRNotesTransportItem item = itemUnder(data, styleType);
    EXPECT_EQ(item.style, std::nullopt);
    ASSERT_EQ(item.notes.size(), 1u);
    // The notes are compared by value, since the one in the item was rebuilt from JSON and is a
    // different object from the one textNote() returns.
    EXPECT_EQ(*item.notes[0], *board.coordinator->textNote()) << "a new note as the preferences make it";
    EXPECT_EQ(item.thoughtGroupViewID, board.canvas->id());
    EXPECT_TRUE(item.labels.empty());
    EXPECT_EQ(item.draggedNoteIndex, 0);
    EXPECT_TRUE(item.isDraggingFromStyles);
    EXPECT_EQ(item.centerOffset, QSizeF(0, 0));
    EXPECT_EQ(item.mouseOffset, QSizeF(0, 0));

    // An index past the list is no style either.
    EXPECT_TRUE(board.coordinator->writeStyle(3, data));
    // The board's styles have indexes 0 to 2, so 3 is the first past the end. The write still
    // succeeds and falls back to the payload of the default row, without a style.
    EXPECT_EQ(itemUnder(data, notesType).style, std::nullopt);
    EXPECT_FALSE(board.undo->canUndo()) << "the sample never reaches the board";
    EXPECT_EQ(board.store().notes().size(), 2u);
}

TEST(TDRCoordinatorStyleDragAndDrop, AStyleRowCarriesTheStyleAndASampleDressedInIt)
{
    StyledBoard board;
    QMimeData data;
    // Here the argument indexes the style list itself, so 1 is "Medium" with font size 18. Table
    // rows in a Drop are one higher, because row 0 is the default row.
    ASSERT_TRUE(board.coordinator->writeStyle(1, data));
    const TDRNotesTransportItem item = itemUnder(data, notesType);
    ASSERT_TRUE(item.style);
    const NoteStyle& medium = board.store().noteStyles()[1];
    EXPECT_EQ(*item.style, medium);
    // The id has to survive the trip through JSON, because a drop keeps it when the receiving
    // document has no such style yet.
    EXPECT_EQ(item.style->uniqueID(), medium.uniqueID());
    EXPECT_EQ(item.style->name(), QStringLiteral("Medium"));
    EXPECT_EQ(item.notes[0]->fontSize(), 18.0);
}

// A sample note of infinite font size once had no JSON form; a note now takes the board's largest
// length for it, so the payload is written (and replaces what the data held).
TEST(TDRCoordinatorStyleDragAndDrop, AnInfiniteFontSizePreferenceStillGivesAWritablePayload)
{
    StyledBoard board;
    UserDefaults& defaults = TDRPref::defaults();
    // This changes the preferences shared by the whole program, not something owned by the board,
    // so the test has to take it back itself.
    setValueForTDRKey(defaults, std::numeric_limits<double>::infinity(), TDRPref::DefaultKey::fontSizeForNewNotes);
    QMimeData data;
    data.setText(QStringLiteral("left over from before"));
    bool written = false;
    const QStringList lines = captureLogLines([&] { written = board.coordinator->writeStyle(-1, data); });
    // The preference is cleared before the checks, so no expectation runs, and no later test
    // starts, with the infinite size still in force.
    setValueForTDRKey(defaults, std::nullopt, TDRPref::DefaultKey::fontSizeForNewNotes);
    EXPECT_TRUE(written);
    EXPECT_TRUE(data.hasFormat(styleType));
    // The old text being gone shows that the payload really was written anew, and the data was not
    // merely left as it stood.
    EXPECT_FALSE(data.hasText());
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

// ---- Dragging over the table -------------------------------------------------------------------------------

TEST(TDRCoordinatorStyleDragAndDrop, ValidationAnswersAndRetargets)
{
    StyledBoard board;
    QMimeData style;
    ASSERT_TRUE(board.coordinator->writeStyle(0, style));
    QMimeData unreadableStyle;
    // These bytes are no transport item. Validation must still answer copy, which shows that for
    // styles the format alone decides and decoding waits until the drop.
    unreadableStyle.setData(styleType, "not read");

    const auto fromStyles = noteDrag(TDRNotesTransportItem{
        .notes = {noteWithText(QStringLiteral("a"))}, .draggedNoteIndex = 0, .isDraggingFromStyles = true});
    // The index is left out, and its default does not count as pointing at a note, so this differs
    // from the accepted drag in that one field.
    const auto unpointed = noteDrag(TDRNotesTransportItem{.notes = {noteWithText(QStringLiteral("a"))}});
    // The index is valid here, so the refusal can only come from there being more than one note.
    const auto several = noteDrag(TDRNotesTransportItem{
        .notes = {noteWithText(QStringLiteral("a")), noteWithText(QStringLiteral("b"))}, .draggedNoteIndex = 0});
    const auto none = noteDrag(TDRNotesTransportItem{.notes = {}, .draggedNoteIndex = 0});
    const auto note = oneNoteDrag();
    QMimeData text;
    text.setText(QStringLiteral("plain"));

    struct Case {
        const char* what;
        // A reference, as QMimeData cannot be copied; the payloads are locals declared above the
        // table and so outlive it.
        const QMimeData& data;
        // The fields are whether the drag began in this table, the row, and whether the pointer is
        // on that row or above it. Row -1 with "on" stands for the table as a whole.
        Drop proposed;
        Operation answer;
        Drop afterwards;
    };
    // A note on row 3 keeps its target, as that row is a style to redefine; on row 0 or between
    // rows it moves to row -1, for a new style. The "no notes" case moves from above row 2 to row
    // -1 although the answer is none, so retargeting does not depend on the notes being
    // acceptable. A style from the same table and data of neither type leave the proposal alone.
    const Case cases[] = {
        {"a style from this table", style, {true, 2, On::on}, Operation::none, {true, 2, On::on}},
        {"a style from another table", style, {false, 3, On::above}, Operation::copy, {false, -1, On::on}},
        {"a style: its payload is not read", unreadableStyle, {false, 1, On::on}, Operation::copy, {false, -1, On::on}},
        {"a note between rows", *note, {false, 2, On::above}, Operation::copy, {false, -1, On::on}},
        {"a note on the default row", *note, {false, 0, On::on}, Operation::generic, {false, -1, On::on}},
        {"a note on a style row", *note, {false, 3, On::on}, Operation::generic, {false, 3, On::on}},
        {"a note from a styles table", *fromStyles, {false, 3, On::on}, Operation::none, {false, 3, On::on}},
        {"no note under the pointer", *unpointed, {false, 3, On::on}, Operation::none, {false, 3, On::on}},
        {"several notes", *several, {false, 3, On::on}, Operation::none, {false, 3, On::on}},
        {"no notes", *none, {false, 2, On::above}, Operation::none, {false, -1, On::on}},
        {"neither type", text, {false, 2, On::above}, Operation::none, {false, 2, On::above}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // dragOperation rewrites the target it is given, so each case passes a copy and then
        // compares that copy with the expected one.
        Drop table = c.proposed;
        const QStringList lines = captureLogLines([&] { EXPECT_EQ(board.coordinator->dragOperation(table, c.data), c.answer); });
        EXPECT_EQ(table, c.afterwards);
        EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(TDRCoordinatorStyleDragAndDrop, UnreadableNotesAreLoggedAndRefused)
{
    StyledBoard board;
    struct Case {
        QByteArray bytes;
        // Only the beginning of the line is compared, which leaves room for the decoder's own
        // description after the colon.
        QString line;
    };
    const Case cases[] = {
        {QByteArray(), QStringLiteral("Error: dragOperation(for:validateDrop:proposedRow:proposedDropOperation:) Could "
                                      "not read notes data from the pasteboard")},
        {QByteArray("{\"notes\": 3}"), QStringLiteral("Error: Could not decode notes from pasteboard data: ")},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setData(notesType, c.bytes);
        Drop table{false, 3, On::on};
        // Starting from copy means that the refusal checked below must have come from the call.
        Operation answer = Operation::copy;
        const QStringList lines = captureLogLines([&] { answer = board.coordinator->dragOperation(table, data); });
        EXPECT_EQ(answer, Operation::none);
        // An assertion and not an expectation: with no line logged, the test must stop before
        // lines[0] is read.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(c.line)) << lines[0].toStdString();
    }
}

// ---- Dropping --------------------------------------------------------------------------------------------

TEST(TDRCoordinatorStyleDragAndDrop, AStyleFromAnotherDocumentIsAddedAsOneStep)
{
    StyledBoard source;
    StyledBoard target;
    // One style of its own replaces the usual three, so the target shares nothing with the source
    // and the position of the added style is plain to see.
    target.store().setNoteStyles({namedStyle(QStringLiteral("Own"), 12)});
    QMimeData data;
    ASSERT_TRUE(source.coordinator->writeStyle(2, data));

    Drop table{false, 1, On::above};
    EXPECT_EQ(target.coordinator->dragOperation(table, data), Operation::copy);
    // The drop is given the target as validation left it, row -1, as in a real drag. The style
    // goes to the end of the list, whatever row was proposed at first.
    EXPECT_TRUE(target.coordinator->acceptDrop(table, data));
    EXPECT_EQ(target.styleNames(), (QStringList{"Own", "Large"}));
    const NoteStyle& large = source.store().noteStyles()[2];
    const NoteStyle& added = target.store().noteStyles()[1];
    EXPECT_EQ(added.uniqueID(), large.uniqueID()) << "added as it was dragged";
    EXPECT_EQ(added.attributes(), large.attributes());
    EXPECT_EQ(target.undo->undoActionName(), QStringLiteral("Change Note Styles"));
    EXPECT_TRUE(target.sheets->created.empty());

    // The same style again: a style of its own, so no two share an id.
    EXPECT_TRUE(target.coordinator->acceptDrop(table, data));
    EXPECT_EQ(target.styleNames(), (QStringList{"Own", "Large", "Large"}));
    // After the first drop the target already has a style with this id, so the second copy must
    // take a new one; keeping it would leave two styles that cannot be told apart by id.
    EXPECT_NE(target.store().noteStyles()[2].uniqueID(), large.uniqueID());
    EXPECT_NE(target.store().noteStyles()[2], large);

    // Each drop was one step, so two undos take the list from three names to two and then back to
    // "Own".
    target.undo->undo();
    target.undo->undo();
    EXPECT_EQ(target.styleNames(), QStringList{"Own"});
}

TEST(TDRCoordinatorStyleDragAndDrop, TheDefaultRowDroppedAsksForANewStyleFromItsSample)
{
    StyledBoard source;
    StyledBoard target;
    QMimeData data;
    ASSERT_TRUE(source.coordinator->writeStyle(-1, data));
    Drop table{false, 2, On::on};
    EXPECT_EQ(target.coordinator->dragOperation(table, data), Operation::copy);
    EXPECT_EQ(table, (Drop{false, -1, On::on}));
    EXPECT_TRUE(target.coordinator->acceptDrop(table, data));
    ASSERT_EQ(target.sheets->created.size(), 1u);
    // The sample is the one made by the source's coordinator, carried through the payload and
    // handed to the target's delegate.
    EXPECT_EQ(*target.sheets->created[0], *source.coordinator->textNote());
    EXPECT_EQ(target.styleNames(), (QStringList{"Small", "Medium", "Large"}));
    // The drop only opens the question of a new style; neither the style list nor the undo stack
    // changes until the delegate acts.
    EXPECT_FALSE(target.undo->canUndo());
}

TEST(TDRCoordinatorStyleDragAndDrop, ADroppedNoteAsksForANewStyleOrARedefinition)
{
    StyledBoard board;
    const auto note = oneNoteDrag(QStringLiteral("model"));
    // These targets go to acceptDrop without passing validation first, so it must itself treat row
    // 0 and a place between rows like the whole table, as a request for a new style.
    for (const Drop& table : {Drop{false, -1, On::on}, Drop{false, 0, On::on}, Drop{false, 2, On::above}}) {
        EXPECT_TRUE(board.coordinator->acceptDrop(table, *note));
    }
    ASSERT_EQ(board.sheets->created.size(), 3u);
    EXPECT_EQ(board.sheets->created[2]->string(), QStringLiteral("model"));
    EXPECT_TRUE(board.sheets->redefined.empty());

    // On row 3: the document's third style (index 2) is to be redefined from the note.
    EXPECT_TRUE(board.coordinator->acceptDrop(Drop{false, 3, On::on}, *note));
    ASSERT_EQ(board.sheets->redefined.size(), 1u);
    // Row 3 less the default row gives index 2, "Large" with font size 36. The style goes to the
    // delegate in its dictionary form, so that is what is compared.
    EXPECT_EQ(board.sheets->redefined[0].first, board.store().noteStyles()[2].asBridgedDict());
    EXPECT_EQ(board.sheets->redefined[0].second->string(), QStringLiteral("model"));
    EXPECT_EQ(board.sheets->created.size(), 3u);

    // A row past the list names no style to redefine.
    EXPECT_FALSE(board.coordinator->acceptDrop(Drop{false, 4, On::on}, *note));
    // With three styles the last row is 3; row 4 would mean index 3, so the drop is refused before
    // the delegate hears of it and the count stays at one.
    EXPECT_EQ(board.sheets->redefined.size(), 1u);
    EXPECT_FALSE(board.undo->canUndo()) << "the sheets make the change";

    // Without a delegate nothing is asked, and the drop still succeeds.
    board.coordinator->setUiDelegate({});
    // Success tells that the payload and row were good, not that anyone was there to act on them.
    EXPECT_TRUE(board.coordinator->acceptDrop(Drop{false, 3, On::on}, *note));
    EXPECT_TRUE(board.coordinator->acceptDrop(Drop{false, -1, On::on}, *note));
}

TEST(TDRCoordinatorStyleDragAndDrop, DropsThatCannotBeReadAreRefused)
{
    StyledBoard board;
    const auto drag = [](const TDRNotesTransportItem& item) { return noteDrag(item); };
    const auto noNotes = drag(TDRNotesTransportItem{.notes = {}, .draggedNoteIndex = 0});
    const auto unpointed = drag(TDRNotesTransportItem{.notes = {noteWithText(QStringLiteral("a"))}});
    // With a single note the only valid index is 0, so 1 tests the upper bound and the next
    // payload, with -1, the lower one.
    const auto pastTheEnd = drag(TDRNotesTransportItem{.notes = {noteWithText(QStringLiteral("a"))}, .draggedNoteIndex = 1});
    const auto negative = drag(TDRNotesTransportItem{.notes = {noteWithText(QStringLiteral("a"))}, .draggedNoteIndex = -1});
    // Index 1 is within the list of two, but its entry is null, so a bounds check alone is not
    // enough: the entry has to be checked as well.
    const auto emptyEntry = drag(TDRNotesTransportItem{.notes = {noteWithText(QStringLiteral("a")), nullptr}, .draggedNoteIndex = 1});
    QMimeData emptyStyle;
    // The format is present but has no bytes, which is reported as data that could not be read,
    // apart from bytes that fail to decode.
    emptyStyle.setData(styleType, QByteArray());
    QMimeData badStyle;
    // This is valid JSON of the wrong shape, while the "{" given for the notes below is not JSON
    // at all; both end in the same decoding message.
    badStyle.setData(styleType, "[]");
    QMimeData emptyNotes;
    emptyNotes.setData(notesType, QByteArray());
    QMimeData badNotes;
    badNotes.setData(notesType, "{");
    QMimeData text;
    text.setText(QStringLiteral("plain"));

    struct Case {
        const char* what;
        const QMimeData& data;
        // The quiet cases hold readable items without a usable note, or nothing meant for this
        // table; a line is logged only where data under a known type is missing or broken.
        QString line; // empty: no line
    };
    const Case cases[] = {
        {"no notes", *noNotes, {}},
        {"no note under the pointer", *unpointed, {}},
        {"the note under the pointer past the list", *pastTheEnd, {}},
        {"a negative note index", *negative, {}},
        {"an empty entry under the pointer", *emptyEntry, {}},
        {"neither type", text, {}},
        {"no style data", emptyStyle, QStringLiteral("Error: Could not read style data from the pasteboard")},
        {"style data that does not decode", badStyle, QStringLiteral("Error: Error decoding item from pasteboard: ")},
        {"no notes data", emptyNotes,
         QStringLiteral("Error: tableView(_:acceptDrop:row:dropOperation:) Could not read notes data from the pasteboard")},
        {"notes data that does not decode", badNotes, QStringLiteral("Error: Error decoding item from pasteboard: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool accepted = true;
        const QStringList lines = captureLogLines([&] { accepted = board.coordinator->acceptDrop(Drop{false, -1, On::on}, c.data); });
        EXPECT_FALSE(accepted);
        if (c.line.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].startsWith(c.line)) << lines[0].toStdString();
        }
    }
    // All ten cases share one board, so checking it once after the loop covers a side effect from
    // any of them.
    EXPECT_TRUE(board.sheets->created.empty());
    EXPECT_EQ(board.styleNames(), (QStringList{"Small", "Medium", "Large"}));
}
