// Deep copies of notes through their keyed archive.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DeepCopyError.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"

#include <algorithm>

namespace tdr {

namespace {

const QString notesKey = QStringLiteral("notes");

// The archive's root: the notes as one array of "TDRNote" objects. Reading allows this object,
// the array and notes, nothing else.
struct ArchivedNoteList {
    DataStore::Notes notes;

    static QString archiveClassName() { return QStringLiteral("TDRNoteList"); }
    void encode(KeyedArchiver& archiver) const { archiver.encodeObjects(notesKey, notes); }
};

} // namespace

std::optional<DataStore::Notes> DataStore::deepCopy(const Notes& notes)
{
    ArchivedNoteList list;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(list.notes), [](const auto& note) { return bool(note); });
    if (list.notes.empty())
        return std::nullopt;

    // The archive never leaves this function, so its notes may carry their pictures by reference:
    // a large board's pictures are then neither encoded nor decoded, and the copies share them.
    // For the same reason it stays a value: reading it back gives what its bytes would, without
    // writing and parsing them.
    TDRNotePictureSharing sharing;
    QString error;
    const std::optional<QCborValue> archive = KeyedArchiver::archivedValue(list, &error);
    if (!archive)
        throw ArchiveError(error);
    const KeyedUnarchiver coder = KeyedUnarchiver::forArchivedValue(*archive, {ArchivedNoteList::archiveClassName()});
    const std::optional<QList<std::shared_ptr<TDRNote>>> copies = coder.decodeObjects<std::shared_ptr<TDRNote>>(notesKey);
    if (coder.hasFailed())
        throw ArchiveError(coder.error());
    if (!copies || copies->size() != qsizetype(list.notes.size()))
        throw DeepCopyError();
    return Notes(copies->begin(), copies->end());
}

} // namespace tdr
