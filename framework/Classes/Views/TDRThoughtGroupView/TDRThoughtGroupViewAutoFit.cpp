// Fitting notes to their text and background shapes to what they carry. The canvas only works the
// sizes out; every change goes back through its data source, so the owner makes it an undoable
// edit.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// The widest width a single-precision float holds: laid out at it, no line wraps (Qt takes it
// as the widest line it lays out).
constexpr double unlimitedWidth = double(std::numeric_limits<float>::max());

// The smallest width a fitted note takes.
constexpr double smallestFittedWidth = 20.0;

enum class Wrapness { wrapped, notWrapped };

// Raises isAutoSizingNote for the width request of one fit.
class AutoSizingScope {
public:
    explicit AutoSizingScope(TDRThoughtGroupView& view) : m_view(view) { m_view.setIsAutoSizingNote(true); }
    ~AutoSizingScope() { m_view.setIsAutoSizingNote(false); }
    AutoSizingScope(const AutoSizingScope&) = delete;
    AutoSizingScope& operator=(const AutoSizingScope&) = delete;

private:
    TDRThoughtGroupView& m_view;
};

} // namespace

// ---- Measures --------------------------------------------------------------------------------------------

double TDRThoughtGroupView::unwrappedNoteHeight(const AttributedString& text) const
{
    return unwrappedNoteHeight(m_layout->measuredText(text));
}

double TDRThoughtGroupView::unwrappedNoteHeight(const MeasuredText& text) const
{
    MeasuredText unwrapped = text;
    unwrapped.width = unlimitedWidth;
    return m_layout->heightThroughMemo(unwrapped) + 2 * m_textNotePadding.height();
}

double TDRThoughtGroupView::fittedWidth(const QString& string, const TextAttributes& attributes) const
{
    const double width = m_layout->drawingWidthThroughMemo(
        MeasuredText::plain(string, attributes, 0.0, m_uses10_2CompatibilityTypesetterBehavior));
    return std::ceil(std::max(smallestFittedWidth, width + 2 * m_textNotePadding.width()));
}

MeasuredText TDRThoughtGroupView::fittedNoteText(qint64 index) const
{
    MeasuredText text;
    if (m_dataSource) {
        // Plain text is measured in the note's attributes, as it is laid out; without them a note
        // in another size would fit the wrong width.
        const bool compatibility = m_uses10_2CompatibilityTypesetterBehavior;
        text = m_isRichText ? m_layout->measuredText(m_dataSource->attributedStringValueForNoteAtIndex(asked(), index))
                            : MeasuredText::plain(m_dataSource->stringValueForNoteAtIndex(asked(), index),
                                                  attributesForNote(index), 0.0, compatibility);
    } else {
        text = m_layout->measuredText(AttributedString());
    }
    text.withoutFinalNewline = true;
    return text;
}

std::optional<QRectF> TDRThoughtGroupView::laidOutRect(qint64 index) const
{
    if (!holdsIndex(laidOutRects(), index))
        return std::nullopt;
    return laidOutRects()[size_t(index)];
}

QPointF TDRThoughtGroupView::autoFitPosition(qint64 index, const QRectF& rect, double newWidth) const
{
    double x = rect.x();
    bool moved = false;
    if (m_delegate && m_delegate->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(asked(), index)) {
        switch (textAlignment(index)) {
        case NSTextAlignment::right:
            x = rect.right() - newWidth;
            moved = true;
            break;
        case NSTextAlignment::center:
            x = rect.x() + (rect.width() - newWidth) / 2.0;
            moved = true;
            break;
        default:
            break;
        }
    }
    // Right-to-left text grows from the right edge, whatever the delegate says.
    if (m_usesRightToLeftTextDirection && !moved)
        x = rect.right() - newWidth;
    return QPointF(x, rect.y());
}

// ---- The bulk fit and its command --------------------------------------------------------------------------

void TDRThoughtGroupView::autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth)
{
    if (!m_isEditable && m_isStaticPreview && indexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;
    if (!source)
        return;
    const std::shared_ptr<UndoManager> undo = m_undoManager;
    if (undo)
        undo->beginUndoGrouping();

    IndexSet shapes;
    const qint64 count = numberOfNotes();
    // Indexes past the last note name nothing, however many there are.
    const IndexSet existing = count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
    for (qint64 index : existing) {
        const NoteType type = noteType(index);
        if (type == NoteType::image)
            continue;
        if (type == NoteType::backgroundShape) {
            shapes.insert(index);
            continue;
        }
        // Read afresh: a width request may lay the board out again (a stack below moving).
        const std::optional<QRectF> rect = laidOutRect(index);
        if (!rect)
            continue;
        // Measured as the predicates measure it.
        const MeasuredText text = fittedNoteText(index);
        double newWidth = m_layout->widthForNoteText(text, 0.0);
        if (maxWidth > 0.0)
            newWidth = std::min(maxWidth, newWidth);
        if (newWidth == rect->width())
            continue;
        const QPointF position = autoFitPosition(index, *rect, newWidth);
        const double baselineChange = unwrappedNoteHeight(text) - rect->height();
        source->setWidth(asked(), newWidth, index, position, baselineChange, false);
    }

    reloadData();

    if (!shapes.isEmpty()) {
        const std::vector<qint64> order = backgroundShapeIndexesInDrawingOrderInfo(shapes).indexesInDrawingOrder;
        // Front-most first, each laid out again before the shapes behind it look at it.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const qint64 shape = *it;
            const std::optional<IndexSet> stuck = indexesOfItemsStuckToBackgroundShape(shape, true);
            if (!stuck || stuck->isEmpty())
                continue;
            const QRectF enclosing = backgroundShapeRectEnclosingNotes(*stuck);
            source->setSize(asked(), enclosing.size(), shape, enclosing.topLeft());
            reloadNote(shape, enclosing.topLeft(), enclosing.width());
        }
    }

    if (undo)
        undo->endUndoGrouping();
    reloadData();
}

