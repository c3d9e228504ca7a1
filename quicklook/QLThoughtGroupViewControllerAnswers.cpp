// The controller's answers to its canvas: facts of the notes it read, the labels, and fixed
// answers to everything about editing, under which nothing changes.
#include "QLThoughtGroupViewController.h"
#include "QLNoteRecord.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/ConnectionLabelText.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/IndexSet.h"
#include "Platform/NSTextAlignment.h"

#include <QMenu>

#include <algorithm>

namespace tdr {

// The count comes from the facts alone. Facts, records and m_connectedIndexes are all read by the
// same index, so they must hold the same notes in the same order.
qint64 QLThoughtGroupViewController::notesCount() const
{
    return qint64(m_facts.size());
}

// Null outside the notes, which lets each answer below fall back to a plain default instead of
// failing. The pointer goes into the vector itself, so it is good only until m_facts changes.
const QLNoteFacts* QLThoughtGroupViewController::factsAtIndex(qint64 index) const
{
    return index < 0 || quint64(index) >= m_facts.size() ? nullptr : &m_facts[size_t(index)];
}

// The bound is checked here because the records' own operator[] expects an index within size().
const QLNoteRecord* QLThoughtGroupViewController::recordAtIndex(qint64 index) const
{
    return index < 0 || quint64(index) >= m_records->size() ? nullptr : &(*m_records)[size_t(index)];
}

std::optional<qint64> QLThoughtGroupViewController::uniqueIDOfNoteAtIndex(qint64 index) const
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note ? std::optional(note->uniqueID) : std::nullopt;
}

// The result may hold the note itself if its own id is among its connections, as nothing here
// leaves it out. Ids that belong to no note are passed over, so a note with connections to absent
// notes only still gets a set, made from no ranges, rather than nullopt.
std::optional<IndexSet> QLThoughtGroupViewController::indexesOfConnectedNotes(const QLNoteRecord& note) const
{
    const IndexSet& ids = note.connectedNoteIDs;
    if (ids.isEmpty())
        return std::nullopt;
    std::vector<IndexSet::Range> indexes;
    // Run by run, the notes' ids within it: a huge range such as 1-9000000000000000000 costs a
    // search and the notes it names (at most what the reading's connection bound lets through).
    const auto byID = [](const std::pair<qint64, qint64>& entry, qint64 id) { return entry.first < id; };
    for (const IndexSet::Range& run : ids.ranges()) {
        // The search relies on m_firstIndexOfID being ascending by signed id. With ids 2, 5, 8 and
        // 11 and the run 4-8, it lands on 5, takes the indexes of 5 and 8, and stops at 11.
        auto entry = std::lower_bound(m_firstIndexOfID.begin(), m_firstIndexOfID.end(), run.first, byID);
        for (; entry != m_firstIndexOfID.end() && entry->first <= run.last; ++entry)
            indexes.push_back({entry->second, entry->second});
    }
    // The ranges were gathered in the order of the ids, not of the indexes: ids 5 and 8 at indexes
    // 7 and 2 arrive here as 7, then 2.
    return IndexSet::fromRanges(std::move(indexes));
}

// Gives the same pair whichever note is named first, so a label is found from either end of its
// line. The pair is the key of m_labels, so labels must be stored under the same unsigned order or
// they are not found.
auto QLThoughtGroupViewController::labelIDsBetweenNoteAtIndex(qint64 index, qint64 otherIndex) const
    -> std::optional<LabelIDs>
{
    const QLNoteRecord* note = recordAtIndex(index);
    const QLNoteRecord* other = recordAtIndex(otherIndex);
    if (!note || !other)
        return std::nullopt;
    // Compared as unsigned numbers, as the ids were written.
    const quint64 first = quint64(note->uniqueID);
    const quint64 second = quint64(other->uniqueID);
    // Ids -1 and 5 give (5, 18446744073709551615): compared as signed numbers, -1 would have come
    // first and made another key.
    return second < first ? LabelIDs(second, first) : LabelIDs(first, second);
}

std::optional<QString> QLThoughtGroupViewController::labelKeyForConnectionBetweenNoteAtIndex(qint64 index,
                                                                                            qint64 otherIndex) const
{
    const std::optional<LabelIDs> ids = labelIDsBetweenNoteAtIndex(index, otherIndex);
    if (!ids)
        return std::nullopt;
    // Cast back to signed for printing, so that pair reads "5,-1". The order still follows the
    // unsigned comparison, which is why the smaller signed number can come second.
    return QString::number(qint64(ids->first)) + QLatin1Char(',') + QString::number(qint64(ids->second));
}

// ---- Data source ---------------------------------------------------------------------------------------

qint64 QLThoughtGroupViewController::numberOfNotesInThoughtGroupView(View&) { return notesCount(); }

QPointF QLThoughtGroupViewController::positionOfNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts ? facts->position : QPointF();
}

// Always empty, even for a note with text: the text is answered by
// attributedStringValueForNoteAtIndex, styles included.
QString QLThoughtGroupViewController::stringValueForNoteAtIndex(View&, qint64) { return QString(); }

