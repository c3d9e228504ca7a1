// On a board written right to left, a note of natural alignment reads from the right, both as drawn
// and in the in-place editor.
#include "app/AppTestSupport.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Platform/GraphicsContext.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The first and last columns of `area` holding a dark pixel, or (-1, -1).
std::pair<int, int> inkColumns(const QImage& image, const QRect& area)
{
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

// "Second & below" has natural alignment and, not fitted, is much narrower than its 150-point note.
TEST(ORLMainWindowRightToLeftText, NaturalTextFollowsTheBoardsDirection)
{
    const QByteArray original = tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    ASSERT_TRUE(original.contains("<RightToLeft>Yes</RightToLeft>"));
    for (const bool rightToLeft : {true, false}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        tdrtest::AppTestEnvironment app;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("board.tand"));
        QByteArray contents = original;
        if (!rightToLeft)
            contents.replace("<RightToLeft>Yes</RightToLeft>", "<RightToLeft>No</RightToLeft>");
        tdrtest::writeFile(path, contents);
        const std::shared_ptr<Document> document = app.controller.openDocumentWithContentsOfFile(path, true);
        auto* main = dynamic_cast<ORLMainDocument*>(document.get());
        ASSERT_NE(main, nullptr);
        TDRThoughtGroupView& canvas = *main->thoughtGroupView();
        ASSERT_EQ(canvas.usesRightToLeftTextDirection(), rightToLeft);
        canvas.setAutoSizesNotes(false);
        const qint64 index = tdrtest::indexOfNoteWithID(*main, 4);
        ASSERT_GE(index, 0);
        main->dataManager()->dataStore()->notes()[size_t(index)]->setWidth(250.0);
        canvas.reloadData();
        ASSERT_EQ(main->dataManager()->dataStore()->notes()[size_t(index)]->alignment(), NSTextAlignment::natural);

        // Drawn: the ink hugs the text rectangle's right edge, or its left one.
        const QRectF frame = canvas.allNoteRects()[size_t(index)];
        const QRect text = canvas.textRect(frame).toAlignedRect();
        QImage image(500, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            GraphicsContext::Scope scope(&painter);
            canvas.noteDrawing().drawNote(index, frame);
        }
        const auto [first, last] = inkColumns(image, text);
        ASSERT_GE(first, 0) << "the note's text is drawn";
        if (rightToLeft) {
            EXPECT_GT(first - text.left(), 20);
            EXPECT_LT(text.right() - last, 6);
        } else {
            EXPECT_LT(first - text.left(), 6);
            EXPECT_GT(text.right() - last, 20);
        }

        // Edited: the paragraph runs in the board's direction and its text shows on the same side.
        canvas.editNote(index, nullptr, true, false);
        QApplication::processEvents();
        ASSERT_EQ(canvas.editedNoteIndex(), index);
        TDRNoteEditor& editor = *canvas.noteEditor();
        const QTextBlock block = editor.document()->firstBlock();
        EXPECT_EQ(block.textDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const QImage shown = editor.viewport()->grab().toImage();
        const auto [editFirst, editLast] = inkColumns(shown, shown.rect());
        ASSERT_GE(editFirst, 0);
        if (rightToLeft)
            EXPECT_GT(editFirst, 20);
        else
            EXPECT_LT(editFirst, 6);
    }
}
