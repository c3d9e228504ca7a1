// The separator view's invisible characters, drawn.
#include "Sheets/ORLInvisiblesLayoutManager.h"
#include "Sheets/ORLInvisiblesTextView.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Pins the application font (the symbols' font) while it lives.
class InvisiblesTest : public ::testing::Test {
protected:
    // The saved font is read when the fixture's members are initialised, which is before this body
    // runs, so it is still the font from before the pin.
    InvisiblesTest() { QApplication::setFont(QFont(QLatin1String(tdrtest::pinnedFontFamily), 12)); }
    ~InvisiblesTest() override { QApplication::setFont(saved); }

    // The document drawn at (10, 10) on white with the symbols over it.
    QImage render(const ORLInvisiblesLayoutManager& manager, QTextDocument& document)
    {
        // A new QImage holds uninitialised pixels, so it must be filled before anything is counted
        // in it.
        QImage image(400, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The same offset of 10 is added back by hand in characterRect(); change one and the other
        // must follow.
        painter.translate(10, 10);
        document.drawContents(&painter);
        // The painter already carries the offset, so the symbols are drawn from the origin (0, 0).
        // They come after the text and so lie over it.
        manager.drawInvisibles(painter, document, QPointF(0, 0), QApplication::palette());
        return image;
    }
    // Pixels close to the colour within the rectangle.
    static int pixelsOf(const QImage& image, const QColor& colour, const QRect& rect)
    {
        int count = 0;
        // QRect's bottom and right are inclusive, hence the <=. Clamping to the image lets callers
        // widen a rectangle past its edges; one wholly outside counts 0.
        for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
            for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Each channel may differ by up to 39, so for the blue (67, 119, 211) a red of 28
                // to 106 passes. A faint edge pixel half blended with white, about (161, 187,
                // 233), does not. Pure white is excluded so that the background never counts for a
                // pale colour.
                if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                    && std::abs(c.blue() - colour.blue()) < 40 && c != QColor(Qt::white))
                    ++count;
            }
        return count;
    }
    // The laid-out rectangle of one character, in image pixels.
    static QRect characterRect(QTextDocument& document, int position)
    {
        const QTextBlock block = document.findBlock(position);
        const QTextLayout* layout = block.layout();
        // The layout has lines only after the document was laid out, which drawing it does, so
        // render() has to run before this.
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        const qreal x = line.cursorToX(position - block.position());
        // At least 6 pixels wide, so a character with no width of its own still gives an area to
        // look in.
        const qreal width = std::max<qreal>(6, ORLInvisiblesLayoutManager::widthOfInvisibleCharacterAtIndex(document, position));
        return QRectF(10 + layout->position().x() + x, 10 + layout->position().y() + line.y(), width, line.height()).toRect();
    }

    QFont saved = QApplication::font();
};

TEST_F(InvisiblesTest, EachInvisibleCharacterGetsItsSymbolWhereTheLayoutPutsIt)
{
    ORLInvisiblesLayoutManager manager;
    QTextDocument document;
    document.setDefaultFont(QFont(QLatin1String(tdrtest::pinnedFontFamily), 12));
    // a, space, b, tab, c, paragraph end, no-break space, paragraph end, (empty last line)
    document.setPlainText(QStringLiteral("a b\tc\n\u00a0\n"));
    const QImage image = render(manager, document);
    const QColor blue = ORLInvisiblesLayoutManager::symbolColor();
    EXPECT_EQ(blue, QColor(67, 119, 211));
    for (const int position : {1, 3, 6}) // space, tab, no-break space
        EXPECT_GT(pixelsOf(image, blue, characterRect(document, position).adjusted(-1, 0, 1, 2)), 0) << position;
    // The pilcrows just after the line ends.
    for (const int position : {5, 7})
        EXPECT_GT(pixelsOf(image, blue, characterRect(document, position).adjusted(0, 0, 10, 2)), 0) << position;
    // Nothing over the visible letters' own cells, and nothing on the last, empty line.
    EXPECT_EQ(pixelsOf(image, blue, characterRect(document, 0).adjusted(1, 0, -1, 0)), 0);
    // Position 8 is the last block, with no paragraph end after it. The area reaches 4 pixels left
    // and 20 right to catch a stray pilcrow as well.
    EXPECT_EQ(pixelsOf(image, blue, characterRect(document, 8).adjusted(-4, 0, 20, 0)), 0);
    EXPECT_GT(ORLInvisiblesLayoutManager::widthOfInvisibleCharacterAtIndex(document, 3), 0);
    // The text has 8 characters, so 500 lies far past its end and must give 0.
    EXPECT_EQ(ORLInvisiblesLayoutManager::widthOfInvisibleCharacterAtIndex(document, 500), 0);
}

TEST_F(InvisiblesTest, DisabledSymbolsAreGreyedNotHidden)
{
    ORLInvisiblesLayoutManager manager;
    manager.setEnabled(false);
    QTextDocument document;
    document.setDefaultFont(QFont(QLatin1String(tdrtest::pinnedFontFamily), 12));
    // Three empty paragraphs, so no letters are drawn whose smoothed edges could pass for the grey
    // looked for below.
    document.setPlainText(QStringLiteral("\n\n"));
    const QImage image = render(manager, document);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // Were the two colours equal, the checks for no blue and some grey would contradict each
    // other, so the test stops here.
    ASSERT_NE(grey, ORLInvisiblesLayoutManager::symbolColor());
    EXPECT_EQ(manager.currentSymbolColor(QApplication::palette()), grey);
    EXPECT_EQ(pixelsOf(image, ORLInvisiblesLayoutManager::symbolColor(), image.rect()), 0);
    EXPECT_GT(pixelsOf(image, grey, characterRect(document, 0).adjusted(0, 0, 10, 2)), 0);
    EXPECT_GT(pixelsOf(image, grey, characterRect(document, 1).adjusted(0, 0, 10, 2)), 0);
}

// The separator view as the sheet shows it, splitting on and then off.
TEST_F(InvisiblesTest, TheViewDrawsItsSymbolsOverItsText)
{
    ORLInvisiblesTextView view;
    view.setFont(QFont(QLatin1String(tdrtest::pinnedFontFamily), 12));
    view.resize(200, 60);
    view.setPlainText(QStringLiteral("\n\n"));
    // Renders the view into an image without showing it. Each call paints afresh, so a changed
    // setting is seen without waiting for a repaint.
    const auto grab = [&] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    };
    const QColor blue = ORLInvisiblesLayoutManager::symbolColor();
    // The lines are empty, so their pilcrows stand at the left edge and a strip 40 pixels wide
    // takes them in.
    EXPECT_GT(pixelsOf(grab(), blue, QRect(0, 0, 40, 60)), 0);
    view.layoutManager().setEnabled(false);
    const QImage off = grab();
    EXPECT_EQ(pixelsOf(off, blue, off.rect()), 0);
    EXPECT_GT(pixelsOf(off, QApplication::palette().color(QPalette::Disabled, QPalette::Text), QRect(0, 0, 40, 60)), 0);
}

} // namespace
