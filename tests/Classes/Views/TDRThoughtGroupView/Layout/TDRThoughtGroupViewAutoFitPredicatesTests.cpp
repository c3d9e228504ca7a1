// Whether a note or shape has the size auto-fit would give it: whole points for the document's
// records, exact widths for the one-line questions.
#include "Classes/Views/TDRThoughtGroupView/AutoFitTestSupport.h"

#include "Extensions/MeasuredHeightMemo.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using TextValue = View::TextValue;

TEST(ThoughtGroupViewAutoFitPredicates, RecordsRoundDownWhileTheOneLineQuestionIsExact)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Fitted note"), {10, 10}}}));
    const double fitted = board.fitted(board.text(0));
    ASSERT_EQ(fitted, std::floor(fitted));

    board.setWidth(0, fitted + 0.4);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_TRUE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted + 1);
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, AFinalLineFeedDoesNotCountForTheRecord)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Ends a line\n"), {10, 10}}}));
    board.setWidth(0, board.fitted(AttributedString(QStringLiteral("Ends a line"), TextAttributes{.font = pinnedFont(12)})));
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, ParagraphsThatKeepTheirLinesCountAsOneLineEach)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("First paragraph\nand a longer second one"), {10, 10}}}));
    const double fitted = board.fitted(board.text(0));
    board.setWidth(0, fitted);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    EXPECT_TRUE(board.canvas.isSingleLineAutoFittedNote(0));

    board.setWidth(0, fitted - 10); // the second paragraph wraps
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, ShapesCompareTheirSizeWithTheRectangleAroundTheirItems)
{
    auto store = storeWithShapes({QRectF(50, 50, 300, 200), QRectF(500, 50, 100, 100)});
    DataStore::Notes notes = store->notes().toVector();
    auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("carried")));
    note->setUniqueID(9);
    note->setPosition(QPointF(100, 100));
    note->setWidth(100);
    notes.push_back(note);
    store->setNotes(std::move(notes));
    FittingBoard board(store);
    const QRectF enclosing = board.canvas.backgroundShapeRectEnclosingNotes(IndexSet{2});

    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0)); // larger than its item
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(1)); // carries nothing, whatever its size

    // The size of the enclosing rectangle, a little off to the side and fractions apart.
    TDRNote& shape = board.note(0);
    shape.setPosition(enclosing.topLeft() - QPointF(5, 3));
    shape.setWidth(enclosing.width() + 0.3);
    shape.setShapeHeight(enclosing.height() + 0.01);
    board.canvas.reloadData();
    ASSERT_NE(board.rect(0).topLeft(), enclosing.topLeft());
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));

    shape.setShapeHeight(enclosing.height() + 1);
    board.canvas.reloadData();
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, PicturesAndIndexesWithoutANoteAreNeverFitted)
{
    FittingBoard board(storeWithTexts({{QString(), {10, 10}}, {QStringLiteral("laid out"), {10, 100}}}));
    board.note(0).setImage(pictureOfSize(20, 20));
    board.note(0).setWidth(20);
    board.canvas.reloadData();
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0));

    board.setWidth(1, board.fitted(board.text(1)));
    ASSERT_TRUE(board.canvas.isSingleLineAutoFittedNote(1));
    board.canvas.setAllNoteRects({board.rect(0)});
    // The record is of the note as stored, whatever the layout holds; the one-line question reads
    // the layout.
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(1));
    EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(1));
    for (qint64 index : {qint64(-1), qint64(7)}) {
        EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(index)) << index;
        EXPECT_FALSE(board.canvas.isSingleLineAutoFittedNote(index)) << index;
    }
}

