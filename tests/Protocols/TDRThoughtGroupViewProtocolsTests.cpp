/*
 * Checks the two contracts through which a thought group view gets its notes and reports events,
 * together with the ready-made neutral answers for part of the first contract. One test class
 * implements both contracts with telling answers and logs a number for each call; another builds
 * on the defaults and fills in only what they leave open. The first two tests call through
 * references to the base types, so virtual dispatch decides which body runs. Both classes ignore
 * the view they are handed. Call order matters in the first test, whose log is compared as a
 * sequence.
 */
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Extensions/PasteRefusal.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

#include <type_traits>

using namespace tdr;

namespace {

using View = TDRThoughtGroupView;
using Constants = TDRThoughtGroupViewConstants;

// A class counts as abstract while at least one pure virtual function remains, so these checks
// stop the build if a contract becomes instantiable by itself. They do not show that every
// operation is pure.
static_assert(std::is_abstract_v<TDRThoughtGroupViewDataSource>);
static_assert(std::is_abstract_v<TDRThoughtGroupViewDelegate>);
// The count, the position and the six text operations have no neutral answer.
static_assert(std::is_abstract_v<TDRThoughtGroupViewDataSourceDefaults>);

// Answers every operation of both contracts with a value of its own and records which it was
// asked, by number (data source 1-40, delegate 101-129).
class FullAdopter final : public TDRThoughtGroupViewDataSource, public TDRThoughtGroupViewDelegate {
public:
    // Numbers in the order the calls came, repeats included. Both contracts write to this one
    // list, so it also shows the order between them.
    std::vector<int> asked;

