#pragma once
// A file or a folder of named files held in memory: the platform's file wrapper. A regular file
// has a preferred name and its bytes; a folder has a preferred name and its files, each under its
// own preferred name (unique within the folder).
//
// The flat form (serializedRepresentation) is ours: a CBOR map {"Type": "TandrelFileWrapper",
// "Version": 1, "Name": text, "Contents": bytes} for a regular file, or {..., "Name": text,
// "Files": [flat form, ...]} for a folder. Nothing outside Tandrel reads it.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tdr {

class FileWrapper {
public:
    static FileWrapper regularFile(QByteArray contents, QString preferredFilename = QString());
    static FileWrapper directory(std::vector<FileWrapper> files, QString preferredFilename = QString());

    bool isRegularFile() const { return !m_isDirectory; }
    bool isDirectory() const { return m_isDirectory; }
    const QString& preferredFilename() const { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }
    // The bytes of a regular file; empty for a folder.
    const QByteArray& regularFileContents() const { return m_contents; }
    // The files of a folder, in the order they were added; empty for a regular file.
    const std::vector<FileWrapper>& fileWrappers() const { return m_files; }
    // The folder's file of that name, or none.
    const FileWrapper* fileWrapper(const QString& name) const;

    // Writes the file or folder at `path`, replacing what is there: a regular file through the
    // checked writer (RegularFileWriting.h), a folder replacing a folder or a file of that name.
    // A FIFO, device or socket at the path, or at the end of its links, is left as it is and the
    // write refused, also when it is put there while the folder is written (RegularFileWriting.h's
    // replaceWithMadeNode). A folder is built beside the target first (with the umask's
    // permissions) and then takes its place, so a failed write leaves the old one whole. On
    // failure answers false and, when given, a reason in `error`.
    bool write(const QString& path, QString* error = nullptr) const;
    // What read() takes at most from the disk, all files of a folder together.
    static constexpr qint64 maximumReadBytes = qint64(256) << 20;
    // The file or folder at `path`, or none when it cannot be read: links are not followed, only
    // regular files and folders are read (RegularFileReading.h), and the files together hold no
    // more than `maximumBytes`, each refused by its size before it is read.
    static std::optional<FileWrapper> read(const QString& path, qint64 maximumBytes = maximumReadBytes);

    QByteArray serializedRepresentation() const;
    // None when the data is not our flat form.
    static std::optional<FileWrapper> fromSerializedRepresentation(const QByteArray& data);

    friend bool operator==(const FileWrapper&, const FileWrapper&) = default;

private:
    bool m_isDirectory = false;
    QString m_preferredFilename;
    QByteArray m_contents;
    std::vector<FileWrapper> m_files;
};

} // namespace tdr
