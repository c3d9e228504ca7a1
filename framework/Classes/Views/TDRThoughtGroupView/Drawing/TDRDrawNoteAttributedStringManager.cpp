#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasCoveredText.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRPreparedNoteTexts.h"

#include "Extensions/TextLayoutWithoutLigatures.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace tdr {

namespace {

// The pen a text's lines start with: black, or the one colour every character of the text takes,
// in the form Qt's line drawing sets it for a run with that colour. Starting with the run's own pen
// spares the painter a change of pen, and a print engine a change of state, at every run.
QPen textPen(const std::vector<std::unique_ptr<QTextLayout>>& layouts)
{
    std::optional<QBrush> common;
    for (const std::unique_ptr<QTextLayout>& layout : layouts) {
        int covered = 0;
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            const QBrush brush = range.format.foreground();
            if (range.start != covered || brush.style() == Qt::NoBrush || (common && *common != brush))
                return QPen(Qt::black);
            common = brush;
            covered = range.start + range.length;
        }
        if (covered < layout->text().size())
            return QPen(Qt::black);
    }
    return common ? QPen(*common, 0) : QPen(Qt::black);
}

// Whether the line draws anything besides its glyphs: a decoration or a background.
bool isDecorated(const QTextLayout& layout, const QTextLine& line)
{
    const auto decorates = [](const QFont& font) { return font.underline() || font.overline() || font.strikeOut(); };
    if (decorates(layout.font()))
        return true;
    const int start = line.textStart();
    const int end = start + line.textLength();
    for (const QTextLayout::FormatRange& range : layout.formats()) {
        if (range.start >= end || range.start + range.length <= start)
            continue;
        const QTextCharFormat& format = range.format;
        if (format.underlineStyle() != QTextCharFormat::NoUnderline || format.fontUnderline() || format.fontOverline()
            || format.fontStrikeOut() || format.background().style() != Qt::NoBrush || decorates(format.font()))
            return true;
    }
    return false;
}

// Whether a note drawn later paints over everything the line would draw: its box (trailing
// spaces, underlines and backgrounds included) and the ink of its glyphs, which may reach beyond
// the box. The glyphs are looked at only when the box is covered, and once per laid-out line.
bool isCovered(const TDRCanvasCoveredText& covered, const QPainter& painter, const QTextLayout& layout,
               const QTextLine& line, QRectF& ink)
{
    const QPointF at = layout.position() + QPointF(line.x(), line.y());
    const QRectF box(at, QSizeF(std::max(line.naturalTextWidth(), line.horizontalAdvance()), line.height()));
    if (!covered.covers(painter, box))
        return false;
    if (ink.isEmpty()) {
        ink = box;
        for (const QGlyphRun& glyphs : line.glyphRuns())
            ink |= glyphs.boundingRect();
        // Lines, over- and underlines and backgrounds are drawn from the fonts' metrics, not the
        // glyphs': a line's height above and below its box holds them.
        if (isDecorated(layout, line))
            ink |= box.adjusted(0, -line.height(), 0, line.height());
    }
    return covered.covers(painter, ink);
}

} // namespace

// Owns a thread's manager. A thread that ends while the application runs releases it; at the end
// of the process it is left alone, since Qt's fonts may be gone by then.
struct ManagerHolder {
    TDRDrawNoteAttributedStringManager* manager = new TDRDrawNoteAttributedStringManager();
    ~ManagerHolder()
    {
        if (QCoreApplication::instance())
            delete manager;
    }
};

TDRDrawNoteAttributedStringManager& TDRDrawNoteAttributedStringManager::shared()
{
    thread_local ManagerHolder holder;
    return *holder.manager;
}

TDRDrawNoteAttributedStringManager::TDRDrawNoteAttributedStringManager()
{
    m_container.lineFragmentPadding = 0.0;
}

TDRDrawNoteAttributedStringManager::~TDRDrawNoteAttributedStringManager() = default;

void TDRDrawNoteAttributedStringManager::setContainerSize(const QSizeF& size)
{
    m_container.width = size.width();
    m_container.height = size.height();
}

void TDRDrawNoteAttributedStringManager::setTextStorage(const AttributedString& string)
{
    m_storage = string;
}

void TDRDrawNoteAttributedStringManager::setLineHeightPolicy(LineHeightPolicy policy)
{
    m_container.lineHeightPolicy = policy;
    ++m_lineHeightPolicySettings;
}

