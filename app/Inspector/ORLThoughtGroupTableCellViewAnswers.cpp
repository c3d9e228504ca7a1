// The preview canvas's questions about its one note, and the changes it asks for, which are all
// ignored.
#include "Inspector/ORLThoughtGroupTableCellView.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"

#include <QMenu>

namespace tdr {

// ---- Data source ------------------------------------------------------------------------------------------

qint64 ORLThoughtGroupTableCellView::numberOfNotesInThoughtGroupView(View&) { return 1; }

// The index goes unused because numberOfNotesInThoughtGroupView answers 1. The note is set in from
// the left and top edges, and widthOfNoteAtIndex subtracts the same left inset, so the two must be
// kept in step.
QPointF ORLThoughtGroupTableCellView::positionOfNoteAtIndex(View&, qint64) { return QPointF(m_leftInset, m_topInset); }

// Always empty: the preview's text comes from attributedStringValueForNoteAtIndex, so anything
// that asks for the plain text gets nothing.
QString ORLThoughtGroupTableCellView::stringValueForNoteAtIndex(View&, qint64) { return QString(); }

// This and the other setters drop what they are given, so the canvas cannot alter
// m_attributedString or the style that the answers read.
void ORLThoughtGroupTableCellView::setStringValue(View&, const QString&, qint64) {}

void ORLThoughtGroupTableCellView::setStringValues(View&, const QStringList&, const IndexSet&) {}

AttributedString ORLThoughtGroupTableCellView::attributedStringValueForNoteAtIndex(View&, qint64)
{
    return m_attributedString;
}

void ORLThoughtGroupTableCellView::setAttributedStringValue(View&, const AttributedString&, qint64) {}

void ORLThoughtGroupTableCellView::setAttributedStringValues(View&, const std::vector<AttributedString>&,
                                                             const IndexSet&)
{
}

// Adds nothing and answers -1, which cannot be mistaken for a note, since the one valid index is
// 0.
qint64 ORLThoughtGroupTableCellView::newNoteAtPosition(View&, QPointF, double, const std::optional<IndexSet>&, qint64,
                                                       bool, TDRThoughtGroupViewConstants::NoteConnectionStyle)
{
    return -1;
}

double ORLThoughtGroupTableCellView::widthOfNoteAtIndex(View& view, qint64)
{
    // What is left between the two side insets, worked out from the view's current width at each
    // call: with insets of 8 and 12, a view 200 wide gives a note 180 wide.
    return view.width() - m_leftInset - m_rightInset;
}

double ORLThoughtGroupTableCellView::fontSizeOfNoteAtIndex(View&, qint64)
{
    // No include test here: the size the style holds.
    if (m_styleAttributes && m_styleAttributes->contains(TDRNote::styleFontSizeKey))
        return m_styleAttributes->value(TDRNote::styleFontSizeKey).toDouble();
    // Reached when there are no style attributes, and also when there are some but they hold no
    // font size.
    return 12;
}

QString ORLThoughtGroupTableCellView::accessibilityStringForNoteAtIndex(View&, qint64)
{
    // The name is read from m_noteStyle, while the answers about size, border, fade and shadow
    // read m_styleAttributes.
    return m_noteStyle.value(TDRNote::styleNameKey).toString();
}

// ---- Delegate ----------------------------------------------------------------------------------------------

qint64 ORLThoughtGroupTableCellView::willClickSelectedNoteAtIndex(View&, qint64 index) { return index; }

void ORLThoughtGroupTableCellView::thoughtGroupViewSelectionDidChange(const Notification&) {}

std::optional<IndexSet> ORLThoughtGroupTableCellView::shiftClickSelectionForClickOnNoteAtIndex(View&, qint64)
{
    // Proposes no selection of its own; with one note there is no range to extend.
    return std::nullopt;
}

qint64 ORLThoughtGroupTableCellView::nextNoteToSelectInDirection(View&, TDRThoughtGroupViewConstants::TextDirection)
{
    // There is no second note to move to, whatever the direction, so the answer is the same -1 as
    // in newNoteAtPosition.
    return -1;
}

void ORLThoughtGroupTableCellView::noteEditorDidChangeHeightAtIndex(View&, qint64, double) {}

std::optional<QFont> ORLThoughtGroupTableCellView::thoughtGroupViewShouldChangeSelectedFont(View&, bool&)
{
    // No font is proposed, and the caller's bool keeps the value it came with.
    return std::nullopt;
}

void ORLThoughtGroupTableCellView::willStartResizingNoteAtIndex(View&, qint64) {}

void ORLThoughtGroupTableCellView::didEndResizingNoteAtIndex(View&, qint64) {}

std::optional<Color> ORLThoughtGroupTableCellView::textColorForNoteAtIndex(View&, qint64)
{
    // Text colour has its own include flag, apart from the body style's, so a style can set the
    // text colour while leaving border and fill alone, or the reverse.
    return includes(TDRNote::styleIncludesTextColorKey) ? styleColor(TDRNote::styleTextColorKey) : std::nullopt;
}

qint64 ORLThoughtGroupTableCellView::borderThicknessForNoteAtIndex(View&, qint64)
{
    // The null test comes before the dereference below. A style that leaves out the body style
    // shows no border, even when it holds a thickness.
    if (!m_styleAttributes || !includes(TDRNote::styleIncludesBodyStyleKey))
        return 0;
    return m_styleAttributes->value(TDRNote::styleBorderThicknessKey).toLongLong();
}

NoteBorderStyle ORLThoughtGroupTableCellView::borderTypeForNoteAtIndex(View&, qint64)
{
    // The flag styleIncludesBodyStyleKey governs border thickness, type and colour, fill and
    // shadow alike. A new answer about the note's body needs the same test, or the preview would
    // show a part the style does not include.
    if (!includes(TDRNote::styleIncludesBodyStyleKey))
        return NoteBorderStyle(0);
    // The attributes are handed over as they are, not dereferenced here as they are for the
    // thickness.
    return NoteBorderStyle(TDRCoordinator::borderStyleIntegerFrom(m_styleAttributes));
}

std::optional<Color> ORLThoughtGroupTableCellView::borderColorForNoteAtIndex(View&, qint64)
{
    // No colour is the answer in two cases: the body style is not included, or styleColor itself
    // finds none.
    return includes(TDRNote::styleIncludesBodyStyleKey) ? styleColor(TDRNote::styleBorderColorKey) : std::nullopt;
}

std::optional<Color> ORLThoughtGroupTableCellView::fillColorForNoteAtIndex(View&, qint64)
{
    return includes(TDRNote::styleIncludesBodyStyleKey) ? styleColor(TDRNote::styleFillColorKey) : std::nullopt;
}

NSTextAlignment ORLThoughtGroupTableCellView::textAlignmentForNoteAtIndex(View&, qint64) { return styleAlignment(); }

// The note keeps the left edge positionOfNoteAtIndex gives it, whatever its text alignment.
bool ORLThoughtGroupTableCellView::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View&, qint64) { return false; }