    // Data source.
    qint64 numberOfNotesInThoughtGroupView(View&) override { return record(1, 3); }
    // The answer depends on the index, so index 2 gives (2, 4) and a lost or altered index would
    // show.
    QPointF positionOfNoteAtIndex(View&, qint64 i) override { return record(2, QPointF(i, 2 * i)); }
    QString stringValueForNoteAtIndex(View&, qint64) override { return record(3, QStringLiteral("text")); }
    // Commands have no answer to compare, so their number in the log is the only trace that they
    // ran.
    void setStringValue(View&, const QString&, qint64) override { record(4); }
    void setStringValues(View&, const QStringList&, const IndexSet&) override { record(5); }
    AttributedString attributedStringValueForNoteAtIndex(View&, qint64) override
    {
        return record(6, AttributedString(QStringLiteral("rich")));
    }
    void setAttributedStringValue(View&, const AttributedString&, qint64) override { record(7); }
    void setAttributedStringValues(View&, const std::vector<AttributedString>&, const IndexSet&) override { record(8); }
    bool removeTextColorWhenExportingNoteAtIndex(View&, qint64) override { return record(9, true); }
    bool isBackgroundShapeAtIndex(View&, qint64) override { return record(10, true); }
    bool isStickyBackgroundShapeAtIndex(View&, qint64) override { return record(11, true); }
    bool isImageNoteAtIndex(View&, qint64) override { return record(12, true); }
    // Gives two results at once: the picture as the return value and its name through the slot.
    // The slot may be null when the caller does not want the name, hence the test before writing.
    std::optional<Image> imageForNoteAtIndex(View&, qint64, std::optional<QString>* filename) override
    {
        if (filename)
            *filename = QStringLiteral("picture.png");
        return record(13, std::optional<Image>(Image(QImage(2, 2, QImage::Format_ARGB32))));
    }
    std::optional<QString> filenameForImageNoteAt(View&, qint64) override
    {
        // Differs from the "picture.png" of the picture question, so the test can tell that this
        // override answered and that the name was not taken from the slot.
        return record(14, std::optional<QString>(QStringLiteral("own")));
    }
    BridgedImageFileType imageTypeForNoteAtIndex(View&, qint64) override
    {
        // Must differ from png, which is the neutral answer, or an adopter's own choice could not
        // be told from the default.
        return record(15, BridgedImageFileType::gif);
    }
    qint64 newNoteAtPosition(View&, QPointF, double, const std::optional<IndexSet>&, qint64, bool,
                             Constants::NoteConnectionStyle) override
    {
        return record(16, 7);
    }
    void removeNotesAtIndexes(View&, const IndexSet&) override { record(17); }
    // Returns a position other than the one passed in. The test passes (1, 1) and expects (9, 9),
    // whereas the neutral version hands the given position back.
    QPointF setWidth(View&, double, qint64, QPointF, double, bool) override { return record(18, QPointF(9, 9)); }
    double widthOfNoteAtIndex(View&, qint64) override { return record(19, 150.0); }
    double heightOfBackgroundShapeAtIndex(View&, qint64) override { return record(20, 90.0); }
    void setSize(View&, QSizeF, qint64, QPointF) override { record(21); }
    void setPositions(View&, const std::vector<QPointF>&, const IndexSet&) override { record(22); }
    double fontSizeOfNoteAtIndex(View&, qint64) override { return record(23, 14.0); }
    void increaseFontSizeOfNotesAtIndexes(View&, const IndexSet&) override { record(24); }
    void decreaseFontSizeOfNotesAtIndexes(View&, const IndexSet&) override { record(25); }
    std::optional<IndexSet> connectionsForNoteAtIndex(View&, qint64) override
    {
        return record(26, std::optional<IndexSet>(IndexSet{1, 2}));
    }
    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(View&, qint64, qint64) override
    {
        return record(27, std::optional<AttributedString>(AttributedString(QStringLiteral("label"))));
    }
    bool didDoubleClickLabelBetweenNoteAtIndex(View&, qint64, qint64) override { return record(28, true); }
    std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(View&, const IndexSet&) override
    {
        // Not the same order as the {0, 2, 1} of the next operation, so mixing up the two list
        // answers would fail the test.
        return record(29, std::optional<std::vector<qint64>>(std::vector<qint64>{2, 1, 0}));
    }
    std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(View&, const std::vector<qint64>&) override
    {
        return record(30, std::vector<qint64>{0, 2, 1});
    }
    std::optional<std::vector<Label>> labelsForNotesAt(View&, const IndexSet&) override
    {
        return record(31, std::optional<std::vector<Label>>(std::vector<Label>{Label(QStringLiteral("l"))}));
    }
    void updateLabels(View&, const std::vector<Label>&) override { record(32); }
    bool writeNotesWithIndexes(View&, const IndexSet&, qint64, QMimeData& pasteboard, QPointF) override
    {
        // Writes into the caller's own object, which the test reads back afterwards; the returned
        // true alone would not show that any data arrived.
        pasteboard.setText(QStringLiteral("dragged"));
        return record(33, true);
    }
    Qt::DropActions validateDrop(View&, const TDRDropInfo&, qint64) override
    {
        // The single action is wrapped in the flag type, so the template below deduces the same
        // type that the override returns.
        return record(34, Qt::DropActions(Qt::CopyAction));
    }
    bool acceptDrop(View&, const TDRDropInfo&, QPointF, QSizeF, qint64, qint64) override { return record(35, true); }
    QString debugDescriptionFor(View&, qint64) override { return record(36, QStringLiteral("note")); }
    QString thoughtGroupViewDebugDescriptionForDataStore(View&) override { return record(37, QStringLiteral("store")); }
    QString thoughtGroupViewDebugDescriptionForDataManager(View&) override
    {
        return record(38, QStringLiteral("manager"));
    }
    QString accessibilityStringForNoteAtIndex(View&, qint64) override { return record(39, QStringLiteral("spoken")); }
    // Shares no index with the {0, 1} the test passes, so an answer that merely echoed its input
    // would be noticed.
    IndexSet adjustedIndexesForGroupedIndexes(View&, const IndexSet&) override { return record(40, IndexSet{5}); }

