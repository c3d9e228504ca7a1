#include "DocumentArchitecture/DocumentFileStamp.h"

#include "Platform/RegularFileReading.h"

#include <QHashFunctions>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <sys/stat.h>
#include <utility>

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

namespace {

// Two 64-bit hashes under seeds of their own: what is asked is whether another program wrote
// other bytes of the same size, not a defence against one crafting a collision, and a
// cryptographic hash of a large board took a tenth of its opening. Each is chained over blocks
// of a fixed size (each block's hash seeds the next), so bytes written a piece at a time hash as
// the same bytes read at once.
constexpr size_t hashSeeds[] = {size_t(0x9E3779B97F4A7C15u), size_t(0xC2B2AE3D27D4EB4Fu)};
constexpr qsizetype hashBlockSize = qsizetype(1) << 20;

} // namespace

DocumentFileStamp::Hasher::Hasher() : m_parts(std::begin(hashSeeds), std::end(hashSeeds)) {}

void DocumentFileStamp::Hasher::hashBlock(QByteArrayView block)
{
    for (size_t& part : m_parts)
        part = qHashBits(block.constData(), size_t(block.size()), part);
}

void DocumentFileStamp::Hasher::add(QByteArrayView bytes)
{
    if (!m_waiting.isEmpty()) {
        const qsizetype taken = std::min(bytes.size(), hashBlockSize - m_waiting.size());
        m_waiting.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (m_waiting.size() < hashBlockSize)
            return;
        hashBlock(m_waiting);
        m_waiting.clear();
    }
    while (bytes.size() >= hashBlockSize) {
        hashBlock(bytes.first(hashBlockSize));
        bytes = bytes.sliced(hashBlockSize);
    }
    m_waiting.append(bytes);
}

QByteArray DocumentFileStamp::Hasher::result() const
{
    Hasher last = *this;
    if (!last.m_waiting.isEmpty())
        last.hashBlock(last.m_waiting);
    QByteArray hash;
    for (const size_t part : last.m_parts) {
        const quint64 value = quint64(part);
        hash.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return hash;
}

QByteArray DocumentFileStamp::hashOf(const QByteArray& bytes)
{
    Hasher hasher;
    hasher.add(bytes);
    return hasher.result();
}

std::optional<DocumentFileStamp> DocumentFileStamp::withHash(const QString& path, QByteArray hash)
{
    const std::optional<Status> status = statusOf(path);
    if (!status)
        return std::nullopt;
    std::promise<QByteArray> made;
    made.set_value(std::move(hash));
    return DocumentFileStamp(*status, made.get_future().share());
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
