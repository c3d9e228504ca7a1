// Text too small to read in a thumbnail still darkens it as its glyphs would: a note far below a
// pixel adds its text's ink, at the text's colour, to its fill, so a large board's thumbnail
// shows its text as the window at its smallest zoom does, not a blank page.
#include "quicklook/QuickLookBuildPaths.h"

#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "../../bench/BoardGenerator.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtMath>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tdr;

namespace {

const QByteArray inkedText = "idea board note link plan draft think stack shape arrow colour label quick brown fox "
                             "jumps over lazy dog meeting agenda review budget timeline launch design sketch";

// `across` × `down` notes of the same black text, 200 points wide in cells of 260 × 160, on the
// board's own background (no fill of their own).
QByteArray gridOfTextNotes(int across, int down)
{
    QByteArray xml = "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\"><Notes>";
    for (int i = 0; i < across * down; ++i) {
        const QByteArray at = QByteArray::number((i % across) * 260) + ',' + QByteArray::number((i / across) * 160);
        xml += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"" + at + "\" Width=\"200\"><String>"
               + inkedText + "</String></Note>";
    }
    return xml + "</Notes></TandrelDocument>";
}

// The thumbnail drawn at `pixelsPerPoint` over the board's background.
QImage drawnThumbnail(QLThoughtGroupViewController& controller, double pixelsPerPoint)
{
    const QSizeF size = controller.thumbnailSize();
    QImage picture(qCeil(size.width() * pixelsPerPoint), qCeil(size.height() * pixelsPerPoint),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(controller.thoughtGroupView().backgroundColor().toQColor());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    controller.drawDocumentThumbnailInContext(painter);
    painter.end();
    return picture;
}

// How much black ink the picture holds over the background, in square points: each pixel counts
// by how far it went from the background towards black.
double inkArea(const QImage& picture, const QColor& backgroundColor, double pixelsPerPoint)
{
    const double background = qGray(backgroundColor.rgb());
    double ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink += std::max(0.0, background - qGray(picture.pixel(x, y))) / background;
    return ink / (pixelsPerPoint * pixelsPerPoint);
}

// The grey level the darkest 5% of the picture's opaque pixels reach.
int darkestFivePercent(const QImage& picture)
{
    std::vector<int> greys;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255)
                greys.push_back(qGray(picture.pixel(x, y)));
    if (greys.empty())
        return 255;
    std::nth_element(greys.begin(), greys.begin() + qsizetype(greys.size() / 20), greys.end());
    return greys[greys.size() / 20];
}

} // namespace

// Each note's text below a pixel holds as much ink as its glyphs drawn at full size do.
TEST(QLThumbnailTextInk, TextBelowAPixelHoldsItsGlyphsInk)
{
    const auto single = QLThoughtGroupViewController::initWithData(gridOfTextNotes(1, 1));
    const QColor background = single->thoughtGroupView().backgroundColor().toQColor();
    const double glyphs = inkArea(drawnThumbnail(*single, 1.0), background, 1.0);
    ASSERT_GT(glyphs, 500.0);

    const QByteArray board = gridOfTextNotes(40, 40);
    struct Case {
        const char* name;
        double noteWidthInPixels;
    };
    for (const Case& row : {Case{"half a pixel", 0.5}, Case{"a fifth of a pixel", 0.2}, Case{"a twentieth", 0.05}}) {
        const double scale = row.noteWidthInPixels / 200.0;
        const QSizeF bound(40 * 260 * scale + 60, 40 * 260 * scale + 60);
        const auto controller = QLThoughtGroupViewController::initWithData(board, bound);
        ASSERT_TRUE(controller->thoughtGroupView().textDetailScale()) << row.name;
        const double perNote = inkArea(drawnThumbnail(*controller, scale), background, scale) / (40 * 40);
        EXPECT_NEAR(perNote / glyphs, 1.0, 0.12) << row.name << ": " << perNote << " against " << glyphs;
    }
}

// The generated boards' thumbnails, as the thumbnailer makes them at 256 pixels, show their text:
// their darkest pixels stand well under the background.
TEST(QLThumbnailTextInk, GeneratedBoardsThumbnailsShowTheirText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const int count : {10000, 100000}) {
        SCOPED_TRACE(count);
        const tdrbench::GeneratedBoard generated =
            tdrbench::generateBoard(tdrbench::BoardGeneratorOptions{.noteCount = count});
        const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        const QString board = folder.filePath(QStringLiteral("board%1.tand").arg(count));
        const QString png = folder.filePath(QStringLiteral("board%1.png").arg(count));
        {
            QFile file(board);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*DataStore::asXml(*generated.store->snapshot(*manager)));
        }
        QProcess thumbnailer;
        thumbnailer.start(tdrtest::thumbnailerPath(), {QStringLiteral("-s"), QStringLiteral("256"), board, png});
        ASSERT_TRUE(thumbnailer.waitForFinished(120000));
        ASSERT_EQ(thumbnailer.exitCode(), 0);
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        const int background = qGray(picture.pixel(0, 0));
        EXPECT_LE(darkestFivePercent(picture), background - 20);
    }
}
