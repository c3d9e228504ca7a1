// The controller's answers to its canvas: facts of the notes it read, the labels, and fixed
// answers to everything about editing, under which nothing changes.
#include "QLThoughtGroupViewController.h"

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

namespace tdr {

TDRNote* QLThoughtGroupViewController::noteAtIndex(qint64 index) const
{
    if (index < 0 || quint64(index) >= m_notes.size())
        return nullptr;
    return m_notes[size_t(index)].get();
}

std::optional<IndexSet> QLThoughtGroupViewController::indexesOfConnectedNotesForNote(const TDRNote& note) const
{
    const IndexSet& ids = note.connectedNoteIDs();
    if (ids.isEmpty())
        return std::nullopt;
    IndexSet indexes;
    for (const qint64 id : ids) {
        const auto found = m_firstIndexOfID.constFind(id);
        if (found != m_firstIndexOfID.constEnd())
            indexes.insert(*found);
    }
    return indexes;
}

std::optional<QString> QLThoughtGroupViewController::labelKeyForConnectionBetweenNoteAtIndex(qint64 index,
                                                                                            qint64 otherIndex) const
{
    const TDRNote* note = noteAtIndex(index);
    const TDRNote* other = noteAtIndex(otherIndex);
    if (!note || !other)
        return std::nullopt;
    // Compared as unsigned numbers, as the ids were written.
    quint64 first = quint64(note->uniqueID());
    quint64 second = quint64(other->uniqueID());
    if (second < first)
        std::swap(first, second);
    return QString::number(qint64(first)) + QLatin1Char(',') + QString::number(qint64(second));
}

// ---- Data source ---------------------------------------------------------------------------------------

qint64 QLThoughtGroupViewController::numberOfNotesInThoughtGroupView(View&) { return notesCount(); }

QPointF QLThoughtGroupViewController::positionOfNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts ? facts->position : QPointF();
}

QString QLThoughtGroupViewController::stringValueForNoteAtIndex(View&, qint64) { return QString(); }

void QLThoughtGroupViewController::setStringValue(View&, const QString&, qint64) {}

void QLThoughtGroupViewController::setStringValues(View&, const QStringList&, const IndexSet&) {}

AttributedString QLThoughtGroupViewController::attributedStringValueForNoteAtIndex(View& view, qint64 index)
{
    TDRNote* note = noteAtIndex(index);
    if (!note)
        return AttributedString();
    return note->attributedString(m_defaultFont, m_defaultTextColor, view.backgroundColor(),
                                  m_usesRightToLeftTextDirection);
}

void QLThoughtGroupViewController::setAttributedStringValue(View&, const AttributedString&, qint64) {}

void QLThoughtGroupViewController::setAttributedStringValues(View&, const std::vector<AttributedString>&,
                                                             const IndexSet&)
{
}

bool QLThoughtGroupViewController::isBackgroundShapeAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts && facts->isBackgroundShape;
}

bool QLThoughtGroupViewController::isImageNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts && facts->isImage;
}

std::optional<Image> QLThoughtGroupViewController::imageForNoteAtIndex(View&, qint64 index,
                                                                       std::optional<QString>* filename)
{
    const TDRNote* note = noteAtIndex(index);
    if (!note)
        return std::nullopt;
    if (filename)
        *filename = note->imageFileName();
    return note->image();
}

double QLThoughtGroupViewController::widthOfNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts ? facts->width : 200.0;
}

double QLThoughtGroupViewController::heightOfBackgroundShapeAtIndex(View& view, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note && note->shapeHeight() > 0.0 ? note->shapeHeight() : view.defaultBackgroundShapeSize().height();
}

double QLThoughtGroupViewController::fontSizeOfNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note ? note->fontSize() : 0.0;
}

std::optional<IndexSet> QLThoughtGroupViewController::connectionsForNoteAtIndex(View&, qint64 index)
{
    return factsAtIndex(index) ? m_connectedIndexes[size_t(index)] : std::nullopt;
}

std::optional<AttributedString> QLThoughtGroupViewController::attributedLabelForConnectionFromNoteIndex(
    View& view, qint64 fromIndex, qint64 toIndex)
{
    if (fromIndex == toIndex)
        return std::nullopt;
    const std::optional<QString> key = labelKeyForConnectionBetweenNoteAtIndex(fromIndex, toIndex);
    const QString text = key ? m_labels.value(*key) : QString();
    if (text.isEmpty())
        return std::nullopt;
    const Color background = view.backgroundColor();
    const Color color = m_defaultTextColor       ? *m_defaultTextColor
                        : hasPatternImage(background) ? Color::blackColor()
                                                      : contrastingLabelColor(background);
    return connectionLabelText(text, m_defaultFont, noteAtIndex(fromIndex)->fontSize(),
                               noteAtIndex(toIndex)->fontSize(), color.withAlpha(0.5));
}