void QLThoughtGroupViewController::setStringValue(View&, const QString&, qint64) {}

void QLThoughtGroupViewController::setStringValues(View&, const QStringList&, const IndexSet&) {}

// Answers only what was made beforehand. The display string is not built on demand, so a note
// whose string has not been made yet looks the same as one without text.
AttributedString QLThoughtGroupViewController::attributedStringValueForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note && note->displayString ? *note->displayString : AttributedString();
}

void QLThoughtGroupViewController::setAttributedStringValue(View&, const AttributedString&, qint64) {}

void QLThoughtGroupViewController::setAttributedStringValues(View&, const std::vector<AttributedString>&,
                                                             const IndexSet&)
{
}

bool QLThoughtGroupViewController::isBackgroundShapeAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts && facts->isBackgroundShape;
}

// This follows the image alone, so a note that has just an image file name answers false, though
// its record does hold a picture.
bool QLThoughtGroupViewController::isImageNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts && facts->isImage;
}

std::optional<Image> QLThoughtGroupViewController::imageForNoteAtIndex(View&, qint64 index,
                                                                       std::optional<QString>* filename)
{
    const QLNoteRecord* note = recordAtIndex(index);
    if (!note)
        return std::nullopt;
    // The file name is answered apart from the image: it can be set while the image returned is
    // none, and it is cleared for a note without a picture. For an index outside the notes the
    // caller's value is left as it was.
    if (filename)
        *filename = note->picture ? note->picture->fileName : std::nullopt;
    return note->picture ? note->picture->image : std::nullopt;
}

// The 200 matches the width factsOfNote gives a note without a positive one, so the two should
// change together.
double QLThoughtGroupViewController::widthOfNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts ? facts->width : 200.0;
}

double QLThoughtGroupViewController::heightOfBackgroundShapeAtIndex(View& view, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    // A height of 0 or less counts as not given, and the canvas's own default shape height stands
    // in, as it does for an index outside the notes.
    return note && note->shapeHeight > 0.0 ? note->shapeHeight : view.defaultBackgroundShapeSize().height();
}

double QLThoughtGroupViewController::fontSizeOfNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note ? note->style.fontSize : 0.0;
}

std::optional<IndexSet> QLThoughtGroupViewController::connectionsForNoteAtIndex(View&, qint64 index)
{
    // The index is checked against the facts, not against m_connectedIndexes, so that list must
    // already have an entry for each note, connected or not, before the canvas asks.
    return factsAtIndex(index) ? m_connectedIndexes[size_t(index)] : std::nullopt;
}

std::optional<AttributedString> QLThoughtGroupViewController::attributedLabelForConnectionFromNoteIndex(
    View& view, qint64 fromIndex, qint64 toIndex)
{
    // Without this, a note asked about itself would look up the pair of its id twice over.
    if (fromIndex == toIndex)
        return std::nullopt;
    const std::optional<LabelIDs> ids = labelIDsBetweenNoteAtIndex(fromIndex, toIndex);
    const QString text = ids ? m_labels.value(*ids) : QString();
    if (text.isEmpty())
        return std::nullopt;
    const Color background = view.backgroundColor();
    // The board's default text colour wins. Failing that, the colour is chosen to contrast with
    // the background, but a pattern image has no single colour to contrast with, so black is used
    // there.
    const Color color = m_defaultTextColor       ? *m_defaultTextColor
                        : hasPatternImage(background) ? Color::blackColor()
                                                      : contrastingLabelColor(background);
    // Neither record can be null here: a text was found, so there were ids, and
    // labelIDsBetweenNoteAtIndex gives ids only when both notes exist. Moving the empty-text
    // return below this line would lose that guarantee. The label takes both notes' font sizes and
    // is drawn at half opacity.
    return connectionLabelText(text, m_defaultFont, recordAtIndex(fromIndex)->style.fontSize,
                               recordAtIndex(toIndex)->style.fontSize, color.withAlpha(0.5));
}

qint64 QLThoughtGroupViewController::newNoteAtPosition(View&, QPointF, double, const std::optional<IndexSet>&, qint64,
                                                      bool, TDRThoughtGroupViewConstants::NoteConnectionStyle)
{
    return -1;
}

std::vector<qint64> QLThoughtGroupViewController::shouldUseTopToBottomNoteIndexOrder(View&,
                                                                                     const std::vector<qint64>& indexes)
{
    // The order is handed back as it was asked, with no sorting by position.
    return indexes;
}

// ---- Delegate --------------------------------------------------------------------------------------------

qint64 QLThoughtGroupViewController::willClickSelectedNoteAtIndex(View&, qint64 index) { return index; }

void QLThoughtGroupViewController::thoughtGroupViewSelectionDidChange(const Notification&) {}

std::optional<IndexSet> QLThoughtGroupViewController::shiftClickSelectionForClickOnNoteAtIndex(View&, qint64)
{
    return std::nullopt;
}

