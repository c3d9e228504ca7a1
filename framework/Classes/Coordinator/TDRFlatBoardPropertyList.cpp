/*
 * Builds the property list that goes with a drag of notes to other programs. It first settles the
 * order of the notes and their enclosing rectangle, then turns each note into a record placed
 * relative to that rectangle's top left corner, and last adds the pointer's offset from the same
 * corner. A picture that cannot be encoded gives up the whole list, while text or a colour that
 * cannot be archived only loses its own key.
 */
#include "Classes/Coordinator/TDRFlatBoardPropertyList.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/PointStrings.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/KeyedArchive.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QVariantList>

namespace tdr {

namespace {

QString extensionFor(BridgedImageFileType type)
{
    switch (type) {
    case BridgedImageFileType::tiff:
        return QStringLiteral("tif");
    case BridgedImageFileType::bmp:
        return QStringLiteral("bmp");
    case BridgedImageFileType::gif:
        return QStringLiteral("gif");
    case BridgedImageFileType::jpeg:
        return QStringLiteral("jpeg");
    // PNG also serves every type not named above.
    default:
        return QStringLiteral("png");
    }
}

} // namespace

std::optional<QVariantMap> plistForFlatPboardType(TDRCoordinator& coordinator, const IndexSet& notesAt,
                                                  QPointF mouseLocation)
{
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    // The board canvas knows the enclosing rectangle and the cluster order; any other canvas
    // gives the notes' own rectangles in index order.
    const auto* view = canvas ? qobject_cast<const TDRThoughtGroupView*>(canvas->asWidget()) : nullptr;
    // Starts as a null rectangle, which a union ignores, so the first note's rectangle is taken
    // whole. Without a canvas it stays null and the corner is (0, 0), which leaves positions in
    // board points.
    QRectF rect;
    std::vector<qint64> order;
    if (view) {
        rect = view->rectForNotes(notesAt);
        order = view->indexArrayOfNotesOrdered(notesAt);
    } else {
        for (qint64 index : notesAt) {
            order.push_back(index);
            if (canvas)
                rect = rect.united(canvas->rectOfNoteAtIndex(index));
        }
    }
    // With the corner at (100, 50), a note at (130, 70) is written as (30, 20) and a pointer at
    // (150, 90) gives the offset (50, 40). Both must use this one corner for a receiver to line
    // them up.
    const QPointF origin = rect.topLeft();

    QVariantList records;
    for (qint64 index : order) {
        // Without a store, or for an index with no note, the record is left out; the list is still
        // returned, possibly with no records.
        const std::shared_ptr<TDRNote> note = store ? store->noteAt(index) : nullptr;
        if (!note)
            continue;
        const QString text = note->string().value_or(QString());
        if (text.isEmpty() && !note->image())
            continue;
        QVariantMap record;
        if (!note->image()) {
            // A shape's text is not written: its record carries only its position and fill colour.
            if (note->itemType() != TDRNote::NoteType::shape) {
                record.insert(QStringLiteral("String"), text);
                const AttributedString rich =
                    note->attributedString(coordinator.defaultFont(), std::nullopt, coordinator.backgroundColor(),
                                           coordinator.usesRightToLeftTextDirection());
                // The plain string is already in the record, so a failed archive loses only the
                // styling.
                if (const std::optional<QByteArray> archived = KeyedArchiver::archivedData(rich))
                    record.insert(QStringLiteral("TextData"), *archived);
            }
        } else {
            QString name = note->imageFileName().value_or(QString());
            // A nameless JPEG becomes "Image.jpeg". The same name goes to the encoder and into the
            // record, so it has to be settled before the bytes are made.
            if (name.isEmpty())
                name = QStringLiteral("Image.") + extensionFor(note->imageFileType());
            const std::optional<QByteArray> bytes = representation(*note->image(), name);
            if (!bytes) {
                logger.info(QStringLiteral("Could not get image data"));
                return std::nullopt;
            }
            record.insert(QStringLiteral("ImageInfo"),
                          QVariantMap{{QStringLiteral("ImageData"), *bytes}, {QStringLiteral("ImageName"), name}});
        }
        record.insert(QStringLiteral("Position"), stringFromPoint(note->position() - origin));
        if (const std::optional<Color>& fill = note->fillColor()) {
            if (const std::optional<QByteArray> archived = KeyedArchiver::archivedData(*fill))
                record.insert(QStringLiteral("FillColor"), *archived);
        }
        records.append(record);
    }
    return QVariantMap{{QStringLiteral("Notes"), records},
                       {QStringLiteral("DragOffset"), stringFromPoint(mouseLocation - origin)}};
}

} // namespace tdr
