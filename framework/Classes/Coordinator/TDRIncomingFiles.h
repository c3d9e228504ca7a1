#pragma once
// What each file of a drop or a paste of files is read as, or why it cannot be: one check for
// both, so that the same files are read and the same ones named with the same reasons. A link
// stands for its final target; extensions match in any case; only regular files and rich text
// packages are opened (a device or a pipe could block or never end). The name decides what a
// file is wherever it can, whatever other types the machine gives the same extension; a file is
// looked into only when its name cannot tell, and only its start, through the one bounded way
// outside files are opened, never past what its kind could be read at. Where the two differ they
// follow what each is for: a drop links SVG pictures and files that are text only by their type,
// a paste reads them (the picture, the text).
#include <QList>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include <optional>

namespace tdr {

struct IncomingFile {
    enum class Kind { picture, text, other };
    Kind kind = Kind::other;
    QString readPath{}; // where it is read from: a link's target when that exists, else the path
    QString reason{};   // why it cannot be read: set for `other`, and for a picture or text that is
                        // no regular file
    bool readable() const { return kind != Kind::other && reason.isEmpty(); }
};

class TDRIncomingFiles {
public:
    enum class Use { drop, paste };
    // The text documents' extensions, matched in any case (the coordinator's acceptableTextDragTypes).
    TDRIncomingFiles(Use use, const QStringList& textExtensions);

    IncomingFile check(const QString& path) const;

private:
    std::optional<IncomingFile::Kind> kindByName(const QString& name) const;
    IncomingFile::Kind kindByContents(const QString& path, const QString& name) const;

    Use m_use;
    QStringList m_textExtensions;
    QList<QMimeType> m_pictureTypes;
    QMimeDatabase m_database;
    // Looked up once for all the files.
    struct Reasons {
        QString notFound, folder, notRegular, neither;
    } m_reasons;
};

} // namespace tdr