    // Delegate.
    qint64 willClickSelectedNoteAtIndex(View&, qint64) override { return record(101, 4); }
    // Receives a notification and no view, unlike the other operations of both contracts.
    void thoughtGroupViewSelectionDidChange(const Notification&) override { record(102); }
    std::optional<IndexSet> shiftClickSelectionForClickOnNoteAtIndex(View&, qint64) override
    {
        return record(103, std::optional<IndexSet>(IndexSet{3}));
    }
    qint64 nextNoteToSelectInDirection(View&, Constants::TextDirection) override { return record(104, 1); }
    void noteEditorDidChangeHeightAtIndex(View&, qint64, double) override { record(105); }
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View&, bool& isMultiple) override
    {
        // A second result through the reference. The caller's variable has to start as false for
        // this write to be visible.
        isMultiple = true;
        return record(106, std::optional<QFont>(QFont()));
    }
    void willStartResizingNoteAtIndex(View&, qint64) override { record(107); }
    void didEndResizingNoteAtIndex(View&, qint64) override { record(108); }
    std::optional<Color> textColorForNoteAtIndex(View&, qint64) override
    {
        // Text, border and fill answer black, white and mid grey. Three different colours keep a
        // mix-up between these similar operations from passing.
        return record(109, std::optional<Color>(Color::blackColor()));
    }
    qint64 borderThicknessForNoteAtIndex(View&, qint64) override { return record(110, 3); }
    NoteBorderStyle borderTypeForNoteAtIndex(View&, qint64) override { return record(111, NoteBorderStyle::cloud); }
    std::optional<Color> borderColorForNoteAtIndex(View&, qint64) override
    {
        return record(112, std::optional<Color>(Color::whiteColor()));
    }
    std::optional<Color> fillColorForNoteAtIndex(View&, qint64) override
    {
        return record(113, std::optional<Color>(Color::gray(0.5)));
    }
    NSTextAlignment textAlignmentForNoteAtIndex(View&, qint64) override { return record(114, NSTextAlignment::center); }
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View&, qint64) override { return record(115, true); }
    double textIndentForNoteAtIndex(View&, qint64) override { return record(116, 36.0); }
    double defaultIndentIntervalForThoughtGroupView(View&) override { return record(117, 18.0); }
    bool canIndentNotesAtIndexes(View&, const IndexSet&) override { return record(118, true); }
    ArrowStyle arrowStyleForLineFromNoteAtIndex(View&, qint64, qint64) override
    {
        return record(119, ArrowStyle::open);
    }
    void textColorDidChangeToColor(View&, const Color&, qint64) override { record(120); }
    bool fadeNoteAtIndex(View&, qint64) override { return record(121, true); }
    bool noteHasShadowAtIndex(View&, qint64) override { return record(122, true); }
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(View&, const IndexSet&, const QContextMenuEvent&) override
    {
        // The log entry is made by the overload without an answer, then a new menu is created and
        // handed over; the caller owns it. QMenu is a widget, so a QApplication must exist by the
        // time this runs.
        record(123);
        return std::make_unique<QMenu>();
    }
    // The template deduces QString here, and the result turns into a filled optional on return.
    std::optional<QString> toolTipForNoteAtIndex(View&, qint64) override { return record(124, QStringLiteral("tip")); }
    bool shouldEditNoteAtIndex(View&, qint64) override { return record(125, true); }
    void didEndEditingNoteAtIndex(View&, qint64) override { record(126); }
    void noteEditorDidReadSelectionFromPasteboard(View&, TDRNoteEditor&) override { record(127); }
    void thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers) override { record(128); }
    void didReceiveTabKeyEvent(View&, bool, const IndexSet&) override { record(129); }
    // Carries the highest number in use. The last loop of the first test ends at the same value,
    // so a further delegate operation needs a new number, a call in that test and a higher loop
    // bound.
    void noteEditorDidRefusePaste(View&, TDRNoteEditor&, const PasteRefusal&) override { record(130); }

private:
    // Chosen when only a number is passed; with an answer as second argument the template below is
    // used.
    void record(int operation) { asked.push_back(operation); }
    // Logs the number and passes the answer through, which lets an override do both in one return
    // statement. T comes from the argument and not from the override's return type, so it must
    // convert implicitly: the 3 of the note count is an int that widens to qint64.
    template <typename T>
    T record(int operation, T answer)
    {
        asked.push_back(operation);
        return answer;
    }
};

// Fails the build as soon as a contract gains a pure operation that the class lacks. The override
// keyword covers the opposite case, where an operation is removed or its signature changes.
static_assert(!std::is_abstract_v<FullAdopter>);