qint64 QLThoughtGroupViewController::newNoteAtPosition(View&, QPointF, double, const std::optional<IndexSet>&, qint64,
                                                      bool, TDRThoughtGroupViewConstants::NoteConnectionStyle)
{
    return -1;
}

std::vector<qint64> QLThoughtGroupViewController::shouldUseTopToBottomNoteIndexOrder(View&,
                                                                                     const std::vector<qint64>& indexes)
{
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
    return -1;
}

void QLThoughtGroupViewController::noteEditorDidChangeHeightAtIndex(View&, qint64, double) {}

std::optional<QFont> QLThoughtGroupViewController::thoughtGroupViewShouldChangeSelectedFont(View&, bool&)
{
    return std::nullopt;
}

void QLThoughtGroupViewController::willStartResizingNoteAtIndex(View&, qint64) {}

void QLThoughtGroupViewController::didEndResizingNoteAtIndex(View&, qint64) {}

std::optional<Color> QLThoughtGroupViewController::textColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    if (!note)
        return std::nullopt;
    return note->textColor() ? note->textColor() : m_defaultTextColor;
}

qint64 QLThoughtGroupViewController::borderThicknessForNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts ? facts->borderThickness : 0;
}

NoteBorderStyle QLThoughtGroupViewController::borderTypeForNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts ? facts->borderType : NoteBorderStyle::rounded;
}

std::optional<Color> QLThoughtGroupViewController::borderColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note ? note->borderColor() : std::nullopt;
}

std::optional<Color> QLThoughtGroupViewController::fillColorForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note ? note->fillColor() : std::nullopt;
}

NSTextAlignment QLThoughtGroupViewController::textAlignmentForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note ? note->alignment() : NSTextAlignment::natural;
}

bool QLThoughtGroupViewController::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View&, qint64) { return false; }

double QLThoughtGroupViewController::textIndentForNoteAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note ? double(note->indentLevel()) * double(TDRNote::defaultIndent) : 0.0;
}

double QLThoughtGroupViewController::defaultIndentIntervalForThoughtGroupView(View&)
{
    return double(TDRNote::defaultIndent);
}

bool QLThoughtGroupViewController::canIndentNotesAtIndexes(View&, const IndexSet&) { return false; }

ArrowStyle QLThoughtGroupViewController::arrowStyleForLineFromNoteAtIndex(View&, qint64 fromIndex, qint64 toIndex)
{
    const TDRNote* from = noteAtIndex(fromIndex);
    const TDRNote* to = noteAtIndex(toIndex);
    if (!from || !to)
        return ArrowStyle::none;
    return from->pointsToNoteIDs().contains(to->uniqueID()) ? ArrowStyle::closed : ArrowStyle::none;
}

void QLThoughtGroupViewController::textColorDidChangeToColor(View&, const Color&, qint64) {}

bool QLThoughtGroupViewController::fadeNoteAtIndex(View&, qint64 index)
{
    const NoteFacts* facts = factsAtIndex(index);
    return facts && facts->isFaded;
}

bool QLThoughtGroupViewController::noteHasShadowAtIndex(View&, qint64 index)
{
    const TDRNote* note = noteAtIndex(index);
    return note && note->hasShadow();
}

std::unique_ptr<QMenu> QLThoughtGroupViewController::contextualMenuForNoteIndexes(View&, const IndexSet&,
                                                                                  const QContextMenuEvent&)
{
    return nullptr;
}

std::optional<QString> QLThoughtGroupViewController::toolTipForNoteAtIndex(View&, qint64) { return std::nullopt; }

bool QLThoughtGroupViewController::shouldEditNoteAtIndex(View&, qint64) { return false; }

void QLThoughtGroupViewController::didEndEditingNoteAtIndex(View&, qint64) {}

void QLThoughtGroupViewController::noteEditorDidReadSelectionFromPasteboard(View&, TDRNoteEditor&) {}

void QLThoughtGroupViewController::thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers) {}

void QLThoughtGroupViewController::didReceiveTabKeyEvent(View&, bool, const IndexSet&) {}

} // namespace tdr
