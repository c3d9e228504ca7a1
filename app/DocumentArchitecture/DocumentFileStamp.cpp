#include "DocumentArchitecture/DocumentFileStamp.h"

#include "Platform/RegularFileReading.h"

#include <QHashFunctions>
#include <QFile>

#include <cerrno>
#include <utility>
#include <sys/stat.h>

namespace tdr {

DocumentFileStamp::DocumentFileStamp(Status status, std::shared_future<QByteArray> hash)
    : m_status(status), m_hash(std::move(hash))
{
}

std::optional<DocumentFileStamp::Status> DocumentFileStamp::statusOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Status{.device = quint64(info.st_dev),
                  .inode = quint64(info.st_ino),
                  .size = qint64(info.st_size),
                  .modifiedSeconds = qint64(info.st_mtim.tv_sec),
                  .modifiedNanoseconds = qint64(info.st_mtim.tv_nsec),
                  .changedSeconds = qint64(info.st_ctim.tv_sec),
                  .changedNanoseconds = qint64(info.st_ctim.tv_nsec)};
}

QByteArray DocumentFileStamp::hashOf(const QByteArray& bytes)
{
    // Two 64-bit hashes under seeds of their own: what is asked is whether another program wrote
    // other bytes of the same size, not a defence against one crafting a collision, and a
    // cryptographic hash of a large board took a tenth of its opening.
    constexpr size_t seeds[] = {size_t(0x9E3779B97F4A7C15u), size_t(0xC2B2AE3D27D4EB4Fu)};
    QByteArray hash;
    for (const size_t seed : seeds) {
        const quint64 part = quint64(qHashBits(bytes.constData(), size_t(bytes.size()), seed));
        hash.append(reinterpret_cast<const char*>(&part), sizeof part);
    }
    return hash;
}

std::optional<DocumentFileStamp> DocumentFileStamp::of(const QString& path, const QByteArray& bytes)
{
    const std::optional<Status> status = statusOf(path);
    if (!status)
        return std::nullopt;
    // The bytes are shared, not copied, with the thread that hashes them, which lets go of them
    // as soon as it is done: the future keeps its task for as long as the stamp lives, and a large
    // board's bytes would stay with it.
    return DocumentFileStamp(*status, std::async(std::launch::async, [bytes = QByteArray(bytes)]() mutable {
                                          const QByteArray hashed = std::exchange(bytes, QByteArray());
                                          return hashOf(hashed);
                                      }).share());
}

DocumentFileStamp::Check DocumentFileStamp::check(const QString& path) const
{
    const std::optional<Status> now = statusOf(path);
    if (!now)
        return errno == ENOENT || errno == ENOTDIR ? Check::missing : Check::changed;
    if (*now == m_status)
        return Check::unchanged;
    if (now->size != m_status.size)
        return Check::changed;
    // Whatever is there now may be no regular file, or hold more than its size says.
    QString reason;
    const std::optional<QByteArray> bytes = readRegularFile(path, reason, m_status.size);
    if (!bytes)
        return Check::changed;
    return hashOf(*bytes) == m_hash.get() ? Check::unchanged : Check::changed;
}

} // namespace tdr
