// Fitting notes to their text and background shapes to what they carry. The canvas only works the
// sizes out; every change goes back through its data source, so the owner makes it an undoable
// edit.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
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
using NoteType = TDRThoughtGroupView::NoteType;

TDRCanvasAutoFit::TDRCanvasAutoFit(TDRThoughtGroupView& view) : m_view(view) {}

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

double TDRCanvasAutoFit::unwrappedNoteHeight(const AttributedString& text) const
{
    return unwrappedNoteHeight(m_view.layout().measuredText(text));
}

double TDRCanvasAutoFit::unwrappedNoteHeight(const MeasuredText& text) const
{
    MeasuredText unwrapped = text;
    unwrapped.width = unlimitedWidth;
    return m_view.layout().heightThroughMemo(unwrapped) + 2 * m_view.textNotePadding().height();
}

double TDRCanvasAutoFit::fittedWidth(const QString& string, const TextAttributes& attributes) const
{
    const double width = m_view.layout().drawingWidthThroughMemo(
        MeasuredText::plain(string, attributes, 0.0, m_view.uses10_2CompatibilityTypesetterBehavior()));
    return std::ceil(std::max(smallestFittedWidth, width + 2 * m_view.textNotePadding().width()));
}

MeasuredText TDRCanvasAutoFit::fittedNoteText(qint64 index) const
{
    MeasuredText text;
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource()) {
        // Plain text is measured in the note's attributes, as it is laid out; without them a note
        // in another size would fit the wrong width.
        const bool compatibility = m_view.uses10_2CompatibilityTypesetterBehavior();
        text = m_view.isRichText() ? m_view.layout().measuredText(source->attributedStringValueForNoteAtIndex(m_view, index))
                                   : MeasuredText::plain(source->stringValueForNoteAtIndex(m_view, index),
                                                         m_view.attributesForNote(index), 0.0, compatibility);
    } else {
        text = m_view.layout().measuredText(AttributedString());
    }
    text.withoutFinalNewline = true;
    return text;
}

std::optional<QRectF> TDRCanvasAutoFit::laidOutRect(qint64 index) const
{
    // One note's rectangle: on a board still settling, only the notes that may reach it are laid
    // out exactly (an edit's end asks it of the edited note).
    const TDRCanvasBoardLayout::ReadingExactArea exact(m_view.layout(), index);
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    if (!holdsIndex(rects, index))
        return std::nullopt;
    return rects[size_t(index)];
}

