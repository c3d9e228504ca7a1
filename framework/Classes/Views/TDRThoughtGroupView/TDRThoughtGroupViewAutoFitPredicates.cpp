// Whether a note has the size auto-fit would give it. The document records the answers of
// isAutoFittedItemAtIndex and fits recorded items again after loading; styles and font sizes keep
// one-line notes fitted. Nothing here changes anything.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/RectRelations.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <cmath>

namespace tdr {

namespace {

// Questions in a row, from one note to the next, after which a scan of the whole board is taken
// for granted.
constexpr int scanRunBeforeBatch = 32;

} // namespace

bool TDRThoughtGroupView::isAutoFittedItemAtIndex(qint64 index) const
{
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return false;
    switch (noteType(index)) {
    case NoteType::backgroundShape: {
        std::optional<IndexSet> stuck = indexesOfItemsStuckToBackgroundShape(index, true);
        // The note under edit counts as it is stored, not at its editor's size (as below): the
        // items lying on the shape are taken again with its stored frame, then their groups.
        const std::optional<QRectF> edited = storedRectOfEditedNote();
        if (stuck && edited) {
            IndexSet lying;
            for (qint64 item : *stuck) {
                const std::optional<QRectF> frame = item == m_editedNoteIndex ? std::nullopt : laidOutRect(item);
                if (frame && rectsOverlap(*rect, *frame))
                    lying.insert(item);
            }
            if (rectsOverlap(*rect, *edited))
                lying.insert(m_editedNoteIndex);
            *stuck = m_dataSource ? m_dataSource->adjustedIndexesForGroupedIndexes(asked(), lying) : lying;
        }
        if (!stuck || stuck->isEmpty())
            return false;
        // Sizes only, to whole points: a shape moved away from its items still counts.
        QRectF enclosing;
        if (edited && stuck->contains(m_editedNoteIndex)) {
            QRectF frames = *edited;
            for (qint64 other : *stuck) {
                const std::optional<QRectF> frame = laidOutRect(other);
                if (other != m_editedNoteIndex && frame)
                    frames = unitedRect(frames, *frame);
            }
            enclosing = backgroundShapeRectAround(frames);
        } else {
            enclosing = backgroundShapeRectEnclosingNotes(*stuck);
        }
        return std::floor(enclosing.width()) == std::floor(rect->width())
            && std::floor(enclosing.height()) == std::floor(rect->height());
    }
    case NoteType::text: {
        // The edited note is laid out at its editor's size while the edit runs; what it holds (and
        // the file records) is its stored width, which undo and redo give back.
        const double width = index == m_editedNoteIndex && m_dataSource
                                 ? m_dataSource->widthOfNoteAtIndex(asked(), index)
                                 : rect->width();
        // Remembered while the text stays as it is: every save asks every note. A save asks them
        // in order, so once the questions have gone from note to note for a while, the fitted
        // widths not known yet of the notes ahead are measured together, shared among free threads
        // (the first save of a board), rather than one at a time here. Laying a note out tells
        // most of them already: its width when no line wrapped, and when one did, that the note
        // is narrower than its text, so not fitted.
        static const TDRThoughtGroupView* scanned = nullptr;
        static qint64 lastAsked = -1;
        static int run = 0;
        run = scanned == this && index > lastAsked && index - lastAsked <= 2 ? run + 1 : 0;
        scanned = this;
        lastAsked = index;
        const MeasuredText text = fittedNoteText(index);
        auto& self = asked();
        if (!self.m_heightMemo)
            self.m_heightMemo = std::make_shared<MeasuredHeightMemo>();
        std::optional<double> drawingWidth = m_heightMemo->findDrawingWidth(text);
        if (!drawingWidth)
            drawingWidth = drawingWidthFromLayout(text, width);
        if (!drawingWidth && wrapsInNote(text, width))
            return false;
        if (run == scanRunBeforeBatch && !drawingWidth) {
            std::vector<MeasuredText> ahead;
            ahead.reserve(laidOutRects().size() - size_t(index)); // one allocation, no copies as it grows
            ahead.push_back(text);
            for (qint64 next = index + 1; next < qint64(laidOutRects().size()); ++next) {
                if (noteType(next) != NoteType::text)
                    continue;
                MeasuredText nextText = fittedNoteText(next);
                const double nextWidth = laidOutRects()[size_t(next)].width();
                if (!m_heightMemo->findDrawingWidth(nextText) && !drawingWidthFromLayout(nextText, nextWidth)
                    && !wrapsInNote(nextText, nextWidth))
                    ahead.push_back(std::move(nextText));
            }
            m_heightMemo->measureDrawingWidths(ahead);
        }
        return std::floor(widthForNoteText(text, 0.0, drawingWidth)) == std::floor(width);
    }
    default:
        return false;
    }
}

namespace {

// The text as rectForNote measured its height in a note of that width.
MeasuredText laidOutAt(const MeasuredText& text, double noteWidth, const QSizeF& padding)
{
    MeasuredText laidOut = text;
    laidOut.width = noteWidth - 2 * padding.width();
    return laidOut;
}

} // namespace

std::optional<double> TDRThoughtGroupView::drawingWidthFromLayout(const MeasuredText& text, double noteWidth) const
{
    return m_heightMemo ? m_heightMemo->widthFromLayout(laidOutAt(text, noteWidth, m_textNotePadding)) : std::nullopt;
}

bool TDRThoughtGroupView::wrapsInNote(const MeasuredText& text, double noteWidth) const
{
    // A first line set further in than its text makes the fitted width wider still; one set out
    // (a negative indent) could make it narrower, so then nothing is concluded.
    const std::optional<ParagraphStyle> style = text.firstParagraphStyle();
    if (style && style->firstLineHeadIndent < 0)
        return false;
    return m_heightMemo && m_heightMemo->wrapsAtItsWidth(laidOutAt(text, noteWidth, m_textNotePadding));
}

std::optional<QString> TDRThoughtGroupView::textNoteFitRules() const
{
    if (!m_isRichText || !m_dataSource)
        return std::nullopt;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(int(m_uses10_2CompatibilityTypesetterBehavior))
        .arg(int(m_usesRightToLeftTextDirection))
        .arg(m_textNotePadding.width(), 0, 'g', 17)
        .arg(m_textNotePadding.height(), 0, 'g', 17)
        .arg(attributedStringDefaultFont().key());
}

bool TDRThoughtGroupView::isSingleLineAutoFittedNote(qint64 index) const
{
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return false;
    // The data source always answers a formatted text (an empty one for a note without text).
    const AttributedString text =
        m_dataSource ? m_dataSource->attributedStringValueForNoteAtIndex(asked(), index) : AttributedString();
    const double width = rect->width();
    return heightForNote(text, width) == unwrappedNoteHeight(text) && widthForNote(text, 0.0) == width;
}

bool TDRThoughtGroupView::textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const
{
    const AttributedString text = std::holds_alternative<AttributedString>(value)
                                      ? std::get<AttributedString>(value)
                                      : AttributedString(std::get<QString>(value), attributesForNote(index));
    const double width = m_dataSource ? m_dataSource->widthOfNoteAtIndex(asked(), index) : 0.0;
    return heightForNote(text, width) == unwrappedNoteHeight(text) && widthForNote(text, 0.0) == width;
}

} // namespace tdr