double ORLThoughtGroupTableCellView::textIndentForNoteAtIndex(View&, qint64) { return styleIndent(); }

double ORLThoughtGroupTableCellView::defaultIndentIntervalForThoughtGroupView(View&) { return 18; }

bool ORLThoughtGroupTableCellView::canIndentNotesAtIndexes(View&, const IndexSet&) { return false; }

ArrowStyle ORLThoughtGroupTableCellView::arrowStyleForLineFromNoteAtIndex(View&, qint64, qint64)
{
    // A line needs two notes and the preview has one, so this is just the zero value of the enum.
    return ArrowStyle(0);
}

void ORLThoughtGroupTableCellView::textColorDidChangeToColor(View&, const Color&, qint64) {}

bool ORLThoughtGroupTableCellView::fadeNoteAtIndex(View&, qint64)
{
    // isFaded() has to stay first: the dereference after it has no null test of its own, unlike
    // the one in noteHasShadowAtIndex, so it relies on isFaded() being false when there are no
    // attributes.
    return isFaded() && m_styleAttributes->value(TDRNote::styleFadedKey).toBool();
}

bool ORLThoughtGroupTableCellView::noteHasShadowAtIndex(View&, qint64)
{
    // The tests run from left to right, so the attributes are dereferenced only once they are
    // known to exist. A missing shadow entry reads as false.
    return m_styleAttributes && includes(TDRNote::styleIncludesBodyStyleKey)
        && m_styleAttributes->value(TDRNote::styleShadowKey).toBool();
}

std::unique_ptr<QMenu> ORLThoughtGroupTableCellView::contextualMenuForNoteIndexes(View&, const IndexSet&,
                                                                                   const QContextMenuEvent& event)
{
    // The provider makes the menu and the caller receives ownership of it. Without a provider
    // there is no menu at all, rather than an empty one. The note indexes are not passed on.
    return m_menuProvider ? m_menuProvider(event) : nullptr;
}

std::optional<QString> ORLThoughtGroupTableCellView::toolTipForNoteAtIndex(View&, qint64) { return std::nullopt; }

// Refusing the edit matches the empty setters above: text typed into the preview would have
// nowhere to go.
bool ORLThoughtGroupTableCellView::shouldEditNoteAtIndex(View&, qint64) { return false; }

void ORLThoughtGroupTableCellView::didEndEditingNoteAtIndex(View&, qint64) {}

void ORLThoughtGroupTableCellView::noteEditorDidReadSelectionFromPasteboard(View&, TDRNoteEditor&) {}

void ORLThoughtGroupTableCellView::thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers) {}

void ORLThoughtGroupTableCellView::didReceiveTabKeyEvent(View&, bool, const IndexSet&) {}

void ORLThoughtGroupTableCellView::noteEditorDidRefusePaste(View&, TDRNoteEditor&, const PasteRefusal&) {}

} // namespace tdr
