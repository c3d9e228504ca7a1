#include "Classes/DataManager/DocumentFileWriting.h"

#include <QByteArray>
#include <QSaveFile>

namespace tdr {

namespace {
bool fail(QSaveFile& file, QString* errorString)
{
    if (errorString)
        *errorString = file.errorString();
    file.cancelWriting();
    return false;
}
} // namespace

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* errorString)
{
    QSaveFile file(path);
    // Never fall back to writing over the file in place: that is what leaves half a document.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, errorString);
    if (file.write(bytes) != bytes.size())
        return fail(file, errorString);
    if (!file.commit()) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    return true;
}

} // namespace tdr
