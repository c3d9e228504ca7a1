// Files dropped from the desktop. One text document that the check reads goes to the
// application's import-and-split sheet; any other set becomes one note a file, added as one step
// "Import File(s)" and selected: pictures (SVG excepted) as picture notes in a cascade, text
// documents as text notes of their contents and every other file as a note linking to it, those
// two in a column. A picture or a document that is not read (damaged, empty, or past what one drop
// may take in) links to itself too, so no file is left out; one alert names those not read, with
// why, in the words a paste of the same files uses (TDRIncomingFiles.h decides for both how each
// file is read).
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorDropLayout.h"
#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Coordinator/TDRIncomingFiles.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/FileNameUtilities.h"
#include "Extensions/ImportLimits.h"
#include "Platform/AttributedString.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TextAttributes.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QFileInfo>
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

} // namespace

bool TDRCoordinator::acceptFilesDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard, QPointF position)
{
    const std::optional<QStringList> paths = droppedPaths(pasteboard);
    if (!paths || refusesOverLimit(RefusedInput::droppedFiles, paths->size(), maximumDroppedFileCount))
        return false;
    const QStringList& textTypes = acceptableTextDragTypes();
    const TDRIncomingFiles incoming(TDRIncomingFiles::Use::drop, textTypes);
    // The sheet only for a document the check would read: one it would not (a pipe, a folder, a
    // missing file) is linked and named as in any other drop, and as a paste names it.
    if (paths->size() == 1 && textTypes.contains(pathExtension(paths->front()).toLower())
        && incoming.check(paths->front()).readable()) {
        // The sheet imports it when the user confirms; without anyone to ask, nothing was taken.
        const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate();
        if (!delegate)
            return false;
        delegate->importAndSplitFor(*this, paths->front(), position);
        return true;
    }

    TDRDroppedFileReader reader;
    DroppedNotesLayout layout(*this, view, position);
    Notes made;
    std::vector<UnreadFile> unreadFiles;
    for (const QString& path : *paths) {
        const IncomingFile file = incoming.check(path);
        UnreadFile unread{.path = path};
        const TDRDroppedFileReader::Contents contents = reader.read(file, unread);
        if (contents.picture) {
            // Named after what was dropped, so an alias names the note after itself.
            const std::shared_ptr<TDRNote> note = imageNote(*contents.picture, QFileInfo(path).fileName());
            if (note && note->image()) {
                layout.placePicture(*note, contents.picture->size());
                made.push_back(note);
                continue;
            }
        } else if (contents.text) {
            const std::shared_ptr<TDRNote> note = layout.newTextNote(*contents.text);
            if (!note)
                return false;
            made.push_back(note);
            continue;
        }
        // A picture or a text document that was not read is named; any other file is linked as
        // a drop links it.
        if (file.kind != IncomingFile::Kind::other && !unread.reason.isEmpty())
            unreadFiles.push_back(unread);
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
    if (!unreadFiles.empty())
        tellUnreadFiles("Some files were linked, not read.", unreadFiles);
    return true;
}

} // namespace tdr
