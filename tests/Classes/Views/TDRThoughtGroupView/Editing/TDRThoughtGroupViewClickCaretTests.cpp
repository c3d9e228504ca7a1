// A click on the only selected note opens it with the caret where the click was, whatever the zoom,
// also when the click lands in the note's padding around its text.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

class EditingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    bool shouldEditNoteAtIndex(TDRThoughtGroupView&, qint64) override { return true; }
};

struct ShownBoard {
    explicit ShownBoard(double scale)
        : source(std::make_shared<EditingSource>(storeWithTexts({{QStringLiteral("Hello world"), QPointF(40, 30)}}))),
          canvas(QRectF(0, 0, 600, 400)), scrolled(canvas, QSize(500, 300))
    {
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.setScaleFactor(scale, false);
        scrolled.scrollView.show();
    }

    TDRNoteEditor& editor() { return *canvas.noteEditor(); }
    // Where the caret before `character` stands on the board, at the vertical offset `dy` from
    // the top of the note's text (negative: in the padding above it).
    QPointF boardPointBefore(int character, double dy)
    {
        canvas.editNote(0, nullptr, false, false);
        const QTextLine line = editor().document()->begin().layout()->lineAt(0);
        const QPointF inEditor = editor().widgetPoint(QPointF(line.cursorToX(character), dy));
        const QPointF onCanvas = editor().mapTo(&canvas, inEditor);
        canvas.tempEndEditing();
        return onCanvas / canvas.scaleFactor();
    }

    std::shared_ptr<EditingSource> source;
    TDRThoughtGroupView canvas;
    InScrollView scrolled;
};

} // namespace

TEST(ThoughtGroupViewClickCaret, AClickOnTheSelectedNotePutsTheCaretUnderThePointer)
{
    const struct {
        const char* where;
        int character; // "Hello world": 5 is the end of the first word
        double dx;     // board points right of that edge
        double dy;     // board points below the top of the text
        int caret;
    } clicks[] = {
        {"at the end of a word", 5, 0.5, 6, 5},
        {"in the middle of a word", 2, 0.5, 6, 2},
        {"after the last word", 11, 3, 6, 11},
        {"in the padding above the text", 5, 0.5, -2, 5},
        {"in the padding below the text", 2, 0.5, 16.5, 2},
    };
    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const auto& click : clicks) {
            SCOPED_TRACE(testing::Message() << "zoom " << scale << ", " << click.where);
            ShownBoard board(scale);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&board.scrolled.scrollView));
            const QPointF onBoard = board.boardPointBefore(click.character, click.dy) + QPointF(click.dx, 0);
            ASSERT_TRUE(board.canvas.rectOfNoteAtIndex(0).contains(onBoard));
            board.canvas.selectNoteIndexes(IndexSet(0), false);
            QTest::mouseClick(&board.canvas, Qt::LeftButton, Qt::NoModifier, (onBoard * scale).toPoint());
            ASSERT_EQ(board.canvas.editedNoteIndex(), 0);
            EXPECT_FALSE(board.editor().textCursor().hasSelection());
            EXPECT_EQ(board.editor().textCursor().position(), click.caret);
        }
    }
}
