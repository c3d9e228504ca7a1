/*
 * Answers a canvas's questions from the notes of a data store and lets its commands fall into
 * empty bodies. Nearly every answer about a note takes the same path: noteAt turns the index into
 * a note or null, then the value is read from the note, or a neutral one is returned for null.
 * Nothing is cached, so a change in the store shows at the next question. The view passed in
 * matters only where a note lacks a value of its own or where colours and text direction depend on
 * it.
 */
#include "support/board/ReadOnlyBoardSource.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/IndexSet.h"
#include "Platform/NSTextAlignment.h"

#include <QMenu>

#include <algorithm>
#include <cmath>

using namespace tdr;

namespace tdrtest {

ReadOnlyBoardSource::ReadOnlyBoardSource(std::shared_ptr<DataStore> store) : m_store(std::move(store)) {}

ReadOnlyBoardSource::~ReadOnlyBoardSource() = default;

// The pointer is borrowed from the store's list, so use it at once and don't keep it across a
// change of the notes. A result other than null also proves that m_store is set, which the
// connection and label methods rely on.
TDRNote* ReadOnlyBoardSource::noteAt(qint64 index) const
{
    // Straight from the store's list: every question of a drawing pass comes here, and a copied
    // shared pointer would cost two atomic operations each time.
    if (!m_store || index < 0 || quint64(index) >= m_store->notes().size())
        return nullptr;
    return m_store->notes()[size_t(index)].get();
}

// ---- Data source ---------------------------------------------------------------------------------------

qint64 ReadOnlyBoardSource::numberOfNotesInThoughtGroupView(View&)
{
    // Counted before the store is looked at, so a question to a source without a store counts too.
    ++numberOfNotesRequests;
    return m_store ? qint64(m_store->notes().size()) : 0;
}

QPointF ReadOnlyBoardSource::positionOfNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->position() : QPointF();
}

QString ReadOnlyBoardSource::stringValueForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    // A note without a string and an index without a note both read as empty text.
    return note ? note->string().value_or(QString()) : QString();
}

// The setters have empty bodies on purpose: a canvas that sends a change reads the old value back
// at its next question.
void ReadOnlyBoardSource::setStringValue(View&, const QString&, qint64) {}

void ReadOnlyBoardSource::setStringValues(View&, const QStringList&, const IndexSet&) {}

AttributedString ReadOnlyBoardSource::attributedStringValueForNoteAtIndex(View& view, qint64 index)
{
    TDRNote* note = noteAt(index);
    if (!note)
        return AttributedString();
    // The view's background and text direction go into the result, so the same note can give
    // different text attributes in two views.
    return note->attributedString(defaultFont, defaultTextColor, view.backgroundColor(),
                                  view.usesRightToLeftTextDirection());
}

void ReadOnlyBoardSource::setAttributedStringValue(View&, const AttributedString&, qint64) {}

void ReadOnlyBoardSource::setAttributedStringValues(View&, const std::vector<AttributedString>&, const IndexSet&) {}

bool ReadOnlyBoardSource::isBackgroundShapeAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->itemTypeInt() == TDRNote::backgroundShapeItemType;
}

bool ReadOnlyBoardSource::isStickyBackgroundShapeAtIndex(View&, qint64) { return false; }

bool ReadOnlyBoardSource::isImageNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->image().has_value();
}

// The file name is written for any existing note, even one without an image. For an index outside
// the notes the caller's variable stays as it was.
std::optional<Image> ReadOnlyBoardSource::imageForNoteAtIndex(View&, qint64 index, std::optional<QString>* filename)
{
    const TDRNote* note = noteAt(index);
    if (!note)
        return std::nullopt;
    if (filename)
        *filename = note->imageFileName();
    return note->image();
}

// A width counts only when above zero: 350 is returned as it is, while 0, a negative width or a
// missing note gives 200.
double ReadOnlyBoardSource::widthOfNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->width() > 0.0 ? note->width() : 200.0;
}

