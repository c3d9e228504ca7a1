#pragma once
// Reading entries of a zip archive held in memory (libzip), with every entry bounded: an entry is
// refused when its declared size passes the caller's limit, and inflating stops, refusing it, as
// soon as the real output passes the limit. Entry names are only ever looked up, never used to
// name a file.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct zip;

namespace tdr {

class ZipArchiveReader {
public:
    // None, with the reason in `error`, when the data is no zip archive libzip can open.
    static std::unique_ptr<ZipArchiveReader> open(const QByteArray& data, QString& error);
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    // Whether an entry has exactly this name (case matters).
    bool contains(const QString& name) const;

    // The entry's bytes; none, with the reason in `error`, when there is no such entry, it is
    // encrypted or damaged, or it holds more than `maximumSize` bytes.
    std::optional<QByteArray> read(const QString& name, qint64 maximumSize, QString& error) const;

private:
    ZipArchiveReader(const QByteArray& data, struct zip* archive);

    QByteArray m_data; // libzip reads from these bytes for the archive's whole life
    struct zip* m_archive;
};

} // namespace tdr
