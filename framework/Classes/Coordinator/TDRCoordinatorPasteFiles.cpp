// Files pasted from another program: pictures become picture notes and text documents text notes,
// from the paste point 50 points apart. A paste makes nothing else, so every other file, and
// every file it cannot read or does not read within what one paste takes in, is named with why,
// in the words a drop of the same files uses (TDRIncomingFiles.h decides for both).
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Coordinator/TDRIncomingFiles.h"
#include "Classes/Models/TDRNote.h"

namespace tdr {

namespace {

constexpr double fileNoteStep = 50;

} // namespace

DataStore::Notes TDRCoordinator::pastedFileNotes(const QStringList& files, QPointF at, bool center, double width,
                                                 std::vector<UnreadFile>& unread)
{
    const TDRIncomingFiles incoming(TDRIncomingFiles::Use::paste, acceptableTextDragTypes());
    TDRDroppedFileReader reader;
    DataStore::Notes made;
    std::optional<QPointF> running;
    for (const QString& listed : files) {
        UnreadFile why{.path = listed};
        const TDRDroppedFileReader::Contents contents = reader.read(incoming.check(listed), why);
        std::shared_ptr<TDRNote> note;
        if (contents.picture) {
            note = imageNote(*contents.picture, pastedPictureName);
        } else if (contents.text) {
            note = textNote(running.value_or(at), width);
            if (note)
                note->setStringAndAttributesInfo(*contents.text);
        }
        if (!note) {
            if (!why.reason.isEmpty())
                unread.push_back(why);
            continue;
        }
        running = running ? *running + QPointF(fileNoteStep, fileNoteStep) : positionAdjustedForCentering(*note, at, center);
        note->setPosition(*running);
        made.push_back(note);
    }
    return made;
}

} // namespace tdr
