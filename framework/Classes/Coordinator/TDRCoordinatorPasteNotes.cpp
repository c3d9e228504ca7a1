// Paste of notes from the general pasteboard, from the menu and at the contextual menu's place:
// the transport item a copy wrote (its JSON form, or the legacy archive), renumbered for this
// board and placed around a point as one undo step; any other content goes to the paste of
// foreign content.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/Coordinator/TDRArrivingNotes.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PasteRefusal.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <utility>

namespace tdr {

namespace {

// The item last decoded from our own JSON form, with the bytes it came from. Pasting one copy
// again (and again) is common: it then takes fresh notes holding the decoded notes' stored
// values rather than parsing the JSON and decoding every picture once more. Main thread only,
// like paste; let go before the application is.
struct DecodedClipboard {
    QByteArray data;
    TDRNotesTransportItem item;
};

std::unique_ptr<DecodedClipboard>& lastDecodedClipboard()
{
    static std::unique_ptr<DecodedClipboard> last;
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] { lastDecodedClipboard().reset(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return last;
}

// The item with notes of its own: pasting changes the notes' ids and places.
TDRNotesTransportItem withFreshNotes(const TDRNotesTransportItem& decoded)
{
    TDRNotesTransportItem item = decoded;
    for (std::shared_ptr<TDRNote>& note : item.notes) {
        if (note)
            note = std::make_shared<TDRNote>(note->contents());
    }
    return item;
}

// The item our JSON form holds. Bytes equal to those decoded last give fresh notes of that item
// without a look at the JSON: their count was checked then, and pasting checks it again. Other
// bytes have their note count looked at first: `refused` is set, and nothing parsed, when
// `refusesCount` refuses them.
std::optional<TDRNotesTransportItem> itemFromJSON(const QByteArray& data, const std::function<bool()>& refusesCount,
                                                  bool& refused)
{
    refused = false;
    std::unique_ptr<DecodedClipboard>& last = lastDecodedClipboard();
    if (last && last->data == data)
        return withFreshNotes(last->item);
    if (refusesCount()) {
        refused = true;
        return std::nullopt;
    }
    // Bytes without a note list are not parsed at all: they would not decode.
    if (!TDRNotesTransportItem::noteCountOfJSONData(data))
        return std::nullopt;
    try {
        TDRNotesTransportItem item = TDRNotesTransportItem::fromJSONData(data);
        last = std::make_unique<DecodedClipboard>(DecodedClipboard{data, withFreshNotes(item)});
        return item;
    } catch (const CodingError&) {
    } catch (const ArchiveError&) {
    }
    return std::nullopt;
}

// The internal data a copy left: TDRInternal, else TDRInternalV1. When neither is read because
// the pasteboard's payload limit refused it, its size goes to `refusedBytes`.
std::optional<QByteArray> internalData(const Pasteboard& pasteboard, qsizetype& refusedBytes)
{
    qsizetype refusedJSON = 0;
    if (std::optional<QByteArray> data = pasteboard.data(PasteboardType::TDRInternal(), refusedJSON)) {
        refusedBytes = 0;
        return data;
    }
    std::optional<QByteArray> legacy = pasteboard.data(PasteboardType::TDRInternalV1(), refusedBytes);
    if (!legacy)
        refusedBytes = std::max(refusedBytes, refusedJSON);
    return legacy;
}

// The keyed archive of the older dictionary form.
std::optional<TDRNotesTransportItem> itemFromLegacyArchive(const QByteArray& data)
{
    const std::optional<QVariantMap> dictionary = TDRNotesTransportItem::unarchivedDict(data);
    if (!dictionary)
        return std::nullopt;
    return TDRNotesTransportItem::fromDict(*dictionary);
}

bool isInternalType(const QString& type)
{
    return type == PasteboardType::TDRInternal() || type == PasteboardType::TDRInternalV1();
}

} // namespace

void TDRCoordinator::refuseInternalData(qsizetype refusedBytes)
{
    if (refusedBytes > 0)
        alertPasteRefusal(PasteRefusal{PasteRefusal::Bound::notesBytes, refusedBytes, Pasteboard::maximumPayloadBytes});
    else
        Agnostic::refuseToComply();
}

void TDRCoordinator::pasteForeignContent(const Pasteboard& from, QPointF at, bool center, bool canStack)
{
    const quint64 refusalsBefore = m_inputRefusals;
    if (pasteText(from, at, center, canStack) || m_inputRefusals != refusalsBefore)
        return;
    tellRefusal(TDRLocalize::string(QStringLiteral("There was nothing to paste.")),
                TDRLocalize::string(QStringLiteral("No text was found on the clipboard.")));
}

void TDRCoordinator::paste(const void*)
{
    // The menu item is disabled on a locked board, but a key equivalent may still arrive.
    TDRThoughtGroupViewCoordinatorInterface* canvas = editableCanvas(*this);
    if (!canvas)
        return;
    const Pasteboard pasteboard = Pasteboard::general();
    const std::optional<QString> type = pasteboard.availableType(allowedPasteTypes());
    if (!type) {
        Agnostic::refuseToComply();
        return;
    }
    const QRectF visible = canvas->visibleRect();
    QPointF centre(visible.x() + visible.width() / 2, visible.y() + visible.height() / 2);
    if (!isInternalType(*type)) {
        pasteForeignContent(pasteboard, centre, true, true);
        return;
    }
    qsizetype refusedBytes = 0;
    const std::optional<QByteArray> data = internalData(pasteboard, refusedBytes);
    if (!data) {
        refuseInternalData(refusedBytes);
        return;
    }
    // Decoded once: the point is moved only for the JSON form, and the same item is pasted.
    bool refused = false;
    if (const std::optional<TDRNotesTransportItem> item =
            itemFromJSON(*data, [&] { return refusesTooManyPastedNotes(*data); }, refused)) {
        adjustOffset(centre, *item);
        pasteNotes(*item, centre, false, true);
        return;
    }
    if (!refused)
        pasteNotes(*data, centre, false, true);
}

void TDRCoordinator::pasteFromContextualMenu(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    if (!m_contextualMenuLocation) {
        logger.error(QStringLiteral("Contextual menu location has been lost"));
        return;
    }
    // Disabled on a locked board; refused here too, whatever let the command through.
    if (!canvas->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    const QPointF location = *m_contextualMenuLocation;
    const Pasteboard pasteboard = Pasteboard::general();
    const std::optional<QString> type = pasteboard.availableType(allowedPasteTypes());
    if (!type) {
        Agnostic::refuseToComply();
        return;
    }
    if (!isInternalType(*type)) {
        pasteForeignContent(pasteboard, location, false, false);
        return;
    }
    qsizetype refusedBytes = 0;
    const std::optional<QByteArray> data = internalData(pasteboard, refusedBytes);
    if (!data) {
        refuseInternalData(refusedBytes);
        return;
    }
    pasteNotes(*data, location, true, false);
}

void TDRCoordinator::adjustOffset(QPointF& point, const TDRNotesTransportItem& noteData) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // Moving the point by 20 whenever it meets a note's landing spot, and scanning again, ends
    // where no landing spot is: one sorted lookup per step instead of a scan. The step only moves
    // the point right and down, so the spots left of or above it are never met.
    const QSizeF offset = noteData.centerOffset;
    std::vector<std::pair<double, double>> landings;
    for (const std::shared_ptr<TDRNote>& note : store->notes()) {
        if (!note)
            continue;
        const QPointF spot = note->position() + QPointF(offset.width(), offset.height());
        if (std::isfinite(spot.x()) && std::isfinite(spot.y()) && spot.x() >= point.x() && spot.y() >= point.y())
            landings.emplace_back(spot.x(), spot.y());
    }
    std::sort(landings.begin(), landings.end());
    while (std::binary_search(landings.begin(), landings.end(), std::pair(point.x(), point.y())))
        point += QPointF(20, 20);
}

void TDRCoordinator::pasteNotes(const QByteArray& data, QPointF at, bool useMouseOffset, bool canStack)
{
    bool refused = false;
    std::optional<TDRNotesTransportItem> item =
        itemFromJSON(data, [&] { return refusesTooManyPastedNotes(data); }, refused);
    if (refused)
        return;
    if (!item)
        item = itemFromLegacyArchive(data);
    if (!item) {
        // Refused as any paste that cannot apply; the log says why.
        logger.error(QStringLiteral("Could not get item from internal clipboard data"));
        Agnostic::refuseToComply();
        return;
    }
    pasteNotes(*item, at, useMouseOffset, canStack);
}

void TDRCoordinator::pasteNotes(const TDRNotesTransportItem& item, QPointF at, bool useMouseOffset, bool canStack)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store)
        return;
    Notes notes;
    std::copy_if(item.notes.begin(), item.notes.end(), std::back_inserter(notes), [](const auto& note) { return note; });
    if (notes.empty()) {
        Agnostic::refuseToComply();
        return;
    }
    if (refusesOverLimit(RefusedInput::pastedNotes, qsizetype(notes.size()), maximumPastedNoteCount)
        || refusesTooMuchNoteText(notes, RefusedInput::pastedNotesText)
        || refusesTooManyArrivingConnections(notes, RefusedInput::pastedConnections))
        return;
    const QSizeF offset = useMouseOffset ? item.mouseOffset : item.centerOffset;

