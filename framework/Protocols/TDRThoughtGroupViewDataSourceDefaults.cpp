/*
 * Supplies stateless fallback bodies for a board data source, so an adopter overrides just the
 * operations its board supports. Questions return constants or hand back an argument, and commands
 * leave their arguments unread, so a change requested through one of these bodies has no later
 * effect on what the questions answer. The one body that calls another operation is the file name
 * lookup, which goes through the virtual picture query and so picks up an adopter's override.
 * Operations that belong together, such as storing a width and reading it back, therefore need
 * overriding together.
 */
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"

#include "Extensions/Label.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/IndexSet.h"
#include "Platform/NSRange.h"

namespace tdr {

bool TDRThoughtGroupViewDataSourceDefaults::removeTextColorWhenExportingNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return false;
}

bool TDRThoughtGroupViewDataSourceDefaults::isBackgroundShapeAtIndex(TDRThoughtGroupView&, qint64) { return false; }

// Agrees with isBackgroundShapeAtIndex above: an adopter that starts reporting shapes still has
// none that notes stick to until it overrides this too.
bool TDRThoughtGroupViewDataSourceDefaults::isStickyBackgroundShapeAtIndex(TDRThoughtGroupView&, qint64)
{
    return false;
}

bool TDRThoughtGroupViewDataSourceDefaults::isImageNoteAtIndex(TDRThoughtGroupView&, qint64) { return false; }

// The file name slot is left unwritten, so filenameForImageNoteAt, which passes in an empty one,
// ends up answering none.
std::optional<Image> TDRThoughtGroupViewDataSourceDefaults::imageForNoteAtIndex(TDRThoughtGroupView&, qint64,
                                                                                 std::optional<QString>*)
{
    return std::nullopt;
}

// The call is virtual, so overriding imageForNoteAtIndex alone is enough to supply names. That
// override must not call this default in turn, or the two would recurse without end. The picture
// itself is fetched and dropped; an adopter whose pictures are costly to produce can override this
// as well.
std::optional<QString> TDRThoughtGroupViewDataSourceDefaults::filenameForImageNoteAt(TDRThoughtGroupView& view,
                                                                                     qint64 index)
{
    // Whatever the adopter's own answer leaves in the slot, also when it gives no picture.
    std::optional<QString> filename;
    (void)imageForNoteAtIndex(view, index, &filename);
    return filename;
}

BridgedImageFileType TDRThoughtGroupViewDataSourceDefaults::imageTypeForNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return BridgedImageFileType::png;
}

qint64 TDRThoughtGroupViewDataSourceDefaults::newNoteAtPosition(TDRThoughtGroupView&, QPointF, double,
                                                                const std::optional<IndexSet>&, qint64, bool,
                                                                TDRThoughtGroupViewConstants::NoteConnectionStyle)
{
    return NSNotFound;
}

void TDRThoughtGroupViewDataSourceDefaults::removeNotesAtIndexes(TDRThoughtGroupView&, const IndexSet&) {}

// The width is not stored, and widthOfNoteAtIndex goes on answering 0. Echoing the position tells
// the canvas its request was taken as is: asked for (40, 25), it gets (40, 25), whatever the
// baseline change.
QPointF TDRThoughtGroupViewDataSourceDefaults::setWidth(TDRThoughtGroupView&, double, qint64, QPointF newPosition,
                                                        double, bool)
{
    return newPosition;
}

double TDRThoughtGroupViewDataSourceDefaults::widthOfNoteAtIndex(TDRThoughtGroupView&, qint64) { return 0.0; }

double TDRThoughtGroupViewDataSourceDefaults::heightOfBackgroundShapeAtIndex(TDRThoughtGroupView&, qint64)
{
    return 0.0;
}

void TDRThoughtGroupViewDataSourceDefaults::setSize(TDRThoughtGroupView&, QSizeF, qint64, QPointF) {}

