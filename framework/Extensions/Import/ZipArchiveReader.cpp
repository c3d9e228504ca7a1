/*
 * Opens a zip archive over bytes in memory and inflates single entries under a size limit set by
 * the caller. open() ties the bytes and the libzip handle together in one object, and contains()
 * and read() both work through that handle.
 */
#include "Extensions/Import/ZipArchiveReader.h"

#include <zip.h>

namespace tdr {

namespace {

constexpr qsizetype chunkSize = 64 * 1024;

QString tooLarge(const QString& name, qint64 maximumSize)
{
    return QStringLiteral("The entry \"%1\" holds more than %2 bytes").arg(name).arg(maximumSize);
}

// Closes an entry whatever way reading it ends.
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

ZipArchiveReader::ZipArchiveReader(const QByteArray& data, zip_t* archive) : m_data(data), m_archive(archive) {}

// The body runs before the members are destroyed, so libzip lets go of the archive while m_data
// still holds the bytes.
ZipArchiveReader::~ZipArchiveReader()
{
    zip_discard(m_archive); // read only: nothing to write back
}

std::unique_ptr<ZipArchiveReader> ZipArchiveReader::open(const QByteArray& data, QString& error)
{
    if (data.isEmpty()) {
        error = QStringLiteral("The data is not a readable zip archive: it is empty");
        return nullptr;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The zero tells libzip not to free the buffer. The pointer stays good after this call because
    // the QByteArray copy made in the constructor shares the same bytes; m_data must therefore
    // never be modified, which could move them.
    zip_source_t* source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &zipError);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    if (!archive) {
        // The message is copied out before zip_error_fini(), which may free the text it comes
        // from.
        error = QStringLiteral("The data is not a readable zip archive: %1")
                    .arg(QString::fromUtf8(zip_error_strerror(&zipError)));
        // libzip takes over the source only when opening succeeds; after a failure it is still
        // ours to free.
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    return std::unique_ptr<ZipArchiveReader>(new ZipArchiveReader(data, archive));
}

bool ZipArchiveReader::contains(const QString& name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchiveReader::read(const QString& name, qint64 maximumSize, QString& error) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    if (index < 0) {
        error = QStringLiteral("The archive has no entry \"%1\"").arg(name);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A field of the stat means something only when its bit in `valid` is set. An entry of unknown
    // size is refused, since the limit below is first checked against that size.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = QStringLiteral("The entry \"%1\" cannot be read: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return std::nullopt;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        error = QStringLiteral("The entry \"%1\" is encrypted").arg(name);
        return std::nullopt;
    }
    // The declared size decides before anything is inflated...
    if (stat.size > zip_uint64_t(maximumSize)) {
        error = tooLarge(name, maximumSize);
        return std::nullopt;
    }
    const std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(m_archive, zip_uint64_t(index), 0));
    if (!file) {
        error = QStringLiteral("The entry \"%1\" cannot be read: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return std::nullopt;
    }
    // ...and the real output, which a crafted archive may make far larger than declared.
    QByteArray result;
    // The declared size has passed the limit by now, so a false one cannot make this reserve more
    // than maximumSize bytes.
    result.reserve(qsizetype(stat.size));
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (count < 0) {
            error = QStringLiteral("The entry \"%1\" cannot be read: %2")
                        .arg(name, QString::fromUtf8(zip_file_strerror(file.get())));
            return std::nullopt;
        }
        if (count == 0)
            break;
        // Checked before appending, so the result never outgrows the limit. With a limit of
        // 100000, a first chunk of 65536 bytes is kept, and a second of 40000 would make 105536,
        // so the entry is refused; exactly 100000 would pass.
        if (result.size() + count > maximumSize) {
            error = tooLarge(name, maximumSize);
            return std::nullopt;
        }
        result.append(chunk.constData(), qsizetype(count));
    }
    return result;
}

} // namespace tdr