// Like the width, but the fallback is the view's own default height, so it follows the view.
double ReadOnlyBoardSource::heightOfBackgroundShapeAtIndex(View& view, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->shapeHeight() > 0.0 ? note->shapeHeight() : view.defaultBackgroundShapeSize().height();
}

// There is no fallback for a size of zero here, unlike the width; 0 also stands for a missing
// note.
double ReadOnlyBoardSource::fontSizeOfNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->fontSize() : 0.0;
}

// No value means there is no such note; a note without connections gives whatever set the store
// makes of its empty list.
std::optional<IndexSet> ReadOnlyBoardSource::connectionsForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    if (!note)
        return std::nullopt;
    return m_store->indexesOfNotes(note->connectedNoteIDs());
}

std::optional<AttributedString> ReadOnlyBoardSource::attributedLabelForConnectionFromNoteIndex(View& view,
                                                                                               qint64 fromIndex,
                                                                                               qint64 toIndex)
{
    const TDRNote* from = noteAt(fromIndex);
    const TDRNote* to = noteAt(toIndex);
    // A note has no label to itself, and an index outside the notes ends here before the store is
    // asked.
    if (!from || !to || fromIndex == toIndex)
        return std::nullopt;
    const std::optional<Label> label = m_store->label(fromIndex, toIndex);
    if (!label || label->string().isEmpty())
        return std::nullopt;
    // The label follows the smaller of the two notes: sizes 20 and 14 give 14 * 0.6 = 8.4, rounded
    // to 8. Sizes of 0.5 would round to 0, so the result is held at 1 or more.
    const double size = std::max(1.0, std::round(std::min(from->fontSize(), to->fontSize()) * 0.6));
    // The document's text colour comes first. Otherwise the colour is chosen to contrast with the
    // background, except for a pattern, where it is black. Either way the label is drawn at half
    // opacity.
    Color color = defaultTextColor.value_or(view.backgroundColor().isPattern()
                                                ? Color::blackColor()
                                                : contrastingLabelColor(view.backgroundColor()));
    return AttributedString(label->string(),
                            TextAttributes{.font = fontWithSize(defaultFont.value_or(NSFont::defaultFont(0)), size),
                                           .foregroundColor = color.withAlpha(0.5)});
}

// Index -1 reports that no note was made; no note can have it, since noteAt refuses negative
// indexes.
qint64 ReadOnlyBoardSource::newNoteAtPosition(View&, QPointF, double, const std::optional<IndexSet>&, qint64, bool,
                                              TDRThoughtGroupViewConstants::NoteConnectionStyle)
{
    return -1;
}

// Handing the indexes back in the order received means no reordering by position.
std::vector<qint64> ReadOnlyBoardSource::shouldUseTopToBottomNoteIndexOrder(View&, const std::vector<qint64>& indexes)
{
    return indexes;
}

// ---- Delegate --------------------------------------------------------------------------------------------

qint64 ReadOnlyBoardSource::willClickSelectedNoteAtIndex(View&, qint64 index) { return index; }

void ReadOnlyBoardSource::thoughtGroupViewSelectionDidChange(const Notification&) {}

// No value here, rather than an empty set, which would be a selection of nothing.
std::optional<IndexSet> ReadOnlyBoardSource::shiftClickSelectionForClickOnNoteAtIndex(View&, qint64)
{
    return std::nullopt;
}

// The same -1 as for a new note: there is no next note to offer.
qint64 ReadOnlyBoardSource::nextNoteToSelectInDirection(View&, TDRThoughtGroupViewConstants::TextDirection)
{
    return -1;
}

void ReadOnlyBoardSource::noteEditorDidChangeHeightAtIndex(View&, qint64, double) {}

// The flag passed by reference is left as the caller set it.
std::optional<QFont> ReadOnlyBoardSource::thoughtGroupViewShouldChangeSelectedFont(View&, bool&)
{
    return std::nullopt;
}

