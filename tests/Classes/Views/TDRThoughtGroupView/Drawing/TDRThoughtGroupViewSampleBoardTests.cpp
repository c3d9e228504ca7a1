// Sample documents read as a document is read, shown on a canvas and painted into pictures left in
// the test output folder (board-*.png) for a person to look at; the assertions check a few places
// of each picture.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "support/TestSupport.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

struct ShownDocument {
    std::shared_ptr<TDRDataManager> manager;
    std::shared_ptr<ReadOnlyBoardSource> source;
    std::unique_ptr<TDRThoughtGroupView> canvas;
};

ShownDocument show(const QString& fixture)
{
    ShownDocument shown;
    QFile file(fixturePath(QStringLiteral("documents/") + fixture));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    shown.manager = TDRDataManager::create();
    shown.manager->update(file.readAll());
    shown.source = std::make_shared<ReadOnlyBoardSource>(shown.manager->dataStore());
    shown.source->defaultFont = fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), 12);
    shown.canvas = std::make_unique<TDRThoughtGroupView>(QRectF(0, 0, 500, 400));
    shown.canvas->setBackgroundColor(shown.manager->thoughtGroupView().backgroundColor());
    shown.canvas->setTextNotePadding(shown.manager->thoughtGroupView().textNotePadding());
    shown.canvas->setDelegate(shown.source);
    shown.canvas->setDataSource(shown.source);
    return shown;
}

QImage paint(TDRThoughtGroupView& canvas, const QString& name)
{
    QImage image(canvas.boardFrame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        canvas.drawBoard(painter, canvas.boardFrame());
    }
    EXPECT_TRUE(image.save(QDir(testOutputDir()).filePath(name)));
    return image;
}

QColor at(const QImage& image, QPointF point) { return image.pixelColor(point.toPoint()); }

bool isNear(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ThoughtGroupViewSampleBoard, ABoardWithAShapeNotesAPictureAndLabelledArrows)
{
    ShownDocument shown = show(QStringLiteral("board.tand"));
    TDRThoughtGroupView& canvas = *shown.canvas;
    ASSERT_EQ(canvas.allNoteRects().size(), 4u); // the shape first, then notes 3, 4 and 7
    const QImage image = paint(canvas, QStringLiteral("board-sample.png"));

    const QRectF shape = canvas.allNoteRects()[0];
    const QRectF first = canvas.allNoteRects()[1];
    const QRectF second = canvas.allNoteRects()[2];
    // The board's blue around the shape, the shape's light grey inside it away from the notes.
    EXPECT_TRUE(isNear(at(image, QPointF(shape.right() + 20, shape.bottom() + 20)), QColor::fromRgbF(0.5f, 0.75f, 1.0f)));
    EXPECT_TRUE(isNear(at(image, QPointF(shape.right() - 30, shape.bottom() - 15)), QColor::fromRgbF(0.9f, 0.9f, 0.9f)));
    // The first note's pale yellow inside its blue cloud border.
    EXPECT_TRUE(isNear(at(image, QPointF(first.left() + 6, first.center().y())), QColor::fromRgbF(1.0f, 1.0f, 0.5f)));
    // The connection between the two stacked notes shows in the gap between them as line ink.
    const QPointF gap((first.center().x() + second.center().x()) / 2, (first.bottom() + second.top()) / 2);
    if (second.top() - first.bottom() >= 3) {
        EXPECT_LT(qGray(at(image, gap).rgb()), 160);
    }
}

TEST(ThoughtGroupViewSampleBoard, ABoardWithShadowsFadingAndAJaggedNote)
{
    ShownDocument shown = show(QStringLiteral("write-rich-board.tand"));
    TDRThoughtGroupView& canvas = *shown.canvas;
    ASSERT_FALSE(canvas.allNoteRects().empty());
    const QImage image = paint(canvas, QStringLiteral("board-rich-sample.png"));
    // The shadowed shape casts its shadow below itself: darker than the bare board just under its
    // bottom edge, the board colour further down.
    const QRectF shape = canvas.allNoteRects()[0];
    const QColor board = QColor::fromRgbF(1.0f, 1.0f, 0.9f);
    const QColor underEdge = at(image, QPointF(shape.center().x(), shape.bottom() + 3));
    EXPECT_LT(underEdge.lightness(), board.lightness() - 10);
    EXPECT_TRUE(isNear(at(image, QPointF(shape.center().x(), shape.bottom() + 40)), board));
}

} // namespace
