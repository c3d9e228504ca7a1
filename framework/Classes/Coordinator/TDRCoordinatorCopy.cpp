// Copy and cut of notes: the notes go to the clipboard in our own forms (for a board to paste
// back with their links, labels and layout) and as text, rich text and a lone picture for other
// programs.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCarriedLabels.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/RTF/RTFDWriter.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"

#include <QTextDocument>

namespace tdr {

namespace {

// Other programs read rich text from HTML far more often than from RTF.
const QString htmlType = QStringLiteral("text/html");

TDRThoughtGroupView* canvasView(TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    return canvas ? qobject_cast<TDRThoughtGroupView*>(canvas->asWidget()) : nullptr;
}

// The selection with everything stuck to the sticky shapes in it.
IndexSet copiedSelection(const TDRThoughtGroupView& view)
{
    return view.indexesIncludingItemsStuckToShapes(view.selectedNoteIndexes(), false);
}

} // namespace

void TDRCoordinator::copy(const void*)
{
    TDRThoughtGroupView* view = canvasView(*this);
    if (!view || view->selectedNoteIndexes().isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    copyNotes(copiedSelection(*view), QSizeF(0, 0));
}

void TDRCoordinator::cut(const void*)
{
    TDRThoughtGroupView* view = canvasView(*this);
    // A locked board keeps its notes whatever let the command through.
    if (!view || view->selectedNoteIndexes().isEmpty() || !view->isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    const IndexSet copied = copiedSelection(*view);
    // Without our own forms on the clipboard the notes could not come back.
    if (!copyNotes(copied, QSizeF(0, 0))) {
        Agnostic::refuseToComply();
        return;
    }
    deleteNotesAdjustingStackPositions(copied, true);
    if (const std::shared_ptr<UndoManager> undo = undoManager())
        undo->setActionName(TDRLocalize::mainTableString(copied.count() < 2 ? "Cut Note" : "Cut Notes"));
}

bool TDRCoordinator::copyNotes(const IndexSet& at, QSizeF mouseOffset)
{
    TDRThoughtGroupView* view = canvasView(*this);
    const std::shared_ptr<DataStore> store = dataStore();
    if (at.isEmpty() || !view || !store) {
        Agnostic::refuseToComply();
        return false;
    }
    Pasteboard pasteboard = Pasteboard::general();

    std::optional<QByteArray> tiff;
    if (at.count() == 1) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(*at.first()); note && note->image())
            tiff = representation(*note->image(), QStringLiteral("Image.tiff"));
    }
    const NotesStringInfo text = stringInfo(*view, at, QStringLiteral("\n"), std::nullopt);
    const AttributedString rich = text.attributed.value_or(AttributedString());
    const QString plain = text.plain.value_or(QString());

    using Standard = StandardPasteboardType;
    QStringList types{PasteboardType::TDRInternal()};
    if (!rich.string().isEmpty() || !plain.isEmpty())
        types << Standard::string;
    if (!rich.string().isEmpty())
        types << Standard::rtf << Standard::rtfd;
    if (tiff)
        types << Standard::tiff;
    pasteboard.declareTypes(types);

    if (tiff)
        pasteboard.setData(*tiff, Standard::tiff);
    if (types.contains(Standard::string))
        pasteboard.setString(plain.isEmpty() ? rich.string() : plain, Standard::string);
    if (!rich.string().isEmpty()) {
        // Plain RTF has no place for the pictures' files: their characters are left out too.
        const QByteArray rtf = RTFWriter::write(rich, {}, text.attachments);
        if (!rtf.isEmpty())
            pasteboard.setData(rtf, Standard::rtf);
        pasteboard.setData(RTFDWriter::write(rich, text.attachments).serializedRepresentation(), Standard::rtfd);
        pasteboard.setString(toTextDocument(rich)->toHtml().remove(QChar(attachmentCharacter)), htmlType);
    }

    const TDRNotesTransportItem item{
        .notes = store->notesAt(at),
        .thoughtGroupViewID = view->id(),
        // The labels among the copied notes, the only ones a paste keeps.
        .labels = labelsAmongNotes(*store, at),
        .centerOffset = view->rectForNotes(at).size() / 2,
        .mouseOffset = mouseOffset,
    };
    bool written = false;
    try {
        written = pasteboard.setData(item.jsonData(), PasteboardType::TDRInternal());
    } catch (const CodingError& error) {
        logger.error(QStringLiteral("Could not encode the copied notes: ") + error.description());
    } catch (const ArchiveError& error) {
        logger.error(QStringLiteral("Could not encode the copied notes: ") + error.message());
    }
    if (const std::optional<QByteArray> archived = item.archivedDict())
        written = pasteboard.setData(*archived, PasteboardType::TDRInternalV1()) || written;
    else
        logger.error(QStringLiteral("Could not create legacy dictionary"));
    return written;
}

} // namespace tdr