void ReadOnlyBoardSource::willStartResizingNoteAtIndex(View&, qint64) {}

void ReadOnlyBoardSource::didEndResizingNoteAtIndex(View&, qint64) {}

std::optional<Color> ReadOnlyBoardSource::textColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    if (!note)
        return std::nullopt;
    // The note's own colour wins over the document's default. With neither set the result has no
    // value, and choosing a colour is left to the view.
    return note->textColor() ? note->textColor() : defaultTextColor;
}

qint64 ReadOnlyBoardSource::borderThicknessForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->borderThickness() : 0;
}

// A missing note gets the rounded border, but its thickness is reported as 0 by the method above.
NoteBorderStyle ReadOnlyBoardSource::borderTypeForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->borderType() : NoteBorderStyle::rounded;
}

std::optional<Color> ReadOnlyBoardSource::borderColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->borderColor() : std::nullopt;
}

std::optional<Color> ReadOnlyBoardSource::fillColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->fillColor() : std::nullopt;
}

NSTextAlignment ReadOnlyBoardSource::textAlignmentForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? note->alignment() : NSTextAlignment::natural;
}

bool ReadOnlyBoardSource::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View&, qint64) { return false; }

// Uses the same unit as defaultIndentIntervalForThoughtGroupView, so a note at level 2 is indented
// by exactly two of the intervals the view is told about. Change both together.
double ReadOnlyBoardSource::textIndentForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note ? double(note->indentLevel()) * double(TDRNote::defaultIndent) : 0.0;
}

double ReadOnlyBoardSource::defaultIndentIntervalForThoughtGroupView(View&) { return double(TDRNote::defaultIndent); }

bool ReadOnlyBoardSource::canIndentNotesAtIndexes(View&, const IndexSet&) { return false; }

// The direction counts: the answer tells whether the first note points to the second. For a line
// with arrows at both ends the two orders of the indexes each give closed; for a one-way arrow
// only one does.
ArrowStyle ReadOnlyBoardSource::arrowStyleForLineFromNoteAtIndex(View&, qint64 fromIndex, qint64 toIndex)
{
    const TDRNote* from = noteAt(fromIndex);
    const TDRNote* to = noteAt(toIndex);
    if (!from || !to)
        return ArrowStyle::none;
    return from->pointsToNoteIDs().contains(to->uniqueID()) ? ArrowStyle::closed : ArrowStyle::none;
}

void ReadOnlyBoardSource::textColorDidChangeToColor(View&, const Color&, qint64) {}

// For a missing note this and the shadow question answer false, as the other yes-or-no questions
// do.
bool ReadOnlyBoardSource::fadeNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->isFaded();
}

bool ReadOnlyBoardSource::noteHasShadowAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAt(index);
    return note && note->hasShadow();
}

std::unique_ptr<QMenu> ReadOnlyBoardSource::contextualMenuForNoteIndexes(View&, const IndexSet&,
                                                                         const QContextMenuEvent&)
{
    return nullptr;
}

std::optional<QString> ReadOnlyBoardSource::toolTipForNoteAtIndex(View&, qint64) { return std::nullopt; }

// Refusing every note goes with the empty editing callbacks below, which would lose whatever an
// editor produced.
bool ReadOnlyBoardSource::shouldEditNoteAtIndex(View&, qint64) { return false; }

void ReadOnlyBoardSource::didEndEditingNoteAtIndex(View&, qint64) {}

void ReadOnlyBoardSource::noteEditorDidReadSelectionFromPasteboard(View&, TDRNoteEditor&) {}

void ReadOnlyBoardSource::thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers) {}

void ReadOnlyBoardSource::didReceiveTabKeyEvent(View&, bool, const IndexSet&) {}

void ReadOnlyBoardSource::noteEditorDidRefusePaste(View&, TDRNoteEditor&, const PasteRefusal&) {}

} // namespace tdrtest
