// The note-text system: one per thread, its container sized to each drawing, its storage replaced.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/TextLayoutRules.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace tdr;

namespace {

using Manager = TDRDrawNoteAttributedStringManager;

// Names the family and size in the text itself, so where lines break in these tests does not hang
// on the application's default font.
AttributedString sample(const QString& text)
{
    return AttributedString(text, TextAttributes{.font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 14)});
}

// Lays the text out in a container of the size and draws it on a white image.
QImage drawn(Manager& manager, const AttributedString& text, const QSizeF& size)
{
    // A container at most 180 wide, drawn 10 in from the left, stays inside these 200 pixels.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // drawGlyphs takes no painter: it draws into the current context, which this scope sets.
    // Declared after the painter, the scope ends before the painter does.
    GraphicsContext::Scope scope(&painter);
    manager.setContainerSize(size);
    manager.setTextStorage(text);
    manager.layOut();
    manager.drawGlyphs(QPointF(10, 10));
    return image;
}

// Ink is a pixel darker than mid-grey. Faint edges of antialiased glyphs do not count, so a
// picture with text passes only by strokes that are really dark.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

// A second call on one thread must give the same object, and a call on another thread a different
// one that can also lay out and draw there.
TEST(DrawNoteAttributedStringManager, EachThreadHasItsOwn)
{
    Manager* main = &Manager::shared();
    EXPECT_EQ(&Manager::shared(), main);
    Manager* other = nullptr;
    bool drewThere = false;
    std::thread worker([&] {
        other = &Manager::shared();
        drewThere = hasInk(drawn(*other, sample(QStringLiteral("Preview")), QSizeF(150, 40)));
    });
    // Joining first makes the worker's writes to `other` and `drewThere` visible here. From then
    // on `other` is only compared as an address and not used, because its thread has ended.
    worker.join();
    EXPECT_NE(other, main);
    EXPECT_TRUE(drewThere);
}

TEST(DrawNoteAttributedStringManager, EachDrawingLaysOutAtItsOwnSize)
{
    Manager& manager = Manager::shared();
    const AttributedString text = sample(QStringLiteral("one two three four five six"));
    // The drawing leaves its container and text set in the manager, so calling layOut again
    // measures that same text at that same size.
    const QSizeF wide = [&] {
        drawn(manager, text, QSizeF(180, 100));
        return manager.layOut();
    }();
    EXPECT_EQ(manager.textContainer().width, 180);
    EXPECT_EQ(manager.textContainer().height, 100);
    drawn(manager, text, QSizeF(60, 100));
    const QSizeF narrow = manager.layOut();
    // The same six words in a third of the width need more lines, so the text grows taller while
    // staying within 60.
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_LE(narrow.width(), 60);

    // An empty text empties the storage and draws nothing.
    EXPECT_FALSE(hasInk(drawn(manager, AttributedString(), QSizeF(100, 100))));
    // The manager keeps the text of the last drawing, so this reads the empty one set just above.
    EXPECT_TRUE(manager.textStorage().isEmpty());
    // Lines past the container's bottom are not drawn.
    EXPECT_FALSE(hasInk(drawn(manager, text, QSizeF(180, 5))));
}

// No scope is made here, so there is no current context. The test passes if drawGlyphs simply
// returns.
TEST(DrawNoteAttributedStringManager, NothingIsDrawnWithoutAContext)
{
    Manager& manager = Manager::shared();
    manager.setContainerSize(QSizeF(100, 100));
    manager.setTextStorage(sample(QStringLiteral("Text")));
    manager.layOut();
    manager.drawGlyphs(QPointF());
    SUCCEED();
}