    qint64 stackTarget = -1;
    if (canStack) {
        const qint64 selected = canvas->firstSelectedNoteIndex();
        const std::shared_ptr<TDRNote> note = noteAt(selected);
        if (note && note->itemType() != TDRNote::NoteType::shape)
            stackTarget = selected;
    }

    UpdatedIDs ids;
    double leastX = notes.front()->position().x();
    double leastY = notes.front()->position().y();
    for (const std::shared_ptr<TDRNote>& note : notes) {
        ids.append(note->uniqueID(), UniqueIDManager::nextUniqueID(*canvas));
        note->setUniqueID(ids.records().back().newID);
        leastX = std::min(leastX, note->position().x());
        leastY = std::min(leastY, note->position().y());
    }
    // The notes keep their arrangement; their top-left corner lands on the point less the offset,
    // never left of or above the board's origin.
    const QPointF origin(std::max(0.0, at.x() - offset.width()), std::max(0.0, at.y() - offset.height()));
    const QPointF delta = origin - QPointF(leastX, leastY);
    for (const std::shared_ptr<TDRNote>& note : notes) {
        note->setPosition(note->position() + delta);
        ids.remapConnections(*note);
    }
    std::vector<Label> labels = store->labels().toVector();
    const bool labelsAdded = ids.appendLabelsAmongArrivals(labels, item.labels);

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Through the undoable setter, so that undoing the paste takes the labels away as well. They
    // join pasted notes only, so the notes' own layout below draws them: no layout of the board.
    if (labelsAdded)
        setLabels(labels, false);
    addNotes(notes, true);
    if (stackTarget >= 0) {
        IndexSet stacked = store->indexes(notes);
        stacked.insert(stackTarget);
        stackNotes(stacked, stackTarget);
    }
    if (undo)
        undo->endUndoGrouping();
    canvas->selectNoteIndexes(store->indexes(notes), false);
    if (undo)
        undo->setActionName(TDRLocalize::mainTableString(notes.size() < 2 ? "Paste Note" : "Paste Notes"));
}

} // namespace tdr
