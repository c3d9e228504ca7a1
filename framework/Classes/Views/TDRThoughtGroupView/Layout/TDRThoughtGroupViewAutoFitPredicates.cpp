// Whether a note has the size auto-fit would give it. The document records the answers of
// isAutoFittedItemAtIndex, asked of the notes as they are stored, and fits recorded items again
// after loading; styles and font sizes keep one-line notes fitted. Nothing here changes anything.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/RectRelations.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <cmath>

namespace tdr {

using NoteType = TDRThoughtGroupView::NoteType;

namespace {

// Questions in a row, from one note to the next, after which a scan of the whole board is taken
// for granted.
constexpr int scanRunBeforeBatch = 32;

// What is known of a text note's fitted text without measuring it, in one look-up of its height
// where that tells: the drawing width when laying the note out showed it (no line wrapped), or
// else the one remembered; or that the note's layout wrapped, so the text is wider than the note.
// A first line set further in than its text makes the fitted width wider still; one set out (a
// negative indent) could make it narrower, so then nothing is concluded from a wrap.
MeasuredHeightMemo::WidthFromLayout fittedTextFromLayout(MeasuredHeightMemo& memo, const MeasuredText& text,
                                                        double noteWidth, const QSizeF& padding)
{
    MeasuredHeightMemo::WidthFromLayout known = memo.widthFromLayout(text, noteWidth - 2 * padding.width());
    if (known.wraps) {
        const std::optional<ParagraphStyle> style = text.firstParagraphStyle();
        known.wraps = !style || style->firstLineHeadIndent >= 0;
    }
    return known;
}

MeasuredHeightMemo::WidthFromLayout knownFittedText(MeasuredHeightMemo& memo, const MeasuredText& text, double noteWidth,
                                                    const QSizeF& padding)
{
    MeasuredHeightMemo::WidthFromLayout known = fittedTextFromLayout(memo, text, noteWidth, padding);
    if (!known.drawingWidth && !known.wraps)
        known.drawingWidth = memo.findDrawingWidth(text);
    return known;
}

} // namespace

bool TDRThoughtGroupView::fitsTextInWholePoints(const MeasuredText& text, std::optional<double> drawingWidth,
                                                double width) const
{
    return std::floor(m_layout->widthForNoteText(text, 0.0, drawingWidth)) == std::floor(width);
}

bool TDRCanvasAutoFit::isAutoFittedItemAtIndex(qint64 index) const
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    if (!source || index < 0 || index >= m_view.numberOfNotes())
        return false;
    switch (m_view.noteType(index)) {
    case NoteType::backgroundShape: return autoFittedShapes(IndexSet(index), m_view.storedNoteRects()).contains(index);
    case NoteType::text: {
        const double width = source->widthOfNoteAtIndex(m_view, index);
        // Every save asks every note whose text or width changed since the last one (the first
        // save, every note), in order: once the questions have gone from note to note for a
        // while, the fitted widths not known yet of the notes ahead are measured together, shared
        // among free threads, rather than one at a time here. The memo's record of laying a note
        // out tells most of them already: its width when no line wrapped, and when one did, that
        // the note is narrower than its text, so not fitted.
        static const TDRCanvasAutoFit* scanned = nullptr;
        static qint64 lastAsked = -1;
        static int run = 0;
        run = scanned == this && index > lastAsked && index - lastAsked <= 2 ? run + 1 : 0;
        scanned = this;
        lastAsked = index;
        const MeasuredText text = fittedNoteText(index);
        MeasuredHeightMemo& memo = m_view.layout().memo();
        const QSizeF padding = m_view.textNotePadding();
        const auto [drawingWidth, wraps] = knownFittedText(memo, text, width, padding);
        if (wraps)
            return false;
        if (run == scanRunBeforeBatch && !drawingWidth) {
            const qint64 count = m_view.numberOfNotes();
            std::vector<MeasuredText> ahead;
            ahead.reserve(size_t(count - index)); // one allocation, no copies as it grows
            ahead.push_back(text);
            for (qint64 next = index + 1; next < count; ++next) {
                if (m_view.noteType(next) != NoteType::text)
                    continue;
                MeasuredText nextText = fittedNoteText(next);
                const double nextWidth = source->widthOfNoteAtIndex(m_view, next);
                const MeasuredHeightMemo::WidthFromLayout known = knownFittedText(memo, nextText, nextWidth, padding);
                if (!known.drawingWidth && !known.wraps)
                    ahead.push_back(std::move(nextText));
            }
            memo.measureDrawingWidths(ahead);
        }
        return m_view.fitsTextInWholePoints(text, drawingWidth, width);
    }
    default:
        return false;
    }
}

std::optional<QString> TDRCanvasAutoFit::storedLayoutRules() const
{
    if (!m_view.isRichText() || !m_view.dataSource())
        return std::nullopt;
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(int(m_view.uses10_2CompatibilityTypesetterBehavior()))
        .arg(int(m_view.usesRightToLeftTextDirection()))
        .arg(m_view.textNotePadding().width(), 0, 'g', 17)
        .arg(m_view.textNotePadding().height(), 0, 'g', 17)
        .arg(NSFont::userFontChanges())
        .arg(attributedStringDefaultFont().key());
}

bool TDRCanvasAutoFit::isSingleLineAutoFittedNote(qint64 index) const
{
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return false;
    // The data source always answers a formatted text (an empty one for a note without text).
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    const AttributedString text =
        source ? source->attributedStringValueForNoteAtIndex(m_view, index) : AttributedString();
    const double width = rect->width();
    return m_view.heightForNote(text, width) == unwrappedNoteHeight(text) && m_view.widthForNote(text, 0.0) == width;
}

bool TDRCanvasAutoFit::textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const
{
    const AttributedString text = std::holds_alternative<AttributedString>(value)
                                      ? std::get<AttributedString>(value)
                                      : AttributedString(std::get<QString>(value), m_view.attributesForNote(index));
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    const double width = source ? source->widthOfNoteAtIndex(m_view, index) : 0.0;
    return m_view.heightForNote(text, width) == unwrappedNoteHeight(text) && m_view.widthForNote(text, 0.0) == width;
}

} // namespace tdr
