// Files pasted from another program: pictures become picture notes and text documents text notes,
// from the paste point 50 points apart. A paste makes nothing else, so every other file, and
// every file it cannot read or does not read within what one paste takes in, is named with why.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ApplicationSupport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace tdr {

namespace {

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

DataStore::Notes TDRCoordinator::pastedFileNotes(const QStringList& files, QPointF at, bool center, double width,
                                                 std::vector<UnreadFile>& unread)
{
    const QStringList& textExtensions = acceptableTextDragTypes();
    const QList<QByteArray> pictureTypes = QImageReader::supportedMimeTypes();
    const QMimeDatabase types;
    TDRDroppedFileReader reader;
    DataStore::Notes made;
    std::optional<QPointF> running;
    for (const QString& listed : files) {
        const QString path = resolvedPath(listed);
        UnreadFile why{.path = listed};
        // Only regular files and rich text packages (folders): a device or a pipe could block
        // or never end.
        const QFileInfo info(path);
        const bool textPackage = info.isDir() && textExtensions.contains(info.suffix())
                                 && info.suffix().compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0;
        std::shared_ptr<TDRNote> note;
        if (!info.isFile() && !textPackage) {
            why.reason = TDRDroppedFileReader::notRegularFileReason(path);
        } else if (const QMimeType type = types.mimeTypeForFile(path); pictureTypes.contains(type.name().toLatin1())) {
            if (const std::optional<Image> image = reader.picture(path, why))
                note = imageNote(*image, pastedPictureName);
        } else if (textExtensions.contains(info.suffix()) || type.inherits(QStringLiteral("text/plain"))) {
            if (const std::optional<AttributedString> text = reader.text(path, why)) {
                note = textNote(running.value_or(at), width);
                if (note)
                    note->setStringAndAttributesInfo(*text);
            }
        } else {
            why.reason = TDRDroppedFileReader::notPictureOrTextReason();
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
