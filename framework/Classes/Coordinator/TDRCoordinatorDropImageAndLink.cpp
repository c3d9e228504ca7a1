// A picture or a link dragged onto the board from another program becomes one note, selected
// alone, as one undo step.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TDRLocalize.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

// Nothing is added until the data has decoded and a note exists, so a failed drop leaves no undo
// step.
bool TDRCoordinator::acceptImageDrop(const Pasteboard& pasteboard, QPointF position)
{
    const std::optional<QByteArray> data = pasteboard.data(StandardPasteboardType::tiff);
    if (!data)
        return false;
    const Image image = Image::fromData(*data);
    if (image.isNull())
        return false;
    // The data arrives as bare bytes, so the note gets a fixed file name.
    const std::shared_ptr<TDRNote> note = imageNote(image, QStringLiteral("DraggedImage.tiff"));
    if (!note)
        return false;
    // The corner goes 10 points up and left of the pointer: a drop at (200, 150) places the note
    // at (190, 140).
    note->setPosition(position - QPointF(10, 10));
    addNote(note, true);
    if (const std::shared_ptr<UndoManager> undo = undoManager())
        undo->setActionName(TDRLocalize::string(QStringLiteral("Import Image")));
    // Selection finds the note through the store, so it must come after addNote.
    selectDroppedNotes({note});
    return true;
}

// Only the first address is used, however many the drag carries. The note shows the address itself
// as its text, with that text linked to it.
bool TDRCoordinator::acceptLinkDrop(const Pasteboard& pasteboard, QPointF position)
{
    const QList<QUrl> urls = pasteboard.urls(StandardPasteboardType::url);
    if (urls.isEmpty())
        return false;
    const QUrl& url = urls.first();
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return false;
    // The fully encoded form shows a space as %20, for example.
    const QString text = url.toString(QUrl::FullyEncoded);
    const AttributedString linked(text, TextAttributes{.link = TextLink(url)});
    const QSizeF padding = canvas->textNotePadding();
    // Taking off the padding makes the text, not the note's corner, start at the pointer. The
    // width is at least 400: a default of 250 gives 400, one of 500 stays 500.
    const std::shared_ptr<TDRNote> note =
        textNote(position - QPointF(padding.width(), padding.height()), std::max(canvas->defaultNoteWidth(), 400.0));
    if (!note)
        return false;
    note->setStringAndAttributesInfo(linked);
    addNote(note, true);
    if (const std::shared_ptr<UndoManager> undo = undoManager())
        undo->setActionName(TDRLocalize::string(QStringLiteral("Import Link")));
    selectDroppedNotes({note});
    return true;
}

} // namespace tdr