TEST(ThoughtGroupViewAutoFitPredicates, PlainTextIsMeasuredInTheNotesAttributes)
{
    auto store = storeWithTexts({{QStringLiteral("Big"), {10, 10}}});
    store->noteAt(0)->setFontSize(30);
    FittingBoard board(store);
    const AttributedString inNoteAttributes(QStringLiteral("Big"), board.canvas.attributesForNote(0));
    board.setWidth(0, board.fitted(inNoteAttributes));

    // A given text: a plain one in the note's attributes, a formatted one as it is.
    EXPECT_TRUE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(TextValue(QStringLiteral("Big")), 0));
    EXPECT_FALSE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(
        TextValue(AttributedString(QStringLiteral("Big"), TextAttributes{.font = pinnedFont(12)})), 0));
    // The width is the stored one, not the laid-out one.
    board.source->storedWidths[0] = board.rect(0).width() + 1;
    EXPECT_FALSE(board.canvas.textValueIsAutoFittedToOneLineForNoteAtIndex(TextValue(QStringLiteral("Big")), 0));
    board.source->storedWidths.clear();

    // A plain-text board records notes fitted in their own size.
    board.canvas.setIsRichText(false);
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
}

// ---- Records remembered between saves --------------------------------------------------------

// Every note's record, as a save asks it: the shapes together, over one reading of the stored
// frames.
std::vector<bool> records(const View& canvas)
{
    std::vector<bool> answers;
    IndexSet shapes;
    for (qint64 index = 0; index < canvas.numberOfNotes(); ++index) {
        const bool isShape = canvas.noteType(index) == View::NoteType::backgroundShape;
        answers.push_back(!isShape && canvas.isAutoFittedItemAtIndex(index));
        if (isShape)
            shapes.insert(index);
    }
    for (const qint64 shape : canvas.autoFittedShapes(shapes, canvas.storedNoteRects()))
        answers[size_t(shape)] = true;
    return answers;
}

std::uint64_t measuredSoFar(const View& canvas)
{
    return canvas.heightMemo() ? canvas.heightMemo()->measuredCount() : 0;
}

// The texts a fit measures, in a board's note order: every kind the record treats apart.
std::shared_ptr<DataStore> storeOfFittedTexts()
{
    auto store = storeWithTexts({{QStringLiteral("Fitted note"), {10, 10}},
                                 {QStringLiteral("Ends a line\n"), {10, 60}},
                                 {QString(), {10, 110}},
                                 {QStringLiteral("First paragraph\nand a longer second one"), {10, 160}},
                                 {QStringLiteral("Larger and indented"), {10, 220}},
                                 {QStringLiteral("\n"), {10, 280}}});
    store->noteAt(4)->setFontSize(17);
    store->noteAt(4)->setIndentLevel(1);
    return store;
}

// The note's text as the record measures it, built anew, so nothing remembered can answer for it.
AttributedString fittedTextBuiltAnew(FittingBoard& board, qint64 index)
{
    const AttributedString shown =
        board.canvas.isRichText()
            ? board.text(index)
            : AttributedString(board.source->stringValueForNoteAtIndex(board.canvas, index), board.canvas.attributesForNote(index));
    const bool endsALine = shown.string().endsWith(u'\n');
    return shown.attributedSubstring(NSRange{0, shown.length() - (endsALine ? 1 : 0)});
}

TEST(ThoughtGroupViewAutoFitPredicates, RecordsOfUnchangedTextsAreRememberedAndEqualFreshOnes)
{
    for (const bool richText : {true, false}) {
        SCOPED_TRACE(richText ? "formatted text" : "plain text");
        FittingBoard board(storeOfFittedTexts());
        board.canvas.setIsRichText(richText);
        // Fitted notes and notes a point wider in turn.
        std::vector<bool> expected;
        for (qint64 index = 0; index < board.canvas.numberOfNotes(); ++index) {
            const double fitted = board.fitted(fittedTextBuiltAnew(board, index));
            board.note(index).setWidth(index % 2 == 0 ? fitted : fitted + 1);
            expected.push_back(index % 2 == 0);
        }
        board.canvas.reloadData();

        EXPECT_EQ(records(board.canvas), expected);
        const std::uint64_t measured = measuredSoFar(board.canvas);
        // The next save, after an edit elsewhere laid the board out again.
        board.canvas.reloadData();
        EXPECT_EQ(records(board.canvas), expected);
        EXPECT_EQ(measuredSoFar(board.canvas), measured) << "nothing is measured again";

        // Remembered widths are the measured ones, bit for bit.
        FittingBoard fresh(board.source->store());
        fresh.canvas.setIsRichText(richText);
        fresh.canvas.reloadData();
        for (qint64 index = 0; index < board.canvas.numberOfNotes(); ++index) {
            EXPECT_EQ(board.canvas.widthForNote(board.text(index), 0.0), fresh.fitted(board.text(index))) << index;
            EXPECT_EQ(board.canvas.rectOfNoteAtIndex(index).width(), fresh.canvas.rectOfNoteAtIndex(index).width()) << index;
        }
        EXPECT_EQ(records(fresh.canvas), expected);
    }
}

