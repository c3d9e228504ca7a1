// The coordinator as the canvas's data source: the notes the canvas lays out and draws, read from
// the store at the moment of the call, by note index. An index that names no note gets a fixed
// answer and is never an error. The asking canvas need not be the coordinator's own.
//
// The queries change nothing, register no undo, post and log nothing. The writes the canvas
// reports go to the coordinator's undoable edits: what the canvas lays out itself afterwards (a
// text written back, one note's width, a shape's size, a deletion) without a reload, what changes
// several notes at once (texts, positions, font-size steps) with one. The board is always rich
// text, so the plain-text writes do nothing. A width spread over the selection is in
// TDRCoordinatorResizingReports.cpp, connection labels and the reading order of stacks in
// TDRCoordinatorLabels.cpp, a new note at a double click in TDRCoordinatorDoubleClickNote.cpp.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/TDRLocalize.h"

namespace tdr {

namespace {

TDRNote* noteInStore(const DataStore* store, qint64 index)
{
    return store && index >= 0 && index < qint64(store->notes().size()) ? store->notes()[size_t(index)].get() : nullptr;
}

} // namespace

TDRNote* TDRCoordinator::noteForQuery(qint64 index, const DataStore** store) const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the data store");
        return nullptr;
    }
    const DataStore* found = manager->dataStore().get();
    if (store)
        *store = found;
    return noteInStore(found, index);
}

qint64 TDRCoordinator::numberOfNotesInThoughtGroupView(TDRThoughtGroupView&)
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? qint64(store->notes().size()) : 0;
}

QPointF TDRCoordinator::positionOfNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note ? note->position() : QPointF();
}

QString TDRCoordinator::stringValueForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note ? note->string().value_or(QString()) : QString();
}

void TDRCoordinator::setStringValue(TDRThoughtGroupView&, const QString&, qint64) {}

void TDRCoordinator::setStringValues(TDRThoughtGroupView&, const QStringList&, const IndexSet&) {}

AttributedString TDRCoordinator::attributedStringValueForNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    // Asked for every note by every layout and save: the manager is reached once.
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the data store");
        return AttributedString();
    }
    TDRNote* note = noteInStore(manager->dataStore().get(), index);
    if (!note)
        return AttributedString();
    const DocumentUISettings& settings = *manager->documentUISettings();
    const TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    // The document's text colour stays out of drag data, and out of renderings without the
    // background by another view (an export), whose text then takes the text system's colour.
    std::optional<Color> textColor;
    if (!m_isCreatingDragInfo && (view.printsBackground() || static_cast<const TDRThoughtGroupViewInterface*>(&view) == &canvas))
        textColor = settings.defaultTextColor();
    // The background of the coordinator's own canvas, also when another view asks.
    return note->attributedString(settings.defaultFont(), textColor, canvas.backgroundColor(), settings.rightToLeft());
}

void TDRCoordinator::setAttributedStringValue(TDRThoughtGroupView&, const AttributedString& string, qint64 index)
{
    setAttributedString(string, index, false);
}

void TDRCoordinator::removeNotesAtIndexes(TDRThoughtGroupView&, const IndexSet& indexes)
{
    deleteNotesAdjustingStackPositions(indexes, false);
}

void TDRCoordinator::setAttributedStringValues(TDRThoughtGroupView&, const std::vector<AttributedString>& strings,
                                               const IndexSet& indexes)
{
    setAttributedStrings(strings, indexes, true);
}

void TDRCoordinator::setPositions(TDRThoughtGroupView&, const std::vector<QPointF>& positions, const IndexSet& indexes)
{
    setPositions(positions, indexes, true);
}

bool TDRCoordinator::removeTextColorWhenExportingNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    // Text without a colour of its own exports without the document's.
    const TDRNote* note = noteForQuery(index);
    return !note || !note->textColor();
}

bool TDRCoordinator::isBackgroundShapeAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note && note->itemType() == TDRNote::NoteType::shape;
}

