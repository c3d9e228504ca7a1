/*
 * Draws marks over text that has already been laid out and painted. The constructor measures one
 * Symbol per kind; drawInvisibles then walks the blocks, asks symbolFor whether a character has a
 * mark, placeOf where it stands, and has drawSymbol paint it. Nothing is cached from the document,
 * so each call follows its current layout.
 */
#include "Sheets/ORLInvisiblesLayoutManager.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// The values index m_symbols, so a new kind also needs a larger array and an entry made in the
// constructor.
enum SymbolKind { space, noBreakSpace, tab, paragraphEnd, lineSeparator, formFeed };

// The character's place on its line: the x of its start and its width, from the layout.
struct CharacterPlace {
    qreal x = 0;
    qreal width = 0;
    qreal baseline = 0; // from the block's top
};

// Takes a position relative to the block, and gives none when the layout has no line for it. The
// position just past the text is accepted and yields a width of 0, which is how a paragraph end
// gets its place.
std::optional<CharacterPlace> placeOf(const QTextLayout& layout, int positionInBlock)
{
    const QTextLine line = layout.lineForTextPosition(positionInBlock);
    if (!line.isValid())
        return std::nullopt;
    const qreal start = line.cursorToX(positionInBlock);
    int next = positionInBlock + 1;
    const qreal end = next <= line.textStart() + line.textLength() ? line.cursorToX(&next) : start;
    // In right-to-left text the next cursor position lies to the left: with start 40 and end 32
    // the character is at x 32 and is 8 wide.
    return CharacterPlace{std::min(start, end), std::abs(end - start), line.y() + line.ascent()};
}

} // namespace

ORLInvisiblesLayoutManager::ORLInvisiblesLayoutManager()
    : m_font(QApplication::font())
{
    const QFontMetricsF metrics(m_font);
    m_descent = metrics.descent();
    // The horizontal offset counts only for symbols that are not centred; a positive vertical
    // offset moves the symbol down.
    const auto make = [&](char16_t symbol, bool centred, qreal horizontal, qreal vertical) {
        const QString text(QChar{symbol});
        // As one unwrapped line, from the line's origin: the advance and the line height.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 10000000, 100), Qt::AlignLeft | Qt::AlignTop, text);
        return Symbol{text, centred, horizontal, vertical, bounds.size()};
    };
    m_symbols[space] = make(u'\u00B7', true, 0, 1);
    m_symbols[noBreakSpace] = make(u'\u02FD', true, 0, 1);
    m_symbols[tab] = make(u'\u2192', true, 0, 1);
    m_symbols[paragraphEnd] = make(u'\u00B6', false, 2, 0);
    m_symbols[lineSeparator] = make(u'\u21B5', false, 2, 1);
    m_symbols[formFeed] = make(u'\u23AE', false, -4, 0);
}

void ORLInvisiblesLayoutManager::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    // The flag changes the colour alone, so a repaint is enough. The pointer is null if no view
    // was set or the view is gone.
    if (m_view)
        m_view->update();
}

QColor ORLInvisiblesLayoutManager::symbolColor() { return QColor(67, 119, 211); }

QColor ORLInvisiblesLayoutManager::currentSymbolColor(const QPalette& palette) const
{
    return m_isEnabled ? symbolColor() : palette.color(QPalette::Disabled, QPalette::Text);
}

std::optional<ORLInvisiblesLayoutManager::Symbol> ORLInvisiblesLayoutManager::symbolFor(QChar character) const
{
    switch (character.unicode()) {
    case 0x0020: return m_symbols[space];
    case 0x00A0: return m_symbols[noBreakSpace];
    case 0x0009: return m_symbols[tab];
    case 0x000A:
    case 0x000D:
    case 0x2029: return m_symbols[paragraphEnd];
    case 0x2028: return m_symbols[lineSeparator];
    case 0x000C: return m_symbols[formFeed];
    default: return std::nullopt;
    }
}

qreal ORLInvisiblesLayoutManager::widthOfInvisibleCharacterAtIndex(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || !block.layout())
        return 0;
    // Layout positions count from the block's start: document position 13 in a block that begins
    // at 10 is position 3.
    const std::optional<CharacterPlace> place = placeOf(*block.layout(), position - block.position());
    return place ? place->width : 0;
}

void ORLInvisiblesLayoutManager::drawSymbol(QPainter& painter, const Symbol& symbol, qreal glyphX,
                                            qreal characterWidth, qreal baselineY) const
{
    qreal offset = symbol.horizontalOffset;
    // A 4 wide symbol on an 8 wide space starts 2 in. One wider than its character would get a
    // negative offset, so it starts at the character's left edge instead.
    if (symbol.centred)
        offset = std::max(0.0, std::round(characterWidth / 2) - std::round(symbol.size.width() / 2));
    // The rectangle's bottom lies at the baseline plus the symbol font's descent. With baseline
    // 20, descent 4, height 17 and vertical offset 1, it runs from 8 to 25.
    const QRectF rect(glyphX + offset, baselineY + m_descent - symbol.size.height() + symbol.verticalOffset,
                      symbol.size.width(), symbol.size.height());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, symbol.text);
}

void ORLInvisiblesLayoutManager::drawInvisibles(QPainter& painter, const QTextDocument& document, QPointF origin,
                                                const QPalette& palette) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(currentSymbolColor(palette));
    // Without clipping this stays an invalid rectangle, which turns off the skipping of blocks
    // below and draws the whole document.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF blockOrigin = origin + layout->position();
        // Skips blocks that start below the clip or end above it, which saves looking at their
        // characters.
        if (clip.isValid() && (blockOrigin.y() > clip.bottom() || blockOrigin.y() + layout->boundingRect().bottom() < clip.top()))
            continue;
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            const std::optional<Symbol> symbol = symbolFor(text.at(i));
            if (!symbol)
                continue;
            if (const std::optional<CharacterPlace> place = placeOf(*layout, i))
                drawSymbol(painter, *symbol, blockOrigin.x() + place->x, place->width, blockOrigin.y() + place->baseline);
        }
        // The paragraph end between this block and the next is no character of the block's text.
        if (block.next().isValid()) {
            // The last block has no paragraph end after it and so gets no pilcrow here.
            if (const std::optional<CharacterPlace> place = placeOf(*layout, int(text.size())))
                drawSymbol(painter, m_symbols[paragraphEnd], blockOrigin.x() + place->x, place->width,
                           blockOrigin.y() + place->baseline);
        }
    }
    painter.restore();
}

} // namespace tdr
