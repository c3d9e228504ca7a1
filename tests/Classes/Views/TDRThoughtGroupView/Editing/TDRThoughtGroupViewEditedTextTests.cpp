// What the editor shows when an edit starts: the colours of the text, the caret and the selection,
// the typing attributes of an empty note, the caret at a click, and the widening of a one-line note.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/NotificationCenter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace tdr;
using namespace tdrtest;

namespace {

using Answers = ScriptedBoardSource::Answers;

// Allows every note to be edited; the other answers can be scripted per note through the inherited
// answers, keyed by note index.
class EditingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    bool shouldEditNoteAtIndex(TDRThoughtGroupView&, qint64) override { return true; }
};

// A canvas wired to a scripted source, with no edit started. Tests script their answers after
// building it but before editNote, because the editor takes its text and colours when the edit
// starts.
struct Board {
    explicit Board(std::shared_ptr<DataStore> store, QRectF frame = QRectF(0, 0, 1000, 600))
        : source(std::make_shared<EditingSource>(std::move(store))), canvas(frame)
    {
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
    }

    TDRNoteEditor& editor() { return *canvas.noteEditor(); }
    // Reads the editor's document back as attributed text, so tests compare what an edit would
    // return and not Qt's own character formats.
    AttributedString shown() { return fromTextDocument(*editor().document()); }

    std::shared_ptr<EditingSource> source;
    TDRThoughtGroupView canvas;
};

// Builds a board with a single note at index 0. The default width of 200 is also the width a
// one-line note widens to, so a test that passes no width sees no change of frame from widening.
std::unique_ptr<Board> boardWith(const QString& text, QPointF position = QPointF(300, 100), double width = 200)
{
    std::shared_ptr<DataStore> store = storeWithTexts({{text, position}});
    store->noteAt(0)->setWidth(width);
    return std::make_unique<Board>(store);
}

// Reads the application's palette instead of naming colours, so the expectations hold under
// whatever theme the tests run in.
QColor systemHighlight(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(QPalette::Active, role);
}

} // namespace

