#include "Classes/DataManager/DocumentFileWriting.h"

#include <QByteArray>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace tdr {

namespace {

bool fail(QSaveFile& file, const QString& reason, QString* errorString)
{
    if (errorString)
        *errorString = reason;
    file.cancelWriting();
    return false;
}

// Every byte handed to the file, or the system's reason why not. The file is unbuffered, so each
// call reaches the system at once. A write that stops short (a full disk, a size limit) reports
// no error of its own; the next one fails with the reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += qsizetype(written);
    }
    return true;
}

// The system's reason for the last failure, when Qt has none of its own to give.
QString reasonFor(const QSaveFile& file, int savedErrno)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return qt_error_string(savedErrno != 0 ? savedErrno : EIO);
}

} // namespace

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString)
{
    QSaveFile file(path);
    // Never fall back to writing over the file in place: that is what leaves half a document.
    file.setDirectWriteFallback(false);
    // Unbuffered, so no bytes wait for a final flush whose failure commit() would not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file, file.errorString(), errorString);
    errno = 0;
    if (!writeAll(file, bytes) || !file.flush())
        return fail(file, reasonFor(file, errno), errorString);
    // commit() syncs too, but ignores what the sync says; a disk that only finds out now that it
    // is full (or cannot write) must fail the save before the new file takes the old one's place.
    if (::fsync(file.handle()) != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
        return fail(file, qt_error_string(errno), errorString);
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace tdr