TEST(ThoughtGroupViewAutoFitPredicates, ARecordFollowsItsNotesText)
{
    FittingBoard board(storeWithTexts({{QStringLiteral("Fitted note"), {10, 10}}, {QStringLiteral("Another"), {10, 60}}}));
    board.setWidth(0, board.fitted(board.text(0)));
    ASSERT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
    board.canvas.isAutoFittedItemAtIndex(1);
    const std::uint64_t measured = measuredSoFar(board.canvas);

    board.note(0).setString(QStringLiteral("Fitted note, and then some"));
    board.canvas.reloadData();
    const std::uint64_t laidOut = measuredSoFar(board.canvas);
    EXPECT_GT(laidOut, measured) << "the new text's height";
    EXPECT_FALSE(board.canvas.isAutoFittedItemAtIndex(0)) << "the width was the old text's";
    board.canvas.isAutoFittedItemAtIndex(1);
    EXPECT_EQ(measuredSoFar(board.canvas), laidOut) << "no width: the longer text wraps in the note, as its layout showed";

    board.setWidth(0, board.fitted(fittedTextBuiltAnew(board, 0)));
    EXPECT_TRUE(board.canvas.isAutoFittedItemAtIndex(0));
}

TEST(ThoughtGroupViewAutoFitPredicates, ANewDefaultFontMeasuresTheRecordsAgain)
{
    FittingBoard board(storeOfFittedTexts());
    const std::vector<bool> before = records(board.canvas);
    std::uint64_t measured = measuredSoFar(board.canvas);
    records(board.canvas);
    ASSERT_EQ(measuredSoFar(board.canvas), measured);

    const std::optional<QFont> saved = NSFont::userFont();
    NSFont::setUserFont(NSFont::traitApply(pinnedFont(24), NSFont::Trait::bold));
    measured = measuredSoFar(board.canvas);
    const std::vector<bool> after = records(board.canvas);
    const std::uint64_t measuredAfter = measuredSoFar(board.canvas);
    FittingBoard fresh(board.source->store());
    const std::vector<bool> freshAfter = records(fresh.canvas);
    NSFont::setUserFont(saved);

    EXPECT_GT(measuredAfter, measured) << "the memo forgot what it measured in the old font";
    EXPECT_EQ(after, freshAfter);
    EXPECT_EQ(after, before) << "these notes name their font";
}

// Every note's answer, as its text and width give it now.
void expectLayoutsAnswersAgree(const View& canvas, const std::vector<bool>& expected)
{
    ASSERT_EQ(canvas.numberOfNotes(), qint64(expected.size()));
    for (qint64 index = 0; index < canvas.numberOfNotes(); ++index)
        EXPECT_EQ(canvas.isAutoFittedItemAtIndex(index), expected[size_t(index)]) << "note " << index;
}

