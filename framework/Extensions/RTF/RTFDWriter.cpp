/*
 * Builds an RTFD package while its text is being written. RTFWriter::write() is given a callback
 * that picks a free file name for an attachment, copies the file under it and returns the name
 * with the picture size. The set of taken names, the map of files already named and the file list
 * are shared across those calls, so the names in the text and in the folder agree.
 */
#include "Extensions/RTF/RTFDWriter.h"

#include "Extensions/FileNameUtilities.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <map>

namespace tdr {

namespace {

QString uniqueName(const QString& preferred, QSet<QString>& taken)
{
    QString name = removingInvalidFilenameCharacters(preferred.section(u'/', -1));
    // "." and ".." would mean the folder itself or its parent.
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Attachment");
    QString candidate = name;
    const QString extension = pathExtension(name);
    const QString base = deletingPathExtension(name);
    // Counts up until a name is free: with "a.png" and "a 2.png" taken, the result is "a 3.png".
    for (int number = 2; taken.contains(candidate); ++number)
        candidate = base + u' ' + QString::number(number) + (extension.isEmpty() ? QString() : u'.' + extension);
    taken.insert(candidate);
    return candidate;
}

// The picture's size in points (one point a pixel), or an invalid size for a file that is no picture.
QSizeF pictureSize(const FileWrapper& file)
{
    if (!file.isRegularFile())
        return QSizeF();
    QByteArray bytes = file.regularFileContents();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? QSizeF(size) : QSizeF();
}

} // namespace

FileWrapper RTFDWriter::write(const AttributedString& string, const TextAttachments& attachments,
                              const RTFDocumentAttributes& documentAttributes)
{
    QSet<QString> taken{QString::fromLatin1(textFileName)};
    // Keyed by address, so two wrappers with equal contents still become two files.
    std::map<const FileWrapper*, RTFWriter::AttachmentFile> names;
    std::vector<FileWrapper> files;
    files.emplace_back(); // "TXT.rtf", filled in below
    const QByteArray text = RTFWriter::write(string, documentAttributes, attachments,
                                             [&](const std::shared_ptr<const FileWrapper>& attachment)
                                                 -> std::optional<RTFWriter::AttachmentFile> {
        const FileWrapper* file = attachment.get();
        // The same attachment twice in the text is one file.
        if (const auto known = names.find(file); known != names.end())
            return known->second;
        RTFWriter::AttachmentFile named{uniqueName(file->preferredFilename(), taken), pictureSize(*file)};
        FileWrapper copy = *file;
        copy.setPreferredFilename(named.name);
        files.push_back(std::move(copy));
        names.emplace(file, named);
        return named;
    });
    // The text exists only now, since writing it is what filled the list behind this slot.
    files.front() = FileWrapper::regularFile(text, QString::fromLatin1(textFileName));
    return FileWrapper::directory(std::move(files));
}

} // namespace tdr
