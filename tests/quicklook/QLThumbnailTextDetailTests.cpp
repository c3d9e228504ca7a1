// A thumbnail of a large board: text whose lines stand less than a pixel high in it is estimated
// and drawn as bars, and the picture looks as the one laid out exactly does.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;

namespace {

const QSizeF bound(256, 256);

// Rows of notes of different lengths, some connected and labelled, some on a coloured shape.
QByteArray largeBoard(int count)
{
    QByteArray xml = "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\">"
                     "<BackgroundShapes><Shape ID=\"100000\" Position=\"0,0\" Width=\"2000\" Height=\"900\">"
                     "<Appearance><Fill>0.6 0.8 1</Fill></Appearance></Shape></BackgroundShapes><Notes>";
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor ";
    for (int i = 0; i < count; ++i) {
        const QByteArray at = QByteArray::number((i % 40) * 230 + 10) + ',' + QByteArray::number((i / 40) * 110 + 20);
        xml += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"" + at + "\" Width=\"200\"><String>"
               + words.left(10 + (i * 37) % 60) + words.left((i * 13) % 70) + "</String>";
        if (i % 3 == 0 && i + 1 < count)
            xml += "<ConnectedNoteIDs>" + QByteArray::number(i + 2) + "</ConnectedNoteIDs>";
        if (i % 5 == 0)
            xml += "<Appearance><Border Weight=\"2\" Style=\"Cloud\">0 0 1</Border><Fill>1 0.9 0.5</Fill></Appearance>";
        xml += "</Note>";
    }
    xml += "</Notes><Labels>";
    for (int i = 0; i + 1 < count; i += 9)
        xml += "<Label IDs=\"" + QByteArray::number(i + 1) + ',' + QByteArray::number(i + 2) + "\">a label</Label>";
    return xml + "</Labels></TandrelDocument>";
}

// The thumbnail as the plug-in draws it for `bound`, then shrunk to `side` pixels across so that
// pictures a part of a pixel apart compare.
QImage thumbnailPicture(const QLThoughtGroupViewController& controller, int side)
{
    const QSizeF size = controller.thumbnailSize();
    const double scale = QLThoughtGroupViewController::scaleToFit(size, bound);
    QImage picture(qCeil(size.width() * scale), qCeil(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const_cast<QLThoughtGroupViewController&>(controller).drawDocumentThumbnailInContext(painter);
    painter.end();
    return picture.scaled(side, side * 3 / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The mean difference of the two pictures' channels, out of 255.
double meanDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return total / (3.0 * a.width() * a.height());
}

} // namespace

TEST(QLThumbnailTextDetail, ALargeBoardLooksAsWhenLaidOutExactly)
{
    const QByteArray board = largeBoard(1600);
    const auto exact = QLThoughtGroupViewController::initWithData(board);
    const auto estimated = QLThoughtGroupViewController::initWithData(board, bound);
    EXPECT_FALSE(exact->thoughtGroupView().textDetailScale());
    ASSERT_TRUE(estimated->thoughtGroupView().textDetailScale());
    // Twelve-point lines are well below a pixel in it.
    EXPECT_LT(*estimated->thoughtGroupView().textDetailScale() * 14, 1.0);

    // The notes keep their place and about their height: the frame within a few percent.
    EXPECT_NEAR(estimated->thumbnailSize().width(), exact->thumbnailSize().width(), exact->thumbnailSize().width() * 0.03);
    EXPECT_NEAR(estimated->thumbnailSize().height(), exact->thumbnailSize().height(), exact->thumbnailSize().height() * 0.03);

    const QImage shown = thumbnailPicture(*estimated, 64);
    const QImage reference = thumbnailPicture(*exact, 64);
    const QImage blank = thumbnailPicture(*QLThoughtGroupViewController::initWithData(largeBoard(0)), 64);
    // Much nearer the exact picture than the board without its notes is.
    const double difference = meanDifference(shown, reference);
    EXPECT_LT(difference, 4.5);
    EXPECT_LT(difference * 4, meanDifference(blank, reference));
}

// A board whose text stands a pixel high or more in its thumbnail draws exactly as before.
TEST(QLThumbnailTextDetail, ReadableTextIsLaidOutAsEver)
{
    QFile file(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto exact = QLThoughtGroupViewController::initWithData(bytes);
    const auto bounded = QLThoughtGroupViewController::initWithData(bytes, bound);
    EXPECT_EQ(bounded->thumbnailSize(), exact->thumbnailSize());
    EXPECT_EQ(thumbnailPicture(*bounded, 256), thumbnailPicture(*exact, 256));
}
