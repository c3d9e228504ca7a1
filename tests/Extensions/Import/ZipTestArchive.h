#pragma once
// Zip archives written by the tests themselves, so no binary fixtures are kept: deflated or stored
// entries, and crafted ones whose headers lie about their size.
#include <QByteArray>
#include <QString>
#include <vector>

namespace tdrtest {

struct ZipEntry {
    QString name;
    QByteArray data;
    bool deflated = true;
};

QByteArray zipArchive(const std::vector<ZipEntry>& entries);

// Every file below the folder (hidden ones too), named by its path inside it, deflated; a
// "mimetype" file comes first and stored, as OpenDocument packages have it.
QByteArray zipFolder(const QString& folder);

// One deflated entry of `inflatedSize` zero bytes (back-references all the way, about 13 bits per
// 258 bytes) whose headers declare `declaredSize`. Its checksum is not that of the data.
QByteArray zipBomb(const QString& name, qint64 inflatedSize, qint64 declaredSize);

} // namespace tdrtest