// Every paragraph lands where the layout rules draw it, at its own layout scale, through the
// painter's transform, in the text's own colour; the painter is left as it was.
TEST(DrawNoteAttributedStringManager, ParagraphsDrawWhereTheLayoutRulesDrawThem)
{
    Manager& manager = Manager::shared();
    const QFont font = fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12);
    // The ranges follow the paragraphs: the first, with its line break, is characters 0 to 32, the
    // second 33 to 47 and the last 48 to 55. The middle one keeps the base size of 12.
    AttributedString text(QStringLiteral("A first paragraph at 13.5 points\nthen one at 12\nand 9.25"), TextAttributes{.font = font});
    text.addAttributes(TextAttributes{.font = fontWithSize(font, 13.5)}, NSRange{0, 33});
    text.addAttributes(TextAttributes{.font = fontWithSize(font, 9.25)}, NSRange{48, 8});
    const QSizeF size(120, 400);
    const QPointF origin(10.5, 20.25);
    // Both drawings go through the same transform, translated before it is scaled, so the origin
    // (10.5, 20.25) lands at (18.75, 34.375) in the picture. The check after `draw` holds whoever
    // draws to leaving the transform as it was.
    const auto paint = [](const std::function<void(QPainter&)>& draw) {
        QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(3, 4);
        painter.scale(1.5, 1.5);
        painter.setPen(Qt::black);
        draw(painter);
        EXPECT_EQ(painter.worldTransform(), QTransform(1.5, 0, 0, 1.5, 3, 4));
        return image;
    };
    const QImage drawnByManager = paint([&](QPainter& painter) {
        const GraphicsContext::Scope scope(&painter);
        manager.setContainerSize(size);
        manager.setTextStorage(text);
        manager.layOut();
        // The rules' drawing keeps the black pen, so if the manager let this red pen or blue brush
        // reach the glyphs, the pictures would differ.
        painter.setPen(QPen(Qt::red, 3));
        painter.setBrush(Qt::blue);
        manager.drawGlyphs(origin);
        EXPECT_EQ(painter.pen(), QPen(Qt::red, 3));
        EXPECT_EQ(painter.brush(), QBrush(Qt::blue));
    });
    const QImage drawnByRules = paint([&](QPainter& painter) {
        // Takes the manager's own line height policy, since another one could place the lines
        // differently.
        const TextContainer container{.width = size.width(), .height = size.height(), .lineHeightPolicy = manager.lineHeightPolicy()};
        double top = 0;
        for (const LayoutParagraph& paragraph : toLayoutParagraphs(text)) {
            QTextLayout layout;
            layout.setCacheEnabled(true);
            const ParagraphLayoutResult result = layOutParagraph(layout, paragraph, container, top);
            drawParagraph(painter, layout, result.scale, origin);
            // Paragraphs are stacked: each starts where the one before it ended.
            top = result.bottom;
        }
    });
    EXPECT_TRUE(hasInk(drawnByManager));
    EXPECT_EQ(tdrtest::differingPixels(drawnByManager, drawnByRules, drawnByManager.rect()), 0);
}

// Draws a long note (its top well above the picture) through the painter's transform, on white.
class LongNotePainter {
public:
    // Lays out once and leaves the text in the manager for each later paint, so nothing else may
    // set that manager's text or size while this object is in use.
    explicit LongNotePainter(Manager& manager) : m_manager(manager)
    {
        m_manager.setContainerSize(QSizeF(150, unlimitedTextHeight));
        m_manager.setTextStorage(sample(QString(3000, u'w') + QStringLiteral(" and the end")));
        m_manager.layOut();
    }
    void paint(QPainter& painter) const
    {
        const GraphicsContext::Scope scope(&painter);
        painter.scale(1.5, 1.5);
        // Scaled by 1.5, the origin lies 600 pixels above the picture, so a picture 240 high shows
        // the text from 400 to 560 below its top.
        m_manager.drawGlyphs(QPointF(10, -400));
    }

private:
    Manager& m_manager;
};

// Keeps a reference to the note, which must outlive the widget. Its 240 by 240 size matches the
// pictures it is compared with.
class LongNoteWidget : public QWidget {
public:
    explicit LongNoteWidget(const LongNotePainter& note) : m_note(note) { resize(240, 240); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Sets no clip of its own, so the limit to part of the widget comes only from the area
        // being repainted.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_note.paint(painter);
    }

private:
    const LongNotePainter& m_note;
};

// A repaint of part of a long note draws what that part shows exactly as a full drawing does,
// whether the part is the painter's clip or the area a widget repaints.
TEST(DrawNoteAttributedStringManager, APartRepaintedShowsWhatTheWholeDrawingShowsThere)
{
    const LongNotePainter note(Manager::shared());
    const QRect part(0, 97, 240, 61); // cuts through lines, off their grid
    QImage whole(240, 240, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        note.paint(painter);
    }
    // Without ink in the part, the comparisons below would hold for blank pictures too.
    ASSERT_TRUE(hasInk(whole.copy(part)));

    QImage clipped(whole.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::white);
    {
        QPainter painter(&clipped);
        painter.setClipRect(part);
        note.paint(painter);
    }
    EXPECT_EQ(tdrtest::differingPixels(clipped, whole, part), 0);

    LongNoteWidget widget(note);
    QImage repainted(whole.size(), QImage::Format_ARGB32_Premultiplied);
    repainted.fill(Qt::white);
    // render puts the region's top left at the offset given, so passing the part's own corner
    // keeps it in place: row 97 of the widget is row 97 of the picture.
    widget.render(&repainted, part.topLeft(), QRegion(part));
    EXPECT_EQ(tdrtest::differingPixels(repainted, whole, part), 0);
}

} // namespace
