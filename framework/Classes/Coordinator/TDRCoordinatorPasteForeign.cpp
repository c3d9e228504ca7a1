// Paste of what other programs put on the clipboard: files (pictures and text documents), a
// picture, rich or plain text become new notes, added as one step.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRForeignPasteContent.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ApplicationSupport.h"
#include "Extensions/FileReading.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/TextImport.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PictureBudget.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

#include <algorithm>

namespace tdr {

namespace {

const QString pastedPictureName = QStringLiteral("pasted-graphic.tiff");
constexpr double fileNoteStep = 50;

// A symbolic link stands in for an alias: its target when that exists, else the link itself.
QString resolvedPath(const QString& path)
{
    if (!isAlias(path))
        return path;
    const QFileInfo target(QFileInfo(path).symLinkTarget());
    return target.exists() ? target.absoluteFilePath() : path;
}

} // namespace

QPointF TDRCoordinator::positionAdjustedForCentering(const TDRNote& note, QPointF originalPosition, bool center) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return originalPosition;
    if (center) {
        const QPointF spot = positionForNewNote();
        return QPointF(spot.x() + (canvas->defaultNoteWidth() - note.width()) / 2, spot.y());
    }
    const QSizeF padding = canvas->textNotePadding();
    return originalPosition - QPointF(padding.width(), padding.height());
}

bool TDRCoordinator::pasteText(const Pasteboard& from, QPointF at, bool center, bool canStack)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    auto* view = canvas ? qobject_cast<TDRThoughtGroupView*>(canvas->asWidget()) : nullptr;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!view || !store)
        return false;

    // Width and stack anchor: a selected note that is no shape.
    double width = view->defaultNoteWidth();
    qint64 anchor = -1;
    if (canStack) {
        const qint64 first = view->firstSelectedNoteIndex();
        const std::shared_ptr<TDRNote> note = first >= 0 ? store->noteAt(first) : nullptr;
        if (note && note->itemTypeInt() != TDRNote::backgroundShapeItemType) {
            width = std::max(view->rectOfNoteAtIndex(first).width(), view->defaultNoteWidth());
            anchor = first;
        }
    }

    DataStore::Notes added;
    const auto place = [&](const std::shared_ptr<TDRNote>& note, QPointF position) {
        note->setPosition(position);
        added.push_back(note);
    };
    const auto textNoteWith = [&](const AttributedString& text, QPointF position) {
        std::shared_ptr<TDRNote> note = textNote(position, width);
        if (note)
            note->setStringAndAttributesInfo(text);
        return note;
    };

    const ForeignPasteContent content = foreignPasteContent(from);
    if (content.refusal) {
        alertPasteRefusal(*content.refusal);
        return false;
    }
    switch (content.kind) {
    case ForeignPasteContent::Kind::files: {
        if (content.files.isEmpty()
            || refusesOverLimit(RefusedInput::pastedFiles, content.files.size(), maximumDroppedFileCount))
            return false;
        const QStringList& textExtensions = acceptableTextDragTypes();
        const QList<QByteArray> pictureTypes = QImageReader::supportedMimeTypes();
        const QMimeDatabase types;
        const PictureBudget::Scope pictures;
        std::optional<QPointF> running;
        for (const QString& listed : content.files) {
            const QString path = resolvedPath(listed);
            // Only regular files and rich text packages (folders), read as a drop reads them: a
            // device or a pipe could block or never end.
            const QFileInfo info(path);
            const bool textPackage = info.isDir() && textExtensions.contains(info.suffix())
                                     && info.suffix().compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0;
            if (!info.isFile() && !textPackage)
                continue;
            const QMimeType type = types.mimeTypeForFile(path);
            std::shared_ptr<TDRNote> note;
            if (pictureTypes.contains(type.name().toLatin1())) {
                if (const std::optional<Image> image = readPictureFile(path))
                    note = imageNote(*image, pastedPictureName);
            } else if (textExtensions.contains(QFileInfo(path).suffix()) || type.inherits(QStringLiteral("text/plain"))) {
                if (const std::optional<AttributedString> text = attributedStringWithFile(path);
                    text && !text->string().isEmpty())
                    note = textNoteWith(*text, running.value_or(at));
            }
            if (!note)
                continue;
            running = running ? *running + QPointF(fileNoteStep, fileNoteStep)
                              : positionAdjustedForCentering(*note, at, center);
            place(note, *running);
        }
        break;
    }
    case ForeignPasteContent::Kind::picture:
        if (content.picture) {
            if (const std::shared_ptr<TDRNote> note = imageNote(*content.picture, pastedPictureName))
                place(note, positionAdjustedForCentering(*note, at, center));
        }
        break;
    case ForeignPasteContent::Kind::richText:
    case ForeignPasteContent::Kind::plainText:
        if (content.text) {
            if (const std::shared_ptr<TDRNote> note = textNoteWith(*content.text, at))
                place(note, positionAdjustedForCentering(*note, at, center));
        }
        break;
    case ForeignPasteContent::Kind::none:
        break;
    }
    if (added.empty())
        return false;

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    addNotes(added, true);
    if (anchor >= 0) {
        IndexSet stacked = store->indexes(added);
        stacked.insert(anchor);
        stackNotes(stacked, anchor);
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::mainTableString(added.size() == 1 ? "Paste Note" : "Paste Notes"));
    }
    if (center) {
        if (const std::optional<qint64> first = store->index(*added.front()))
            view->scrollNoteAtIndexToVisible(*first);
    }
    return true;
}

} // namespace tdr