qint64 QLThoughtGroupViewController::nextNoteToSelectInDirection(View&, TDRThoughtGroupViewConstants::TextDirection)
{
    // As in newNoteAtPosition, -1 stands for no note, since indexes start at 0.
    return -1;
}

void QLThoughtGroupViewController::noteEditorDidChangeHeightAtIndex(View&, qint64, double) {}

std::optional<QFont> QLThoughtGroupViewController::thoughtGroupViewShouldChangeSelectedFont(View&, bool&)
{
    return std::nullopt;
}

void QLThoughtGroupViewController::willStartResizingNoteAtIndex(View&, qint64) {}

void QLThoughtGroupViewController::didEndResizingNoteAtIndex(View&, qint64) {}

// A note's own colour comes before the board's default, which may itself be unset. In that case
// none is answered and the choice is left to the canvas, whereas labels pick a contrasting colour
// themselves.
std::optional<Color> QLThoughtGroupViewController::textColorForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    if (!note)
        return std::nullopt;
    return note->style.textColor ? note->style.textColor : m_defaultTextColor;
}

qint64 QLThoughtGroupViewController::borderThicknessForNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts ? facts->borderThickness : 0;
}

NoteBorderStyle QLThoughtGroupViewController::borderTypeForNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    // Rounded is also the value a fresh QLNoteFacts starts with.
    return facts ? facts->borderType : NoteBorderStyle::rounded;
}

std::optional<Color> QLThoughtGroupViewController::borderColorForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note ? note->borderColor : std::nullopt;
}

std::optional<Color> QLThoughtGroupViewController::fillColorForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note ? note->fillColor : std::nullopt;
}

NSTextAlignment QLThoughtGroupViewController::textAlignmentForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note ? note->style.alignment : NSTextAlignment::natural;
}

bool QLThoughtGroupViewController::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View&, qint64) { return false; }

double QLThoughtGroupViewController::textIndentForNoteAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    // The stored level is a count of steps, not points: a level of 2 gives twice
    // TDRNote::defaultIndent.
    return note ? double(note->style.indentLevel) * double(TDRNote::defaultIndent) : 0.0;
}

// The same constant textIndentForNoteAtIndex multiplies by. If only one of them changed, the
// notes' indents would no longer fall on the interval given to the canvas.
double QLThoughtGroupViewController::defaultIndentIntervalForThoughtGroupView(View&)
{
    return double(TDRNote::defaultIndent);
}

bool QLThoughtGroupViewController::canIndentNotesAtIndexes(View&, const IndexSet&) { return false; }

// The answer depends on direction: if A points to B but B does not point to A, the line from A to
// B is closed and the line from B to A has no arrow.
ArrowStyle QLThoughtGroupViewController::arrowStyleForLineFromNoteAtIndex(View&, qint64 fromIndex, qint64 toIndex)
{
    const QLNoteFacts* facts = factsAtIndex(fromIndex);
    // Settled from the facts first, so that for most pairs of notes neither record is visited.
    if (!facts || !facts->pointsToAny)
        return ArrowStyle::none;
    const QLNoteRecord* from = recordAtIndex(fromIndex);
    const QLNoteRecord* to = recordAtIndex(toIndex);
    if (!from || !to)
        return ArrowStyle::none;
    // Matched by id, not by index, so if several notes share the id, each of them gets the arrow,
    // while indexesOfConnectedNotes names only the first of them.
    return from->pointsToNoteIDs.contains(to->uniqueID) ? ArrowStyle::closed : ArrowStyle::none;
}

void QLThoughtGroupViewController::textColorDidChangeToColor(View&, const Color&, qint64) {}

bool QLThoughtGroupViewController::fadeNoteAtIndex(View&, qint64 index)
{
    const QLNoteFacts* facts = factsAtIndex(index);
    return facts && facts->isFaded;
}

bool QLThoughtGroupViewController::noteHasShadowAtIndex(View&, qint64 index)
{
    const QLNoteRecord* note = recordAtIndex(index);
    return note && note->hasShadow;
}

std::unique_ptr<QMenu> QLThoughtGroupViewController::contextualMenuForNoteIndexes(View&, const IndexSet&,
                                                                                  const QContextMenuEvent&)
{
    // A null menu means there is none to show.
    return nullptr;
}

std::optional<QString> QLThoughtGroupViewController::toolTipForNoteAtIndex(View&, qint64) { return std::nullopt; }

bool QLThoughtGroupViewController::shouldEditNoteAtIndex(View&, qint64) { return false; }

void QLThoughtGroupViewController::didEndEditingNoteAtIndex(View&, qint64) {}

void QLThoughtGroupViewController::noteEditorDidReadSelectionFromPasteboard(View&, TDRNoteEditor&) {}

void QLThoughtGroupViewController::thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers) {}

void QLThoughtGroupViewController::didReceiveTabKeyEvent(View&, bool, const IndexSet&) {}

void QLThoughtGroupViewController::noteEditorDidRefusePaste(View&, TDRNoteEditor&, const PasteRefusal&) {}

} // namespace tdr