// Calls each operation once, in the order of its number, and at the end compares the whole log.
// New calls must be placed in numeric order or the final comparison fails.
TEST(ThoughtGroupViewProtocols, AnAdopterAnswersEveryOperationThroughTheContracts)
{
    // The adopter is never attached to this view, so the log holds only the calls written out
    // below.
    View canvas;
    FullAdopter adopter;
    // Both references point to the same object and so share its log. Calling through them proves
    // that the operations can be reached with nothing but the contract type.
    TDRThoughtGroupViewDataSource& source = adopter;
    TDRThoughtGroupViewDelegate& delegate = adopter;
    const IndexSet some{0, 1};
    const TDRDropInfo drop;
    QMimeData pasteboard;
    TDRNoteEditor editor;
    // Built by hand and only passed as an argument; it is never sent through the event loop.
    const QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));

    // The macro evaluates its arguments once, so a call inside a check adds exactly one entry to
    // the log.
    EXPECT_EQ(source.numberOfNotesInThoughtGroupView(canvas), 3);
    EXPECT_EQ(source.positionOfNoteAtIndex(canvas, 2), QPointF(2, 4));
    EXPECT_EQ(source.stringValueForNoteAtIndex(canvas, 0), "text");
    source.setStringValue(canvas, QStringLiteral("x"), 0);
    // One value for each of the two indexes in the set.
    source.setStringValues(canvas, {QStringLiteral("x"), QStringLiteral("y")}, some);
    EXPECT_EQ(source.attributedStringValueForNoteAtIndex(canvas, 0).string(), "rich");
    source.setAttributedStringValue(canvas, AttributedString(), 0);
    source.setAttributedStringValues(canvas, {AttributedString(), AttributedString()}, some);
    EXPECT_TRUE(source.removeTextColorWhenExportingNoteAtIndex(canvas, 0));
    EXPECT_TRUE(source.isBackgroundShapeAtIndex(canvas, 0));
    EXPECT_TRUE(source.isStickyBackgroundShapeAtIndex(canvas, 0));
    EXPECT_TRUE(source.isImageNoteAtIndex(canvas, 0));
    // Starts empty, so the name found below can only have come from the call. An empty optional
    // compares unequal to a text, which makes a separate has_value check unnecessary.
    std::optional<QString> name;
    EXPECT_TRUE(source.imageForNoteAtIndex(canvas, 0, &name).has_value());
    EXPECT_EQ(name, "picture.png");
    EXPECT_EQ(source.filenameForImageNoteAt(canvas, 0), "own");
    EXPECT_EQ(source.imageTypeForNoteAtIndex(canvas, 0), BridgedImageFileType::gif);
    EXPECT_EQ(source.newNoteAtPosition(canvas, QPointF(), 200, std::nullopt, -1, false,
                                       Constants::NoteConnectionStyle::line),
              7);
    source.removeNotesAtIndexes(canvas, some);
    EXPECT_EQ(source.setWidth(canvas, 100, 0, QPointF(1, 1), 0, false), QPointF(9, 9));
    EXPECT_EQ(source.widthOfNoteAtIndex(canvas, 0), 150.0);
    EXPECT_EQ(source.heightOfBackgroundShapeAtIndex(canvas, 0), 90.0);
    source.setSize(canvas, QSizeF(10, 10), 0, QPointF());
    source.setPositions(canvas, {QPointF(), QPointF()}, some);
    EXPECT_EQ(source.fontSizeOfNoteAtIndex(canvas, 0), 14.0);
    source.increaseFontSizeOfNotesAtIndexes(canvas, some);
    source.decreaseFontSizeOfNotesAtIndexes(canvas, some);
    // The parentheses around the set are required: the preprocessor splits macro arguments at
    // commas inside braces, but not at those inside parentheses. A set with one element, such as
    // IndexSet{5}, does without.
    EXPECT_EQ(source.connectionsForNoteAtIndex(canvas, 0), (IndexSet{1, 2}));
    EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(canvas, 0, 1)->string(), "label");
    EXPECT_TRUE(source.didDoubleClickLabelBetweenNoteAtIndex(canvas, 0, 1));
    EXPECT_EQ(source.noteIndexesInDrawingOrderFor(canvas, some), (std::vector<qint64>{2, 1, 0}));
    EXPECT_EQ(source.shouldUseTopToBottomNoteIndexOrder(canvas, {0, 1, 2}), (std::vector<qint64>{0, 2, 1}));
    EXPECT_EQ(source.labelsForNotesAt(canvas, some)->size(), 1u);
    source.updateLabels(canvas, {});
    EXPECT_TRUE(source.writeNotesWithIndexes(canvas, some, 0, pasteboard, QPointF()));
    EXPECT_EQ(pasteboard.text(), "dragged");
    EXPECT_EQ(source.validateDrop(canvas, drop, -1), Qt::DropActions(Qt::CopyAction));
    EXPECT_TRUE(source.acceptDrop(canvas, drop, QPointF(), QSizeF(), -1, -1));
    EXPECT_EQ(source.debugDescriptionFor(canvas, 0), "note");
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataStore(canvas), "store");
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataManager(canvas), "manager");
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(canvas, 0), "spoken");
    EXPECT_EQ(source.adjustedIndexesForGroupedIndexes(canvas, some), IndexSet{5});

    // From here the delegate is asked, and the numbers jump from 40 to 101.
    EXPECT_EQ(delegate.willClickSelectedNoteAtIndex(canvas, 0), 4);
    delegate.thoughtGroupViewSelectionDidChange(Notification{});
    EXPECT_EQ(delegate.shiftClickSelectionForClickOnNoteAtIndex(canvas, 0), IndexSet{3});
    EXPECT_EQ(delegate.nextNoteToSelectInDirection(canvas, Constants::TextDirection::left), 1);
    delegate.noteEditorDidChangeHeightAtIndex(canvas, 0, 12.0);
    bool isMultiple = false;
    EXPECT_TRUE(delegate.thoughtGroupViewShouldChangeSelectedFont(canvas, isMultiple).has_value());
    EXPECT_TRUE(isMultiple);
    delegate.willStartResizingNoteAtIndex(canvas, 0);
    delegate.didEndResizingNoteAtIndex(canvas, 0);
    EXPECT_EQ(delegate.textColorForNoteAtIndex(canvas, 0), Color::blackColor());
    EXPECT_EQ(delegate.borderThicknessForNoteAtIndex(canvas, 0), 3);
    EXPECT_EQ(delegate.borderTypeForNoteAtIndex(canvas, 0), NoteBorderStyle::cloud);
    EXPECT_EQ(delegate.borderColorForNoteAtIndex(canvas, 0), Color::whiteColor());
    EXPECT_EQ(delegate.fillColorForNoteAtIndex(canvas, 0), Color::gray(0.5));
    EXPECT_EQ(delegate.textAlignmentForNoteAtIndex(canvas, 0), NSTextAlignment::center);
    EXPECT_TRUE(delegate.autoSizingCanChangeHorizontalPositionOfNoteAtIndex(canvas, 0));
    EXPECT_EQ(delegate.textIndentForNoteAtIndex(canvas, 0), 36.0);
    EXPECT_EQ(delegate.defaultIndentIntervalForThoughtGroupView(canvas), 18.0);
    EXPECT_TRUE(delegate.canIndentNotesAtIndexes(canvas, some));
    EXPECT_EQ(delegate.arrowStyleForLineFromNoteAtIndex(canvas, 0, 1), ArrowStyle::open);
    delegate.textColorDidChangeToColor(canvas, Color::blackColor(), 0);
    EXPECT_TRUE(delegate.fadeNoteAtIndex(canvas, 0));
    EXPECT_TRUE(delegate.noteHasShadowAtIndex(canvas, 0));
    // The returned menu is a temporary, so it is destroyed again at the end of this statement.
    EXPECT_NE(delegate.contextualMenuForNoteIndexes(canvas, some, menuEvent), nullptr);
    EXPECT_EQ(delegate.toolTipForNoteAtIndex(canvas, 0), "tip");
    EXPECT_TRUE(delegate.shouldEditNoteAtIndex(canvas, 0));
    delegate.didEndEditingNoteAtIndex(canvas, 0);
    delegate.noteEditorDidReadSelectionFromPasteboard(canvas, editor);
    delegate.thoughtGroupViewDidReceiveReturnKeyEvent(canvas, Qt::ShiftModifier);
    delegate.didReceiveTabKeyEvent(canvas, true, some);
    delegate.noteEditorDidRefusePaste(canvas, editor, PasteRefusal{});

    // The log should hold 1 to 40 followed by 101 to 130, 70 entries in all. Comparing complete
    // lists catches a missing, doubled or misplaced call: a log with 5 before 4 fails although
    // both were made.
    std::vector<int> expected;
    for (int operation = 1; operation <= 40; ++operation)
        expected.push_back(operation);
    for (int operation = 101; operation <= 130; ++operation)
        expected.push_back(operation);
    EXPECT_EQ(adopter.asked, expected);
}