QPointF TDRCanvasAutoFit::autoFitPosition(qint64 index, const QRectF& rect, double newWidth) const
{
    double x = rect.x();
    bool moved = false;
    const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate();
    if (delegate && delegate->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(m_view, index)) {
        switch (m_view.textAlignment(index)) {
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
    if (m_view.usesRightToLeftTextDirection() && !moved)
        x = rect.right() - newWidth;
    return QPointF(x, rect.y());
}

// ---- The bulk fit and its command --------------------------------------------------------------------------

void TDRCanvasAutoFit::autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth)
{
    if (!m_view.isEditable() && m_view.isStaticPreview() && indexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
    if (!source)
        return;
    const std::shared_ptr<UndoManager> undo = m_view.undoManager();
    if (undo)
        undo->beginUndoGrouping();

    IndexSet shapes;
    const qint64 count = m_view.numberOfNotes();
    // Indexes past the last note name nothing, however many there are.
    const IndexSet existing = count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
    for (qint64 index : existing) {
        const NoteType type = m_view.noteType(index);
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
        double newWidth = m_view.layout().widthForNoteText(text, 0.0);
        if (maxWidth > 0.0)
            newWidth = std::min(maxWidth, newWidth);
        if (newWidth == rect->width())
            continue;
        const QPointF position = autoFitPosition(index, *rect, newWidth);
        const double baselineChange = unwrappedNoteHeight(text) - rect->height();
        source->setWidth(m_view, newWidth, index, position, baselineChange, false);
    }

    m_view.reloadData();

    if (!shapes.isEmpty()) {
        const std::vector<qint64> order = m_view.backgroundShapeIndexesInDrawingOrderInfo(shapes).indexesInDrawingOrder;
        // Front-most first, each laid out again before the shapes behind it look at it.
        const TDRCanvasBackgroundShapes& backgroundShapes = m_view.backgroundShapes();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const qint64 shape = *it;
            const std::optional<IndexSet> stuck = backgroundShapes.indexesOfItemsStuckToBackgroundShape(shape, true);
            if (!stuck || stuck->isEmpty())
                continue;
            const QRectF enclosing = backgroundShapes.backgroundShapeRectEnclosingNotes(*stuck);
            source->setSize(m_view, enclosing.size(), shape, enclosing.topLeft());
            m_view.reloadNote(shape, enclosing.topLeft(), enclosing.width());
        }
    }

    if (undo)
        undo->endUndoGrouping();
    m_view.reloadData();
}

void TDRCanvasAutoFit::autoFitSelectedNotes(const ValidatedUserInterfaceItem*)
{
    // The command changes the board, which a locked board and a preview do not allow.
    if (m_view.isStaticPreview() || !m_view.isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    autoFitNotesAtIndexes(m_view.selectedNoteIndexes(), 0.0);
    if (const std::shared_ptr<UndoManager>& undo = m_view.undoManager())
        undo->setActionName(TDRLocalize::string(QStringLiteral("Auto Fit Notes")));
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

void TDRCanvasAutoFit::autoFitNote(qint64 index, const std::optional<TextValue>& textValue)
{
    if (!m_view.autoSizesNotes() || !m_view.isEditable() || m_view.isStaticPreview())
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
        attributes = m_view.attributesForNote(index);
        text = AttributedString(plain, attributes);
    }

    const std::optional<Wrapness> wrapness =
        classify(m_view.heightForNote(text, rect->width()), unwrappedNoteHeight(text), *rect);
    if (!wrapness)
        return;
    if (isAttributed && *wrapness == Wrapness::wrapped) {
        // Only a note at the default width that the owner holds narrower goes back to it.
        const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
        const double stored = source ? source->widthOfNoteAtIndex(m_view, index) : 0.0;
        if (!(rect->width() == m_view.defaultNoteWidth() && stored < rect->width()))
            return;
    }

    const AutoSizingScope scope(m_view);
    double newWidth = m_view.defaultNoteWidth();
    if (*wrapness == Wrapness::notWrapped) {
        if (isAttributed) {
            MeasuredText fitted = m_view.layout().measuredText(text);
            fitted.withoutFinalNewline = true;
            newWidth = m_view.layout().widthForNoteText(fitted, 0.0);
        } else {
            newWidth = fittedWidth(plain, attributes);
        }
    }
    const QPointF position = autoFitPosition(index, *rect, newWidth);
    // The same width again is still asked for: the owner decides what a request changes.
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource())
        source->setWidth(m_view, newWidth, index, position, 0.0, false);
}

bool TDRCanvasAutoFit::autosizingWillShrinkNoteToFit(qint64 index, const std::optional<TextValue>& textValue) const
{
    if (!m_view.autoSizesNotes() && !m_view.isEditable() && !m_view.isStaticPreview())
        return false;
    const std::optional<QRectF> rect = laidOutRect(index);
    if (!rect || !textValue)
        return false;
    const AttributedString text = std::holds_alternative<AttributedString>(*textValue)
                                      ? std::get<AttributedString>(*textValue)
                                      : AttributedString(std::get<QString>(*textValue), m_view.attributesForNote(index));
    if (m_view.heightForNote(text, rect->width()) != unwrappedNoteHeight(text))
        return false; // it wraps at the note's width
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    const double stored = source ? source->widthOfNoteAtIndex(m_view, index) : 0.0;
    if (source && stored == 0.0)
        return true;
    return m_view.widthForNote(text, 0.0) < stored;
}

} // namespace tdr