TEST(ThoughtGroupViewAutoFitPredicates, AnswersFollowTheNotesThroughChangesOfTheList)
{
    // All as wide as the fitted text, so an answer kept for another note would pass for this one;
    // enough of them for the canvas to follow a few entering without laying out the whole board.
    const QString fitted = QStringLiteral("Fitted note");
    const QString shorter = QStringLiteral("Short");
    std::vector<std::pair<QString, QPointF>> texts;
    std::vector<bool> expected;
    for (int k = 0; k < 24; ++k) {
        const QString& text = k % 3 == 0 ? fitted : k % 3 == 1 ? shorter : longText();
        texts.push_back({text, QPointF(10, 10 + 60.0 * k)});
        expected.push_back(k % 3 == 0);
    }
    FittingBoard board(storeWithTexts(texts));
    const double width = board.fitted(board.text(0));
    for (qint64 index = 0; index < qint64(texts.size()); ++index)
        board.note(index).setWidth(width);
    board.canvas.reloadData();
    expectLayoutsAnswersAgree(board.canvas, expected);

    // The first note leaves: the rest move down one place.
    DataStore::Notes notes = board.source->store()->notes().toVector();
    notes.erase(notes.begin());
    expected.erase(expected.begin());
    board.source->store()->setNotes(notes);
    ASSERT_TRUE(board.canvas.notesWereRemoved(IndexSet(0)));
    expectLayoutsAnswersAgree(board.canvas, expected);

    // A fitted note enters at the front, a shorter one further on.
    const auto note = [&](const QString& text, qint64 id) {
        auto made = std::make_shared<TDRNote>(std::optional<QString>(text));
        made->setUniqueID(id);
        made->setPosition(QPointF(300, 10.0 * double(id)));
        made->setWidth(width);
        made->setFontSize(12);
        return made;
    };
    notes.insert(notes.begin(), note(fitted, 40));
    expected.insert(expected.begin(), true);
    notes.insert(notes.begin() + 3, note(shorter, 41));
    expected.insert(expected.begin() + 3, false);
    board.source->store()->setNotes(notes);
    ASSERT_TRUE(board.canvas.notesWereInserted(IndexSet{0, 3}));
    expectLayoutsAnswersAgree(board.canvas, expected);

    // A note's text and another's width change, and only those notes are laid out again.
    board.note(0).setString(shorter);
    board.note(1).setString(fitted);
    ASSERT_TRUE(expected[7]);
    board.note(7).setWidth(width + 1);
    expected[0] = false;
    expected[1] = true;
    expected[7] = false;
    board.canvas.reloadNotes(IndexSet{0, 1, 7});
    expectLayoutsAnswersAgree(board.canvas, expected);
}

// A source that counts the kind questions the canvas asks.
class KindCountingSource : public FittingSource {
public:
    using FittingSource::FittingSource;
    int kindQuestions = 0;
    bool isBackgroundShapeAtIndex(View& view, qint64 index) override
    {
        ++kindQuestions;
        return FittingSource::isBackgroundShapeAtIndex(view, index);
    }
};

TEST(ThoughtGroupViewAutoFitPredicates, RecordingEveryShapeDoesNotWalkTheBoardForEachShape)
{
    // 40 shapes side by side, each carrying one note.
    std::vector<QRectF> rects;
    for (int i = 0; i < 40; ++i)
        rects.push_back(QRectF(300.0 * i, 0, 260, 100));
    auto store = storeWithShapes(rects);
    DataStore::Notes notes = store->notes().toVector();
    for (int i = 0; i < 40; ++i) {
        auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("carried")));
        note->setUniqueID(100 + i);
        note->setPosition(QPointF(300.0 * i + 20, 20));
        note->setWidth(100);
        notes.push_back(note);
    }
    store->setNotes(std::move(notes));
    auto source = std::make_shared<KindCountingSource>(store);
    source->defaultFont = pinnedFont(12);
    View canvas;
    canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    canvas.reloadData();

    source->kindQuestions = 0;
    const std::vector<bool> answers = records(canvas);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 0);
    // Each note's own kind, each shape's again, and its one item's: a few per note, not a walk of
    // all 80 per shape.
    EXPECT_LE(source->kindQuestions, 4 * 80);
}

} // namespace
