#pragma once
// What a document last read from or wrote to its file, so that a later save can tell whether
// another program (another running copy of Tandrel, a sync tool, an editor) has changed the file
// since: the file's identity (device and inode: an atomic save by anyone makes a new one), size,
// modification and status-change times as the system reports them, and a hash of its bytes.
//
// Checking first compares what the system reports; only when that differs are the file's bytes
// read and hashed, so a file that was touched, or written back with the very same bytes, still
// counts as unchanged. The hash of the bytes written is made on a thread of its own, so saving
// never waits for it; a check that needs it waits then. The bytes read are hashed as they are
// read (Hashing), by whatever reads them: no copy of a file is ever kept for its stamp.
//
// A stamp is a value: copies may be checked on any thread.
#include <QByteArray>
#include <QString>

#include <future>
#include <optional>

namespace tdr {

class DocumentFileStamp {
public:
    enum class Check {
        unchanged, // holds what was read or written (maybe touched since)
        changed,   // other bytes, or a file that could not be read
        missing,   // no file at the path any more
    };

    // The file at the path as it is now, holding these bytes, just read from it or written to it.
    // None when the system cannot describe the file.
    static std::optional<DocumentFileStamp> of(const QString& path, const QByteArray& bytes);
    // The same for bytes hashed as they were read (Hashing::result()).
    static std::optional<DocumentFileStamp> ofHashed(const QString& path, const QByteArray& hash);

    Check check(const QString& path) const;

    // The hash stamps compare bytes by.
    static QByteArray hashOf(const QByteArray& bytes);

    // hashOf of bytes given a piece at a time: the same hash, whatever the pieces. One thread.
    class Hashing {
    public:
        Hashing();
        void add(const char* bytes, qsizetype size);
        QByteArray result() const;

    private:
        void hashBlock(const char* bytes, size_t size);

        // The bytes are hashed in blocks of this size, each hash seeding the next block's.
        static constexpr size_t blockSize = 65536;
        size_t m_hashes[2];
        QByteArray m_block; // the block being filled
        qsizetype m_filled = 0;
    };

private:
    struct Status {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        // Any write moves it, even one that puts the modification time back.
        qint64 changedSeconds = 0;
        qint64 changedNanoseconds = 0;
        friend bool operator==(const Status&, const Status&) = default;
    };
    static std::optional<Status> statusOf(const QString& path);

    DocumentFileStamp(Status status, std::shared_future<QByteArray> hash);

    Status m_status;
    std::shared_future<QByteArray> m_hash;
};

} // namespace tdr