QSizeF TDRDrawNoteAttributedStringManager::layOut()
{
    m_prepared.reset();
    // A PDF's or a print's text is read back: "fi" there is two letters, not one ligature.
    const bool readBack = !GraphicsContext::isDrawingToScreen();
    const size_t key = drawnTextKey(m_storage, m_container);
    const auto [first, last] = m_recentByKey.equal_range(key);
    for (auto found = first; found != last; ++found) {
        const LaidOutText& text = *found->second;
        if (text.width == m_container.width && text.height == m_container.height
            && text.policy == m_container.lineHeightPolicy && text.withoutLigatures == readBack
            && text.storage == m_storage) {
            m_recent.splice(m_recent.begin(), m_recent, found->second);
            m_current = &m_recent.front();
            return m_current->size;
        }
    }

    if (PreparedNoteTexts* texts = PreparedNoteTexts::current()) {
        m_prepared = texts->take(m_storage, m_container);
        if (m_prepared) {
            m_current = nullptr;
            return m_prepared->size;
        }
    }

    LaidOutText text{.storage = m_storage,
                     .width = m_container.width,
                     .height = m_container.height,
                     .policy = m_container.lineHeightPolicy,
                     .withoutLigatures = readBack};
    const QList<LayoutParagraph> paragraphs = toLayoutParagraphs(m_storage);
    double width = 0;
    double bottom = 0;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        text.layouts.push_back(std::make_unique<QTextLayout>());
        QTextLayout& layout = *text.layouts.back();
        // Drawing uses the glyphs the layout shaped, instead of shaping every line again.
        layout.setCacheEnabled(true);
        const ParagraphLayoutResult laidOut =
            readBack ? layOutParagraphWithoutLigatures(layout, paragraphs[index], m_container, bottom)
                     : layOutParagraph(layout, paragraphs[index], m_container, bottom);
        // The line that passed the container's bottom is in the layout but not in the text.
        text.linesThatFit.push_back(layout.lineCount() - (laidOut.complete ? 0 : 1));
        text.scales.push_back(laidOut.scale);
        width = std::max(width, laidOut.widestLine);
        bottom = laidOut.bottom;
        if (!laidOut.complete)
            break;
    }
    text.size = QSizeF(width, bottom);

    m_recent.push_front(std::move(text));
    m_recentByKey.emplace(key, m_recent.begin());
    if (m_recent.size() > keptTexts) {
        const auto oldest = std::prev(m_recent.end());
        const auto [from, to] = m_recentByKey.equal_range(drawnTextKey(oldest->storage, TextContainer{.width = oldest->width,
                                                                                                 .height = oldest->height,
                                                                                                 .lineHeightPolicy = oldest->policy}));
        for (auto entry = from; entry != to; ++entry) {
            if (entry->second == oldest) {
                m_recentByKey.erase(entry);
                break;
            }
        }
        m_recent.pop_back();
    }
    m_current = &m_recent.front();
    return m_current->size;
}

void TDRDrawNoteAttributedStringManager::drawGlyphs(QPointF origin)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter)
        return;
    if (m_prepared) {
        drawPreparedText(*painter, *m_prepared, origin);
        return;
    }
    if (!m_current)
        return;
    // The pen and transform are set back by hand rather than by saving and restoring the painter:
    // a print engine writes out its whole state at every save and restore. Drawing lines leaves
    // the rest of the painter as it was.
    const QPen pen = painter->pen();
    const QTransform transform = painter->worldTransform();
    painter->setPen(textPen(m_current->layouts));
    const TDRCanvasCoveredText* covered = TDRCanvasCoveredText::current();
    const auto inkOf = [text = m_current](size_t paragraph, int line) -> QRectF& {
        if (text->inks.size() <= paragraph)
            text->inks.resize(text->linesThatFit.size());
        std::vector<QRectF>& lines = text->inks[paragraph];
        if (lines.size() <= size_t(line))
            lines.resize(size_t(text->linesThatFit[paragraph]));
        return lines[size_t(line)];
    };
    for (size_t paragraph = 0; paragraph < m_current->linesThatFit.size(); ++paragraph) {
        // Lines sit below their paragraph's top (the layout's position), in layout units.
        const QTextLayout& layout = *m_current->layouts[paragraph];
        const double scale = m_current->scales[paragraph];
        painter->setWorldTransform(QTransform(transform).translate(origin.x(), origin.y()).scale(1 / scale, 1 / scale));
        // A long text draws the lines that can show, and those next to them (whose accents may
        // reach into view), not every line on every repaint.
        const std::optional<QRectF> shown = visibleTextArea(*painter);
        for (int index = 0; index < m_current->linesThatFit[paragraph]; ++index) {
            const QTextLine line = layout.lineAt(index);
            if (shown) {
                const double top = layout.position().y() + line.y();
                if (top + 2 * line.height() < shown->top())
                    continue;
                if (top - line.height() > shown->bottom())
                    break;
            }
            if (covered && isCovered(*covered, *painter, layout, line, inkOf(paragraph, index))) {
                TDRCanvasCoveredText::countLineLeftOut();
                continue;
            }
            line.draw(painter, layout.position());
        }
    }
    painter->setWorldTransform(transform);
    painter->setPen(pen);
}

} // namespace tdr
