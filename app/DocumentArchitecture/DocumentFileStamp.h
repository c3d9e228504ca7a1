#pragma once
// What a document last read from or wrote to its file, so that a later save can tell whether
// another program (another running copy of Tandrel, a sync tool, an editor) has changed the file
// since: the file's identity (device and inode: an atomic save by anyone makes a new one), size,
// modification and status-change times as the system reports them, and a hash of its bytes.
//
// Checking first compares what the system reports; only when that differs are the file's bytes
// read and hashed, so a file that was touched, or written back with the very same bytes, still
// counts as unchanged. The hash of the bytes read or written is made on a thread of its own, so
// opening and saving never wait for it; a check that needs it waits then.
//
// A stamp is a value: copies may be checked on any thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <future>
#include <optional>
#include <vector>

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
    // The same for bytes written a piece at a time, whose hash (Hasher) was made on the way.
    static std::optional<DocumentFileStamp> withHash(const QString& path, QByteArray hash);

    Check check(const QString& path) const;

    // The hash stamps compare bytes by.
    static QByteArray hashOf(const QByteArray& bytes);

    // The same hash of bytes handed in pieces, however they are cut.
    class Hasher {
    public:
        Hasher();
        void add(QByteArrayView bytes);
        QByteArray result() const;

    private:
        void hashBlock(QByteArrayView block);
        QByteArray m_waiting; // less than a block
        std::vector<size_t> m_parts;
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