// Supplies only what has no neutral answer, and a picture question whose file-name slot the test
// sets.
class NeutralSource final : public TDRThoughtGroupViewDataSourceDefaults {
public:
    // Copied into the slot as it is, so an empty optional here also overwrites whatever the slot
    // held.
    std::optional<QString> nameGiven;
    // Independent of the name, so a test can ask for a name without a picture and the other way
    // round.
    bool givesImage = false;
    // Counts the calls to the picture question, which shows whether a default answer relies on it.
    int imageQuestions = 0;

    qint64 numberOfNotesInThoughtGroupView(View&) override { return 2; }
    QPointF positionOfNoteAtIndex(View&, qint64) override { return QPointF(); }
    QString stringValueForNoteAtIndex(View&, qint64) override { return QString(); }
    void setStringValue(View&, const QString&, qint64) override {}
    void setStringValues(View&, const QStringList&, const IndexSet&) override {}
    AttributedString attributedStringValueForNoteAtIndex(View&, qint64) override { return AttributedString(); }
    void setAttributedStringValue(View&, const AttributedString&, qint64) override {}
    void setAttributedStringValues(View&, const std::vector<AttributedString>&, const IndexSet&) override {}
    std::optional<Image> imageForNoteAtIndex(View&, qint64, std::optional<QString>* filename) override
    {
        // Counted before the slot is looked at, so a call with a null slot counts as well.
        ++imageQuestions;
        if (filename)
            *filename = nameGiven;
        // The name has already been written by now, whether or not a picture follows. The explicit
        // optional gives both branches of the conditional a common type.
        return givesImage ? std::optional<Image>(Image(QImage(1, 1, QImage::Format_ARGB32))) : std::nullopt;
    }
};