bool TDRCoordinator::isStickyBackgroundShapeAtIndex(TDRThoughtGroupView&, qint64 index)
{
    // The flag as stored, whatever the kind of note.
    const TDRNote* note = noteForQuery(index);
    return note && note->isStickyShape();
}

bool TDRCoordinator::isImageNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note && note->image().has_value();
}

std::optional<Image> TDRCoordinator::imageForNoteAtIndex(TDRThoughtGroupView&, qint64 index,
                                                         std::optional<QString>* filename)
{
    const TDRNote* note = noteForQuery(index);
    if (!note)
        return std::nullopt; // the file-name slot is left as it is
    if (filename)
        *filename = note->imageFileName();
    return note->image();
}

BridgedImageFileType TDRCoordinator::imageTypeForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note ? note->imageFileType() : BridgedImageFileType::png;
}

double TDRCoordinator::widthOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    // A note made without a width is laid out at the asking canvas's default.
    const TDRNote* note = noteForQuery(index);
    return note && note->width() > 0.0 ? note->width() : view.defaultNoteWidth();
}

double TDRCoordinator::heightOfBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note && note->shapeHeight() > 0.0 ? note->shapeHeight() : view.defaultBackgroundShapeSize().height();
}

void TDRCoordinator::setSize(TDRThoughtGroupView&, QSizeF size, qint64 index, QPointF newPosition)
{
    setSize(size, newPosition, index, false);
}

void TDRCoordinator::increaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView&, const IndexSet& indexes)
{
    increaseFontSizeOfNotes(indexes, true);
}

void TDRCoordinator::decreaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView&, const IndexSet& indexes)
{
    decreaseFontSizeOfNotes(indexes, true);
}

double TDRCoordinator::fontSizeOfNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    return note ? note->fontSize() : 0.0;
}

std::optional<IndexSet> TDRCoordinator::connectionsForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const DataStore* store = nullptr;
    const TDRNote* note = noteForQuery(index, &store);
    if (!note)
        return std::nullopt;
    // Asked of every note when a board is filed; most have no line.
    if (note->connectedNoteIDs().isEmpty())
        return IndexSet();
    return store->indexesOfNotes(note->connectedNoteIDs());
}

std::optional<std::vector<qint64>> TDRCoordinator::noteIndexesInDrawingOrderFor(TDRThoughtGroupView&, const IndexSet&)
{
    return std::nullopt; // the canvas keeps its own drawing order
}

QString TDRCoordinator::debugDescriptionFor(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    if (!note)
        return QStringLiteral("Could not get debug description for note at index ") + QString::number(index);
    return note->tdrDebugDescription();
}

QString TDRCoordinator::thoughtGroupViewDebugDescriptionForDataStore(TDRThoughtGroupView&)
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->tdrDebugDescription() : QString();
}

QString TDRCoordinator::thoughtGroupViewDebugDescriptionForDataManager(TDRThoughtGroupView&)
{
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    return manager ? manager->tdrDebugDescription() : QString();
}

QString TDRCoordinator::accessibilityStringForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const TDRNote* note = noteForQuery(index);
    if (!note)
        return QString();
    // A picture first, whatever the kind of record holding it.
    if (note->image()) {
        const QString name = note->imageFileName().value_or(QString());
        const QString image = TDRLocalize::string(QStringLiteral("image"));
        if (name.isEmpty())
            return image;
        return TDRLocalize::string(image + QStringLiteral(" - ") + name);
    }
    if (note->itemType() == TDRNote::NoteType::shape)
        return TDRLocalize::string(QStringLiteral("background shape"));
    const std::optional<QString>& text = note->string();
    if (text && !text->isEmpty())
        return *text;
    return TDRLocalize::string(QStringLiteral("empty note"));
}

IndexSet TDRCoordinator::adjustedIndexesForGroupedIndexes(TDRThoughtGroupView&, const IndexSet& indexes)
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexesIncludingStacksFromIndexes(indexes) : indexes;
}

} // namespace tdr