TEST(ThoughtGroupViewEditedText, UncolouredTextTakesTheLabelColourOfItsFill)
{
    // A grey of 0.5 is the borderline case: it still gets black text, and 0.2 gets white.
    const struct {
        const char* name;
        Color fill;
        Color text;
    } cases[] = {
        {"light", Color::gray(0.9), Color::blackColor()},
        {"grey counts as light", Color::gray(0.5), Color::blackColor()},
        {"dark", Color::gray(0.2), Color::whiteColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Board> board = boardWith(QStringLiteral("Words"));
        board->source->answers[0] = Answers{.fillColor = std::optional<Color>(c.fill)};
        board->canvas.editNote(0, nullptr, false, false);
        const AttributedString shown = board->shown();
        EXPECT_EQ(shown.attributes(0).foregroundColor, c.text);
        // Index 4 is the last character of "Words", so together with index 0 this covers both ends
        // of the text.
        EXPECT_EQ(shown.attributes(4).foregroundColor, c.text) << "the whole text";
        EXPECT_EQ(board->editor().insertionPointColor(), c.text.toQColor());
        EXPECT_EQ(board->editor().backgroundColor(), c.fill.toQColor());
        EXPECT_EQ(board->editor().palette().color(QPalette::Highlight), systemHighlight(QPalette::Highlight));
        // The highlight itself stays the system's, but the text on it depends on the note's text
        // colour: one that contrasts with white uses the system's highlighted text colour, any
        // other gets black.
        EXPECT_EQ(board->editor().palette().color(QPalette::HighlightedText),
                  contrastsWithWhite(c.text) ? systemHighlight(QPalette::HighlightedText) : QColor(Qt::black));
    }
}

TEST(ThoughtGroupViewEditedText, TextWithAColourKeepsItAndTheCaretTakesIt)
{
    const std::unique_ptr<Board> board = boardWith(QStringLiteral("Red text"));
    const Color red = Color::rgb(0.8, 0.1, 0.1);
    // The colour sits in the attributed string itself, so the label colour of the fill must not
    // replace it, and the caret follows the text instead of the fill.
    board->source->answers[0] =
        Answers{.attributedString = AttributedString(QStringLiteral("Red text"),
                                                     TextAttributes{.font = pinnedFont(12), .foregroundColor = red})};
    board->canvas.editNote(0, nullptr, false, false);
    EXPECT_EQ(board->shown().attributes(0).foregroundColor, red);
    EXPECT_EQ(board->editor().insertionPointColor(), red.toQColor());
}

TEST(ThoughtGroupViewEditedText, WithoutAFillTheBackgroundDecides)
{
    const std::unique_ptr<Board> board = boardWith(QStringLiteral("Words"));
    board->canvas.setBackgroundColor(Color::gray(0.1));
    // The answer is an empty colour, meaning the note has no fill; the canvas's dark background, a
    // grey of 0.1, then decides and gives white text.
    board->source->answers[0] = Answers{.fillColor = std::optional<Color>()};
    board->canvas.editNote(0, nullptr, false, false);
    EXPECT_EQ(board->canvas.editSession().adjustedForegroundColorForNoteBeingEdited(), Color::whiteColor());
    EXPECT_EQ(board->shown().attributes(0).foregroundColor, Color::whiteColor());
    EXPECT_EQ(board->editor().backgroundColor(), Color::gray(0.1).toQColor());
}

TEST(ThoughtGroupViewEditedText, AnEmptyRichNoteTypesInTheNotesOwnAttributes)
{
    // An empty document has no character to carry a font, colour or paragraph style, so they have
    // to arrive as typing attributes. The size comes from the stored note, the indent, alignment
    // and fill from the scripted answers.
    std::shared_ptr<DataStore> store = storeWithTexts({{QString(), QPointF(40, 40)}});
    store->noteAt(0)->setFontSize(20);
    const auto board = std::make_unique<Board>(store);
    board->source->answers[0] = Answers{.indent = 18.0,
                                       .alignment = NSTextAlignment::center,
                                       .fillColor = std::optional<Color>(Color::gray(0.1))};
    board->canvas.editNote(0, nullptr, false, false);
    ASSERT_TRUE(board->editor().toPlainText().isEmpty());
    const TextAttributes typing = board->editor().typingAttributes();
    EXPECT_EQ(typing.font, pinnedFont(20));
    EXPECT_EQ(typing.foregroundColor, Color::whiteColor());
    ASSERT_TRUE(typing.paragraphStyle);
    EXPECT_EQ(typing.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(typing.paragraphStyle->headIndent, 18.0);

    // The first character typed takes them, and the empty note's one line is as tall as its font.
    const QRectF note = board->canvas.rectOfNoteAtIndex(0);
    // The text area is 8 lower than the note in total, so an editor sized for some other font than
    // the note's 20 would miss this height.
    EXPECT_EQ(board->editor().frame().height(), note.height() - 8);
    // Goes through real key events, to show that the typing attributes reach the character and are
    // not merely reported by the editor.
    QTest::keyClicks(&board->editor(), QStringLiteral("x"));
    const TextAttributes typed = board->shown().attributes(0);
    EXPECT_EQ(typed.font, pinnedFont(20));
    EXPECT_EQ(typed.foregroundColor, Color::whiteColor());
    ASSERT_TRUE(typed.paragraphStyle);
    EXPECT_EQ(typed.paragraphStyle->alignment, NSTextAlignment::center);
    // The one scripted indent of 18 applies to the first line as well as to the following lines,
    // whose indent was checked above as headIndent.
    EXPECT_EQ(typed.paragraphStyle->firstLineHeadIndent, 18.0);
}

TEST(ThoughtGroupViewEditedText, APlainTextBoardGivesTheEditorTheNotesFontAndColour)
{
    const std::unique_ptr<Board> board = boardWith(QStringLiteral("Plain words"));
    board->canvas.setIsRichText(false);
    // On a plain text board the font size and colour come from the note's separate answers and
    // apply to the whole text; index 10 below is the last character of "Plain words".
    board->source->answers[0] = Answers{.fontSize = 17.0, .textColor = std::optional<Color>(Color::rgb(0, 0, 1))};
    board->canvas.editNote(0, nullptr, false, false);
    const AttributedString shown = board->shown();
    EXPECT_EQ(shown.string(), QStringLiteral("Plain words"));
    EXPECT_EQ(shown.attributes(0).font, pinnedFont(17));
    EXPECT_EQ(shown.attributes(10).foregroundColor, Color::rgb(0, 0, 1));
    EXPECT_EQ(board->editor().typingAttributes().font, pinnedFont(17));
    EXPECT_EQ(board->editor().insertionPointColor(), QColor(0, 0, 255));

    // Without a colour of the note's own, the default text colour for its fill.
    const std::unique_ptr<Board> other = boardWith(QStringLiteral("Plain"));
    other->canvas.setIsRichText(false);
    // No text colour is scripted here, so the dark fill decides and the text turns white.
    other->source->answers[0] = Answers{.fillColor = std::optional<Color>(Color::gray(0.1))};
    other->canvas.editNote(0, nullptr, false, false);
    EXPECT_EQ(other->shown().attributes(0).foregroundColor, Color::whiteColor());
}

TEST(ThoughtGroupViewEditedText, AClickPutsTheCaretAtTheNearerEdgeOfTheCharacter)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QWidget window;
        const std::unique_ptr<Board> board = boardWith(QStringLiteral("WWWW"), QPointF(40.5, 30));
        board->canvas.setParent(&window);
        board->canvas.setScaleFactor(scale, false);
        // The window takes the canvas's size after the scale is set, so the canvas fits in it at
        // either zoom.
        window.resize(board->canvas.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Where each part of the second W stands in the window, at the editor's layout.
        board->canvas.editNote(0, nullptr, false, false);
        // The edit is opened first because the line and its character edges can be read only once
        // the editor's text has been laid out.
        const QTextLine line = board->editor().document()->begin().layout()->lineAt(0);
        const double left = line.cursorToX(1);
        const double right = line.cursorToX(2);
        // With edges at 10 and 20, for example, the clicks fall at 12.5, 15 and 17.5 and give
        // carets 1, 1 and 2: a click exactly in the middle goes to the left edge.
        const struct {
            const char* where;
            double x;
            int caret;
        } clicks[] = {
            {"its left quarter", left + (right - left) / 4, 1},
            {"its middle", (left + right) / 2, 1},
            {"its right quarter", right - (right - left) / 4, 2},
        };
        for (const auto& click : clicks) {
            SCOPED_TRACE(click.where);
            const QPointF inEditor = board->editor().widgetPoint(QPointF(click.x, 5));
            const QPointF inWindow = board->editor().mapTo(&window, inEditor);
            // The local position (3, 3) has nothing to do with the click, so the carets come out
            // right only if the place is taken from the window or global position.
            const QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(3, 3), inWindow, window.mapToGlobal(inWindow),
                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // Each click starts the edit anew on a note that is already open, and the caret must
            // move to the new place without leaving a selection.
            board->canvas.editNote(0, &event, false, false);
            EXPECT_FALSE(board->editor().textCursor().hasSelection());
            EXPECT_EQ(board->editor().textCursor().position(), click.caret);
        }
        board->canvas.setParent(nullptr);
    }
}

TEST(ThoughtGroupViewEditedText, AOneLineNoteWidensToTheDefaultWidth)
{
    const QString oneLine = QStringLiteral("Short");
    const QString twoLines = QStringLiteral("A text that takes two lines");
    struct Case {
        const char* name;
        QString text;
        double x;
        std::optional<NSTextAlignment> alignment;
        bool sideways;
        bool resize;
        double noteX;     // the note's cached frame afterwards
        double noteWidth;
    };
    // Widening from 120 to 200 adds 80. Left alignment keeps x at 300, centring moves it by half
    // to 260, and right alignment moves it by all 80 to 220. A right aligned note at 20 ends at
    // 140 and would have to start at -60; it stops at 0 and keeps its right edge, so it is only
    // 140 wide.
    const Case cases[] = {
        {"left aligned", oneLine, 300, NSTextAlignment::left, true, true, 300, 200},
        {"centred", oneLine, 300, NSTextAlignment::center, true, true, 260, 200},
        {"right aligned", oneLine, 300, NSTextAlignment::right, true, true, 220, 200},
        {"centred, not moved sideways", oneLine, 300, NSTextAlignment::center, false, true, 300, 200},
        {"right aligned near the left edge", oneLine, 20, NSTextAlignment::right, true, true, 0, 140},
        // Its text would still start right of 0, but the note itself would not.
        {"right aligned, note edge short of the left edge", oneLine, 74, NSTextAlignment::right, true, true, 0, 194},
        {"two lines", twoLines, 300, std::nullopt, false, true, 300, 120},
        {"resize not allowed", oneLine, 300, std::nullopt, false, false, 300, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of 120 is too narrow for the longer text to fit on one line, which makes it the
        // two-line case, and leaves the short text room to widen.
        const std::unique_ptr<Board> board = boardWith(c.text, QPointF(c.x, 100), 120);
        board->source->answers[0] = Answers{.alignment = c.alignment, .canMoveSideways = c.sideways};
        // Loads the frames with the scripted alignment before the edit, so the checks below
        // compare against a known start of 120 wide at the case's x.
        board->canvas.reloadData();
        const QRectF before = board->canvas.rectOfNoteAtIndex(0);
        ASSERT_EQ(before.x(), c.x);
        ASSERT_EQ(before.width(), 120.0);

        board->canvas.editNote(0, nullptr, false, c.resize);
        // Reads the cached frames directly, because the new frame has to be stored there and not
        // only used to place the editor.
        const QRectF after = board->canvas.allNoteRects()[0];
        EXPECT_EQ(after.x(), c.noteX);
        EXPECT_EQ(after.width(), c.noteWidth);
        EXPECT_EQ(after.y(), before.y());
        // The editor is inset by 8 on each side: a note at 300 that is 200 wide puts it at 308
        // with a width of 184.
        EXPECT_EQ(board->editor().frame().x(), c.noteX + 8);
        EXPECT_EQ(board->editor().frame().width(), c.noteWidth - 16);
        // Probes a tiny square just inside the new top left corner. For the centred note that is
        // at 261, outside the old frame that began at 300, so an index still holding the old frame
        // would find nothing.
        EXPECT_EQ(board->canvas.indexesOfItems(QRectF(after.x() + 1, after.y() + 1, 1, 1), TDRThoughtGroupView::NoteType::all), IndexSet{0})
            << "the spatial index knows the new frame";
    }
}

TEST(ThoughtGroupViewEditedText, AdjustMeasuresTheFirstParagraphOnly)
{
    const std::unique_ptr<Board> board = boardWith(QStringLiteral("One line"), QPointF(300, 100), 120);
    board->canvas.reloadData();
    const QRectF note = board->canvas.rectOfNoteAtIndex(0);
    // Both the rectangle and the flag are passed in and changed in place. The text area starts at
    // 104 wide, the note's 120 less 8 on each side.
    QRectF textArea = board->canvas.textRect(note);
    bool changed = false;
    // A text whose first paragraph is the note's one line widens it, whatever follows.
    board->canvas.editSession().adjust(textArea, AttributedString(QStringLiteral("One line\nand another"),
                                                   TextAttributes{.font = pinnedFont(12)}),
                        0, changed);
    EXPECT_TRUE(changed);
    // The default note width of 200 less the two paddings of 8.
    EXPECT_EQ(textArea.width(), 184.0);
    // A taller first paragraph leaves it alone, and the flag is never cleared.
    QRectF untouched = board->canvas.textRect(note);
    // At 30 points the first paragraph is taller than the note's single line of 12 points, so it
    // does not count as a one-line note.
    board->canvas.editSession().adjust(untouched, AttributedString(QStringLiteral("One line"), TextAttributes{.font = pinnedFont(30)}),
                        0, changed);
    EXPECT_EQ(untouched, board->canvas.textRect(note));
    EXPECT_TRUE(changed);

    // Near the board's right edge it widens only to one padding short of it, so the note ends there.
    const double edge = board->canvas.boardFrame().width();
    // Starts 122 from the board's edge and ends 18 short of it. The full text width of 184 would
    // pass the edge by 62, so it is cut to 114, which leaves the 8 of padding.
    QRectF nearEdge(edge - 122, textArea.y(), 104, textArea.height());
    board->canvas.editSession().adjust(nearEdge, AttributedString(QStringLiteral("One line"), TextAttributes{.font = pinnedFont(12)}),
                         0, changed);
    EXPECT_EQ(nearEdge.x(), edge - 122);
    EXPECT_EQ(nearEdge.right() + 8, edge);
}

TEST(ThoughtGroupViewEditedText, TypingANewLineGrowsTheNoteByOneLine)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Keeps every height change the canvas reports, in order, so the test can check how often
        // it reports as well as by how much.
        class HeightRecorder : public EditingSource {
        public:
            using EditingSource::EditingSource;
            void noteEditorDidChangeHeightAtIndex(TDRThoughtGroupView&, qint64 index, double change) override
            {
                reports.emplace_back(index, change);
            }
            std::vector<std::pair<qint64, double>> reports;
        };
        auto source = std::make_shared<HeightRecorder>(storeWithTexts({{QStringLiteral("One line"), QPointF(50, 40)}}));
        source->defaultFont = pinnedFont(12);
        TDRThoughtGroupView canvas(QRectF(0, 0, 600, 400));
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.setScaleFactor(scale, false);
        int reloads = 0;
        // Observes this canvas's reload notifications and counts them, to show that starting an
        // edit reloads once and not repeatedly.
        const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
            TDRThoughtGroupView::didReloadNotification, &canvas, [&reloads](const Notification&) { ++reloads; });
        canvas.editNote(0, nullptr, false, false);
        EXPECT_EQ(reloads, 1) << "one reload starts the edit";
        EXPECT_TRUE(source->reports.empty()) << "the note keeps its height";
        const QRectF before = canvas.rectOfNoteAtIndex(0);

        TDRNoteEditor& editor = *canvas.noteEditor();
        editor.moveCursor(QTextCursor::End);
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("two"));
        // Measures one line at the unscaled font size. The same value is expected at zoom 2, so
        // the reported change and the note's frame are in board units.
        const double line = heightForDrawing(AttributedString(QStringLiteral("x"), TextAttributes{.font = pinnedFont(12)}),
                                             100, false, false);
        // Return adds the line and "two" fits on it, so four key presses give a single report.
        ASSERT_EQ(source->reports.size(), 1u);
        EXPECT_EQ(source->reports[0], (std::pair<qint64, double>{0, line}));
        const QRectF after = canvas.rectOfNoteAtIndex(0);
        EXPECT_EQ(after.height(), before.height() + line);
        // The editor has to follow the grown note at once, or the new line would lie outside its
        // frame.
        EXPECT_EQ(editor.frame(), canvas.textRect(after));
    }
}