void TDRThoughtGroupViewDataSourceDefaults::setPositions(TDRThoughtGroupView&, const std::vector<QPointF>&,
                                                         const IndexSet&)
{
}

double TDRThoughtGroupViewDataSourceDefaults::fontSizeOfNoteAtIndex(TDRThoughtGroupView&, qint64) { return 0.0; }

void TDRThoughtGroupViewDataSourceDefaults::increaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView&, const IndexSet&) {}

void TDRThoughtGroupViewDataSourceDefaults::decreaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView&, const IndexSet&) {}

std::optional<IndexSet> TDRThoughtGroupViewDataSourceDefaults::connectionsForNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return std::nullopt;
}

std::optional<AttributedString>
TDRThoughtGroupViewDataSourceDefaults::attributedLabelForConnectionFromNoteIndex(TDRThoughtGroupView&, qint64, qint64)
{
    return std::nullopt;
}

bool TDRThoughtGroupViewDataSourceDefaults::didDoubleClickLabelBetweenNoteAtIndex(TDRThoughtGroupView&, qint64,
                                                                                   qint64)
{
    return false;
}

// None differs from an empty list: it leaves background shapes in ascending index order.
std::optional<std::vector<qint64>>
TDRThoughtGroupViewDataSourceDefaults::noteIndexesInDrawingOrderFor(TDRThoughtGroupView&, const IndexSet&)
{
    return std::nullopt;
}

// Unlike adjustedIndexesForGroupedIndexes, this does not hand its input back: given 2, 0, 1 it
// answers an empty list.
std::vector<qint64> TDRThoughtGroupViewDataSourceDefaults::shouldUseTopToBottomNoteIndexOrder(
    TDRThoughtGroupView&, const std::vector<qint64>&)
{
    return {};
}

std::optional<std::vector<Label>> TDRThoughtGroupViewDataSourceDefaults::labelsForNotesAt(TDRThoughtGroupView&,
                                                                                         const IndexSet&)
{
    return std::nullopt;
}

void TDRThoughtGroupViewDataSourceDefaults::updateLabels(TDRThoughtGroupView&, const std::vector<Label>&) {}

// The drag data stays untouched, which fits the refusal, as false keeps the drag from starting.
bool TDRThoughtGroupViewDataSourceDefaults::writeNotesWithIndexes(TDRThoughtGroupView&, const IndexSet&, qint64,
                                                                  QMimeData&, QPointF)
{
    return false;
}

// The empty set of actions matches acceptDrop below, which refuses as well; an adopter that takes
// drops overrides both.
Qt::DropActions TDRThoughtGroupViewDataSourceDefaults::validateDrop(TDRThoughtGroupView&, const TDRDropInfo&, qint64)
{
    return Qt::DropActions();
}

bool TDRThoughtGroupViewDataSourceDefaults::acceptDrop(TDRThoughtGroupView&, const TDRDropInfo&, QPointF, QSizeF,
                                                       qint64, qint64)
{
    return false;
}

QString TDRThoughtGroupViewDataSourceDefaults::debugDescriptionFor(TDRThoughtGroupView&, qint64) { return QString(); }

QString TDRThoughtGroupViewDataSourceDefaults::thoughtGroupViewDebugDescriptionForDataStore(TDRThoughtGroupView&)
{
    return QString();
}

QString TDRThoughtGroupViewDataSourceDefaults::thoughtGroupViewDebugDescriptionForDataManager(TDRThoughtGroupView&)
{
    return QString();
}

QString TDRThoughtGroupViewDataSourceDefaults::accessibilityStringForNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return QString();
}

// Returns the group by value, neither widened nor narrowed, so 1, 3, 4 comes back as 1, 3, 4 and
// an empty set stays empty.
IndexSet TDRThoughtGroupViewDataSourceDefaults::adjustedIndexesForGroupedIndexes(TDRThoughtGroupView&,
                                                                                 const IndexSet& indexes)
{
    return indexes;
}

} // namespace tdr
