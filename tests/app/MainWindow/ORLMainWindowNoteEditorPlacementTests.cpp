// The in-place editor of a real board sits on the text rectangle of the note it edits, on boards
// written either way and with notes fitted to their text.
#include "app/AppTestSupport.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Where the editor's widget covers the note's laid-out text rectangle at the canvas's scale.
QRect editorGeometryOver(const TDRThoughtGroupView& canvas, qint64 index)
{
    const QRectF text = canvas.textRect(canvas.allNoteRects()[size_t(index)]);
    const double scale = canvas.scaleFactor();
    return QRectF(text.topLeft() * scale, text.size() * scale).toAlignedRect();
}

} // namespace

// "Second & below" is fitted to its text and narrower than the default width: a click on it, the
// only selected note, widens it for the edit, and the editor follows the note's frame exactly.
TEST(ORLMainWindowNoteEditorPlacement, AClickedFittedNoteHasTheEditorOnItsTextRectangle)
{
    const QByteArray original = tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    ASSERT_TRUE(original.contains("<RightToLeft>Yes</RightToLeft>"));
    struct Case {
        const char* name;
        bool rightToLeft;
        double scale;
    };
    for (const Case c : {Case{"right to left", true, 1.0}, Case{"right to left, zoomed", true, 1.5},
                         Case{"left to right", false, 1.0}}) {
        SCOPED_TRACE(c.name);
        tdrtest::AppTestEnvironment app;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("board.tand"));
        QByteArray contents = original;
        if (!c.rightToLeft)
            contents.replace("<RightToLeft>Yes</RightToLeft>", "<RightToLeft>No</RightToLeft>");
        tdrtest::writeFile(path, contents);
        const std::shared_ptr<Document> document = app.controller.openDocumentWithContentsOfFile(path, true);
        auto* main = dynamic_cast<ORLMainDocument*>(document.get());
        ASSERT_NE(main, nullptr);
        TDRThoughtGroupView& canvas = *main->thoughtGroupView();
        canvas.setScaleFactor(c.scale, false);
        QApplication::processEvents();
        ASSERT_EQ(canvas.usesRightToLeftTextDirection(), c.rightToLeft);
        const qint64 index = tdrtest::indexOfNoteWithID(*main, 4);
        ASSERT_GE(index, 0);
        const QRectF before = canvas.rectOfNoteAtIndex(index);
        ASSERT_LT(before.width(), 150.0) << "fitted to its text, narrower than the file's width";

        canvas.selectNoteIndexes(IndexSet(index), false);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, (before.center() * c.scale).toPoint());
        QApplication::processEvents();
        ASSERT_EQ(canvas.editedNoteIndex(), index);
        const QRectF widened = canvas.allNoteRects()[size_t(index)];
        EXPECT_EQ(widened.width(), 200.0 - (c.rightToLeft ? 10.0 : 0.0))
            << "as wide as a new note, short of the board's origin on the left";
        EXPECT_GE(widened.left(), 0.0);
        if (c.rightToLeft)
            EXPECT_EQ(widened.right(), before.right()) << "right-aligned text keeps its right edge";
        else
            EXPECT_EQ(widened.left(), before.left());
        EXPECT_EQ(canvas.noteEditor()->frame(), canvas.textRect(widened));
        EXPECT_EQ(canvas.noteEditor()->geometry(), editorGeometryOver(canvas, index));

        // Laid out again from the editor, nothing moves.
        canvas.reloadData();
        EXPECT_EQ(canvas.allNoteRects()[size_t(index)], widened);
        EXPECT_EQ(canvas.noteEditor()->geometry(), editorGeometryOver(canvas, index));
        // A new line grows the note downwards only, the editor still on its text.
        QTest::keyClick(canvas.noteEditor(), Qt::Key_Return);
        QApplication::processEvents();
        const QRectF grown = canvas.allNoteRects()[size_t(index)];
        EXPECT_GT(grown.height(), widened.height());
        EXPECT_EQ(grown.left(), widened.left());
        EXPECT_EQ(grown.width(), widened.width());
        EXPECT_EQ(canvas.noteEditor()->geometry(), editorGeometryOver(canvas, index));
        tdrtest::captureStdout([&] { document->close(); });
    }
}
