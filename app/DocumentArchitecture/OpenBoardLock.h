#pragma once
// That this process has a board file open, for other running copies of the program to see: a lock
// file in the user's runtime folder ("Tandrel" in XDG_RUNTIME_DIR), named after the board's real
// path, on which every copy that has the board open holds a shared advisory lock. The system lets
// go of a lock when its process ends, however it ends, so the lock file of a copy that crashed
// names nobody. Only the lock matters: the files stay in the runtime folder, which the session
// clears (removing them would race with a copy opening the same board).
//
// Documents of one process that name the same file share the one lock and never see each other.
// Without a runtime folder nothing is locked and nobody is seen; the saves' own check of the file
// (DocumentFileStamp) still guards the board.
#include <QString>

#include <memory>

namespace tdr {

class OpenBoardLock {
public:
    // Holds the board at the path open for this process. `heldElsewhere` tells whether another
    // running copy held it open already. Null when no lock can be made.
    static std::shared_ptr<OpenBoardLock> take(const QString& path, bool* heldElsewhere);
    ~OpenBoardLock();
    OpenBoardLock(const OpenBoardLock&) = delete;
    OpenBoardLock& operator=(const OpenBoardLock&) = delete;

    // The lock file of the board at the path; empty without a runtime folder.
    static QString lockFilePath(const QString& path);

    // Held by a save from its check of the file to the new file in place, so that two copies
    // saving the same board at once take turns, and the second one's check sees the first one's
    // file. Waits for another copy's save; holds nothing without a runtime folder. Any thread.
    class WriteTurn {
    public:
        explicit WriteTurn(const QString& path);
        ~WriteTurn();
        WriteTurn(const WriteTurn&) = delete;
        WriteTurn& operator=(const WriteTurn&) = delete;

    private:
        int m_descriptor = -1;
    };

private:
    OpenBoardLock(QString key, int descriptor);
    QString m_key;
    int m_descriptor = -1;
};

} // namespace tdr