void TDRThoughtGroupView::autoFitSelectedNotes(const ValidatedUserInterfaceItem*)
{
    // The command changes the board, which a locked board and a preview do not allow.
    if (m_isStaticPreview || !m_isEditable) {
        Agnostic::refuseToComply();
        return;
    }
    autoFitNotesAtIndexes(m_selectedNoteIndexes, 0.0);
    if (m_undoManager)
        m_undoManager->setActionName(TDRLocalize::string(QStringLiteral("Auto Fit Notes")));
}

// ---- One note at the end of an edit -----------------------------------------------------------------------

namespace {

// How a text lays out in the note's rectangle: more than 3 points shorter than the note when
// unwrapped (the note was given a width), or exactly one unwrapped layout high (it keeps its
// lines); none when it would wrap at the note's width.
std::optional<Wrapness> classify(double noteHeightAtWidth, double unwrappedHeight, const QRectF& rect)
{
    if (rect.height() - 3.0 > unwrappedHeight)
        return Wrapness::wrapped;
    if (noteHeightAtWidth == unwrappedHeight)
        return Wrapness::notWrapped;
    return std::nullopt;
}

} // namespace

void TDRThoughtGroupView::autoFitNote(qint64 index, const std::optional<TextValue>& textValue)
{
    if (!m_autoSizesNotes || !m_isEditable || m_isStaticPreview)
        return;
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect)
        return;

    // Formatted text as it is; anything else as plain text in the note's attributes.
    const bool isAttributed = textValue && std::holds_alternative<AttributedString>(*textValue);
    QString plain;
    TextAttributes attributes;
    AttributedString text;
    if (isAttributed) {
        text = std::get<AttributedString>(*textValue);
    } else {
        if (const QString* string = textValue ? std::get_if<QString>(&*textValue) : nullptr)
            plain = *string;
        attributes = attributesForNote(index);
        text = AttributedString(plain, attributes);
    }

    const std::optional<Wrapness> wrapness = classify(heightForNote(text, rect->width()), unwrappedNoteHeight(text), *rect);
    if (!wrapness)
        return;
    if (isAttributed && *wrapness == Wrapness::wrapped) {
        // Only a note at the default width that the owner holds narrower goes back to it.
        const double stored = m_dataSource ? m_dataSource->widthOfNoteAtIndex(asked(), index) : 0.0;
        if (!(rect->width() == m_defaultNoteWidth && stored < rect->width()))
            return;
    }

    const AutoSizingScope scope(*this);
    double newWidth = m_defaultNoteWidth;
    if (*wrapness == Wrapness::notWrapped) {
        if (isAttributed) {
            MeasuredText fitted = m_layout->measuredText(text);
            fitted.withoutFinalNewline = true;
            newWidth = m_layout->widthForNoteText(fitted, 0.0);
        } else {
            newWidth = fittedWidth(plain, attributes);
        }
    }
    const QPointF position = autoFitPosition(index, *rect, newWidth);
    // The same width again is still asked for: the owner decides what a request changes.
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource)
        source->setWidth(asked(), newWidth, index, position, 0.0, false);
}

bool TDRThoughtGroupView::autosizingWillShrinkNoteToFit(qint64 index, const std::optional<TextValue>& textValue) const
{
    if (!m_autoSizesNotes && !m_isEditable && !m_isStaticPreview)
        return false;
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect || !textValue)
        return false;
    const AttributedString text = std::holds_alternative<AttributedString>(*textValue)
                                      ? std::get<AttributedString>(*textValue)
                                      : AttributedString(std::get<QString>(*textValue), attributesForNote(index));
    if (heightForNote(text, rect->width()) != unwrappedNoteHeight(text))
        return false; // it wraps at the note's width
    const double stored = m_dataSource ? m_dataSource->widthOfNoteAtIndex(asked(), index) : 0.0;
    if (m_dataSource && stored == 0.0)
        return true;
    return widthForNote(text, 0.0) < stored;
}

} // namespace tdr