TEST(ThoughtGroupViewEditedText, AFractionalSizeShowsWholeAndComesBackExact)
{
    std::shared_ptr<DataStore> store = storeWithTexts({{QStringLiteral("Half a point"), QPointF(40, 40)}});
    store->noteAt(0)->setFontSize(13.5);
    const auto board = std::make_unique<Board>(store);
    board->canvas.editNote(0, nullptr, false, false);
    // The first fragment of the first block carries the format Qt actually draws with, where a
    // pixel size is a whole number: 13.5 is shown as 14.
    const QTextCharFormat shownFormat = board->editor().document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(shownFormat.font().pixelSize(), 14) << "Qt shows whole pixels";
    // The exact size has to travel alongside the rounded one, or merely opening and closing an
    // edit would turn 13.5 into 14.
    EXPECT_EQ(fontSize(*board->shown().attributes(0).font), 13.5);
    // The caret goes behind the last character so that the typed letter takes over its format,
    // including the exact size and not just the rounded one.
    board->editor().moveCursor(QTextCursor::End);
    QTest::keyClicks(&board->editor(), QStringLiteral("s"));
    const AttributedString typed = board->shown();
    EXPECT_EQ(typed.string(), QStringLiteral("Half a points"));
    EXPECT_EQ(fontSize(*typed.attributes(typed.length() - 1).font), 13.5);
}
