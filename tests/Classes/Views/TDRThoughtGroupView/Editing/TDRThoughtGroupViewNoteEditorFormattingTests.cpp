// The note being edited following formatting changes in its editor: text colour, indent, and the
// editor's frame read back from the data source.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

// Holds a one-note board with the edit of that note already open. The text and position go into
// the note before the board takes the list, so the edit starts from them. The editor and canvas
// come back as references into the board and are valid for as long as this object lives.
struct Edited {
    explicit Edited(const QString& text = QStringLiteral("Some words"), QPointF position = QPointF(20, 20))
    {
        DataStore::Notes notes = textNotes(1);
        notes[0]->setString(text);
        notes[0]->setPosition(position);
        board = std::make_unique<RealCanvasBoard>(std::move(notes));
        board->canvas->reloadData();
        board->canvas->editNote(0, nullptr, true, false);
    }
    TDRNoteEditor& editor() const { return *board->canvas->noteEditor(); }
    TDRThoughtGroupView& canvas() const { return *board->canvas; }
    // Converts the live document on each call, so a text taken before a change can be compared
    // with one taken after it.
    AttributedString text() const { return fromTextDocument(*editor().document()); }

    std::unique_ptr<RealCanvasBoard> board;
};

const Color red = Color::rgb(1, 0, 0);

} // namespace

TEST(ThoughtGroupViewNoteEditorFormatting, TheTextColourIsOneNamedStepAndColoursTheCaret)
{
    Edited edit;
    ASSERT_EQ(edit.canvas().editedNoteIndex(), 0);
    edit.canvas().setNoteEditorTextColor(red);
    const AttributedString text = edit.text();
    // Each character is checked, so a colour applied to just part of "Some words" fails with the
    // index where it stops.
    for (qsizetype i = 0; i < text.length(); ++i)
        EXPECT_EQ(text.attributes(i).foregroundColor, red) << i;
    EXPECT_EQ(edit.canvas().noteUndoManager()->undoActionName(), QStringLiteral("Change Text Color"));
    EXPECT_EQ(edit.editor().insertionPointColor(), red.toQColor());

    // A single undo has to be enough, which is what makes the colour change one step.
    edit.canvas().noteUndoManager()->undo();
    EXPECT_NE(edit.text().attributes(0).foregroundColor, red) << "one step takes it back";
}

TEST(ThoughtGroupViewNoteEditorFormatting, ARefusedColourChangeStillColoursTheCaret)
{
    Edited edit;
    const AttributedString before = edit.text();
    // A read-only editor refuses the change to its text, but the caret colour is set all the same.
    edit.editor().setEditable(false);
    edit.canvas().setNoteEditorTextColor(red);
    EXPECT_EQ(edit.text(), before);
    EXPECT_EQ(edit.editor().insertionPointColor(), red.toQColor());

    // Without a colour the caret keeps its own.
    edit.canvas().setNoteEditorTextColor(std::nullopt);
    EXPECT_EQ(edit.editor().insertionPointColor(), red.toQColor());
}

TEST(ThoughtGroupViewNoteEditorFormatting, AnEmptyNoteTakesColourAndIndentForTyping)
{
    // An empty text has no characters to carry a colour or an indent, so both settings have to
    // wait in the editor and show up on what is typed next.
    Edited edit{QString()};
    ASSERT_EQ(edit.canvas().editedNoteIndex(), 0);
    edit.canvas().setNoteEditorTextColor(red);
    edit.canvas().setNoteEditorIndent(24);
    edit.editor().insertPlainText(QStringLiteral("typed"));
    // The last index is valid because "typed" has just gone in; on a text still empty it would be
    // -1.
    const TextAttributes last = edit.text().attributes(edit.text().length() - 1);
    EXPECT_EQ(last.foregroundColor, red);
    ASSERT_TRUE(last.paragraphStyle);
    EXPECT_EQ(last.paragraphStyle->headIndent, 24.0);
    EXPECT_EQ(last.paragraphStyle->firstLineHeadIndent, 24.0);
}

TEST(ThoughtGroupViewNoteEditorFormatting, TheIndentGoesOverTheWholeText)
{
    // Two paragraphs of seven characters in all: index 0 lies in "one" and index 6 in "two", so an
    // indent set on one paragraph alone fails.
    Edited edit(QStringLiteral("one\ntwo"));
    edit.canvas().setNoteEditorIndent(12);
    const AttributedString text = edit.text();
    for (qsizetype i : {qsizetype(0), text.length() - 1}) {
        ASSERT_TRUE(text.attributes(i).paragraphStyle) << i;
        EXPECT_EQ(text.attributes(i).paragraphStyle->headIndent, 12.0) << i;
        EXPECT_EQ(text.attributes(i).paragraphStyle->firstLineHeadIndent, 12.0) << i;
    }
}

TEST(ThoughtGroupViewNoteEditorFormatting, TheFrameIsReadBackFromTheDataSource)
{
    struct Case {
        const char* name;
        QPointF position;
        double width;
    };
    for (const Case& c : {Case{"halves away from zero", QPointF(20.5, 30.5), 150},
                          Case{"below the padding", QPointF(-40, -40), 150},
                          Case{"no width", QPointF(10.25, 12.75), 0}}) {
        SCOPED_TRACE(c.name);
        Edited edit(QStringLiteral("Some words in a note"), QPointF(20, 20));
        TDRThoughtGroupView& canvas = edit.canvas();
        // The new values go to the stored note, not to the editor, so the refresh has to fetch
        // them through the data source.
        edit.board->store().noteAt(0)->setPosition(c.position);
        edit.board->store().noteAt(0)->setWidth(c.width);
        canvas.refreshNoteEditorFrameFromDataSourceValues();

        const QSizeF pad = canvas.textNotePadding();
        // The padding comes off both sides, so a stored 150 leaves 150 minus twice the padding. A
        // stored width of 0 stands for the canvas's default note width.
        const double width = (c.width == 0 ? canvas.defaultNoteWidth() : c.width) - 2 * pad.width();
        const QRectF frame = edit.editor().frame();
        // Padding is added first, then the sum is rounded, then it is held at the padding or
        // above. With a padding of 5, x = 20.5 gives 25.5 and so 26, while x = -40 gives -35 and
        // so 5.
        EXPECT_EQ(frame.x(), std::max(pad.width(), std::round(c.position.x() + pad.width())));
        EXPECT_EQ(frame.y(), std::max(pad.height(), std::round(c.position.y() + pad.height())));
        EXPECT_EQ(frame.width(), width);
        // The height is measured from the data source's text at the width inside the padding, with
        // the canvas's own typesetter setting; another width or setting could break lines or round
        // heights differently.
        EXPECT_EQ(frame.height(),
                  heightForDrawing(canvas.dataSource()->attributedStringValueForNoteAtIndex(canvas, 0), width, false,
                                   canvas.uses10_2CompatibilityTypesetterBehavior()));
    }
}
