// Files dropped from the desktop. One text document goes to the application's import-and-split
// sheet; any other set becomes one note a file, added as one step "Import File(s)" and selected:
// pictures (SVG excepted) as picture notes in a cascade, text documents as text notes of their
// contents and every other file as a note linking to it, those two in a column. A picture or a
// document that is not read (damaged, empty, or past what one drop may take in) links to itself
// too, so no file is left out; an alert names those a limit kept from being read.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorDropLayout.h"
#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ApplicationSupport.h"
#include "Extensions/FileNameUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/ImportLimits.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TextAttributes.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>

namespace tdr {

namespace {

// The dropped paths, in the order of the drag; none when the drag carries no local file.
std::optional<QStringList> droppedPaths(const Pasteboard& pasteboard)
{
    QStringList paths;
    for (const QUrl& url : pasteboard.urls(StandardPasteboardType::filenames)) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths << path;
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

// The types pictures are read from, SVG left out: an SVG file becomes a link.
QList<QMimeType> pictureTypes()
{
    QList<QMimeType> types = NSImage::contentTypes();
    types.removeIf([](const QMimeType& type) { return type.name() == QLatin1StringView("image/svg+xml"); });
    return types;
}

// A symbolic link stands for an alias: its target when that exists, else the path itself.
QString resolvedPath(const QString& path)
{
    if (!isAlias(path))
        return path;
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && QFileInfo::exists(target) ? target : path;
}

} // namespace

bool TDRCoordinator::acceptFilesDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard, QPointF position)
{
    const std::optional<QStringList> paths = droppedPaths(pasteboard);
    if (!paths || refusesOverLimit(RefusedInput::droppedFiles, paths->size(), maximumDroppedFileCount))
        return false;
    const QStringList& textTypes = acceptableTextDragTypes();
    if (paths->size() == 1 && textTypes.contains(pathExtension(paths->front()).toLower())) {
        // The sheet imports it when the user confirms; without anyone to ask, nothing was taken.
        const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate();
        if (!delegate)
            return false;
        delegate->importAndSplitFor(*this, paths->front(), position);
        return true;
    }

    const QList<QMimeType> pictures = pictureTypes();
    const QMimeDatabase database;
    TDRDroppedFileReader reader;
    DroppedNotesLayout layout(*this, view, position);
    Notes made;
    std::vector<UnreadFile> linkedByLimit;
    for (const QString& path : *paths) {
        UnreadFile unread{.path = path};
        if (pictures.contains(database.mimeTypeForFile(path))) {
            if (const std::optional<Image> image = reader.picture(resolvedPath(path), unread)) {
                // Named after what was dropped, so an alias names the note after itself.
                const std::shared_ptr<TDRNote> note = imageNote(*image, QFileInfo(path).fileName());
                if (note && note->image()) {
                    layout.placePicture(*note, image->size());
                    made.push_back(note);
                    continue;
                }
            }
        } else if (textTypes.contains(pathExtension(path).toLower())) {
            if (const std::optional<AttributedString> contents = reader.text(resolvedPath(path), unread)) {
                const std::shared_ptr<TDRNote> note = layout.newTextNote(*contents);
                if (!note)
                    return false;
                made.push_back(note);
                continue;
            }
        }
        if (unread.byLimit)
            linkedByLimit.push_back(unread);
        const std::shared_ptr<TDRNote> note =
            layout.newTextNote(AttributedString(path, TextAttributes{.link = TextLink(QUrl::fromLocalFile(path))}));
        if (!note)
            return false;
        made.push_back(note);
    }
    if (made.empty())
        return false;
    keepDroppedNotesOnBoard(made);
    addDroppedNotes(made, "Import File", "Import Files");
    if (!linkedByLimit.empty())
        tellUnreadFiles("Some files were linked, not read.", linkedByLimit);
    return true;
}

} // namespace tdr