// Holds only while the defaults have a body for each operation not overridden above. If one of
// them turns pure, the build stops here.
static_assert(!std::is_abstract_v<NeutralSource>);

// Asks each default that needs no picture question and expects an answer meaning "nothing", or the
// caller's own value handed back. The default file name is left to the next test because it does
// ask for the picture.
TEST(ThoughtGroupViewProtocols, TheNeutralAnswersChangeNothing)
{
    View canvas;
    NeutralSource neutral;
    TDRThoughtGroupViewDataSourceDefaults& source = neutral;
    const IndexSet some{1, 4};
    QMimeData pasteboard;

    EXPECT_FALSE(source.removeTextColorWhenExportingNoteAtIndex(canvas, 0));
    EXPECT_FALSE(source.isBackgroundShapeAtIndex(canvas, 0));
    EXPECT_FALSE(source.isStickyBackgroundShapeAtIndex(canvas, 0));
    EXPECT_FALSE(source.isImageNoteAtIndex(canvas, 0));
    EXPECT_EQ(source.imageTypeForNoteAtIndex(canvas, 0), BridgedImageFileType::png);
    // Even with a set of notes, a true flag and a two-way arrow style, the default reports that no
    // index resulted.
    EXPECT_EQ(source.newNoteAtPosition(canvas, QPointF(5, 5), 200, some, 1, true,
                                       Constants::NoteConnectionStyle::arrowsBothWays),
              NSNotFound);
    // The position comes back untouched although a new width and other arguments are given.
    EXPECT_EQ(source.setWidth(canvas, 120, 0, QPointF(33, 44), 2.0, true), QPointF(33, 44));
    EXPECT_EQ(source.widthOfNoteAtIndex(canvas, 0), 0.0);
    EXPECT_EQ(source.heightOfBackgroundShapeAtIndex(canvas, 0), 0.0);
    EXPECT_EQ(source.fontSizeOfNoteAtIndex(canvas, 0), 0.0);
    // Compared with nullopt, so an optional that holds an empty set would fail: having no answer
    // is different from answering with no connections.
    EXPECT_EQ(source.connectionsForNoteAtIndex(canvas, 0), std::nullopt);
    EXPECT_EQ(source.attributedLabelForConnectionFromNoteIndex(canvas, 0, 1), std::nullopt);
    EXPECT_FALSE(source.didDoubleClickLabelBetweenNoteAtIndex(canvas, 0, 1));
    EXPECT_EQ(source.noteIndexesInDrawingOrderFor(canvas, some), std::nullopt);
    // This operation returns a plain list, so an empty one has to express that there is no order
    // of its own, even for an input of two indexes.
    EXPECT_TRUE(source.shouldUseTopToBottomNoteIndexOrder(canvas, {1, 0}).empty());
    EXPECT_EQ(source.labelsForNotesAt(canvas, some), std::nullopt);
    EXPECT_FALSE(source.writeNotesWithIndexes(canvas, some, 1, pasteboard, QPointF()));
    // Returning false is not enough; the pasteboard must also have been left without any data.
    EXPECT_TRUE(pasteboard.formats().isEmpty());
    EXPECT_EQ(source.validateDrop(canvas, TDRDropInfo{}, -1), Qt::DropActions());
    EXPECT_FALSE(source.acceptDrop(canvas, TDRDropInfo{}, QPointF(), QSizeF(), -1, -1));
    EXPECT_EQ(source.debugDescriptionFor(canvas, 0), QString());
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataStore(canvas), QString());
    EXPECT_EQ(source.thoughtGroupViewDebugDescriptionForDataManager(canvas), QString());
    EXPECT_EQ(source.accessibilityStringForNoteAtIndex(canvas, 0), QString());
    // The set {1, 4} must come back whole, neither widened to the indexes in between nor cut down.
    EXPECT_EQ(source.adjustedIndexesForGroupedIndexes(canvas, some), some);

    // Commands do nothing, and nothing else is asked while they run.
    source.removeNotesAtIndexes(canvas, some);
    source.setSize(canvas, QSizeF(1, 1), 0, QPointF());
    source.setPositions(canvas, {QPointF(), QPointF()}, some);
    source.increaseFontSizeOfNotesAtIndexes(canvas, some);
    source.decreaseFontSizeOfNotesAtIndexes(canvas, some);
    source.updateLabels(canvas, {});
    // Covers the whole test, not just the commands. The defaults for whether a note is an image,
    // and for its image type, must also answer without asking for the picture.
    EXPECT_EQ(neutral.imageQuestions, 0);
}

// The default asks the picture question with a slot of its own and returns what it finds there,
// paying no heed to whether a picture came back.
TEST(ThoughtGroupViewProtocols, TheNeutralFileNameIsWhatThePictureQuestionLeavesInTheSlot)
{
    View canvas;
    struct Case {
        std::optional<QString> name;
        bool givesImage;
    };
    // Runs through all four combinations of name and picture. The second is the telling one: no
    // picture is given, yet "b.jpg" is still the expected name.
    for (const Case& c : {Case{QStringLiteral("a.png"), true}, Case{QStringLiteral("b.jpg"), false},
                          Case{std::nullopt, true}, Case{std::nullopt, false}}) {
        // A new source for each case starts its counter at zero, so the check for exactly one
        // question holds in each round.
        NeutralSource source;
        source.nameGiven = c.name;
        source.givesImage = c.givesImage;
        EXPECT_EQ(source.filenameForImageNoteAt(canvas, 1), c.name);
        EXPECT_EQ(source.imageQuestions, 1);
    }
}

} // namespace
