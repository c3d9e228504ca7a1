#include "DocumentArchitecture/DocumentFileStamp.h"

#include "Platform/RegularFileReading.h"

#include <QHashFunctions>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Two 64-bit hashes under seeds of their own: what is asked is whether another program wrote other
// bytes of the same size, not a defence against one crafting a collision, and a cryptographic
// hash of a large board took a tenth of its opening.
DocumentFileStamp::Hashing::Hashing()
    : m_hashes{size_t(0x9E3779B97F4A7C15u), size_t(0xC2B2AE3D27D4EB4Fu)}, m_block(qsizetype(blockSize), Qt::Uninitialized)
{
}

void DocumentFileStamp::Hashing::hashBlock(const char* bytes, size_t size)
{
    for (size_t& hash : m_hashes)
        hash = qHashBits(bytes, size, hash);
}

void DocumentFileStamp::Hashing::add(const char* bytes, qsizetype size)
{
    while (size > 0) {
        // Whole blocks straight from the bytes given, the rest through the block being filled.
        if (m_filled == 0 && size >= qsizetype(blockSize)) {
            hashBlock(bytes, blockSize);
            bytes += blockSize;
            size -= qsizetype(blockSize);
            continue;
        }
        const qsizetype piece = std::min(size, qsizetype(blockSize) - m_filled);
        std::memcpy(m_block.data() + m_filled, bytes, size_t(piece));
        m_filled += piece;
        bytes += piece;
        size -= piece;
        if (m_filled == qsizetype(blockSize)) {
            hashBlock(m_block.constData(), blockSize);
            m_filled = 0;
        }
    }
}

QByteArray DocumentFileStamp::Hashing::result() const
{
    Hashing last = *this;
    // The last block, however short, and so the length, counts too.
    last.hashBlock(m_block.constData(), size_t(m_filled));
    QByteArray hash;
    for (const size_t part : last.m_hashes) {
        const quint64 value = quint64(part);
        hash.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return hash;
}

QByteArray DocumentFileStamp::hashOf(const QByteArray& bytes)
{
    Hashing hashing;
    hashing.add(bytes.constData(), bytes.size());
    return hashing.result();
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

std::optional<DocumentFileStamp> DocumentFileStamp::ofHashed(const QString& path, const QByteArray& hash)
{
    const std::optional<Status> status = statusOf(path);
    if (!status)
        return std::nullopt;
    std::promise<QByteArray> made;
    made.set_value(hash);
    return DocumentFileStamp(*status, made.get_future().share());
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
