#pragma once
// Where untitled documents keep their unsaved contents between launches: the folder "Autosave" in
// the program's per-user folder, one board file per document.
//
// Each file is claimed by the process that writes it with a lock beside it ("<file>.lock", an
// advisory lock the system lets go when the process ends, however it ends), so two running copies
// of the program never take the same file: a launch reopens only the files nobody holds. The lock
// file goes when the claim ends; one a crash left goes once the next launch has claimed it.
//
// A file may keep the changes of a board whose own file another program changed (they could not
// be saved there unasked): the path of that board file is written beside it ("<file>.board")
// before the changes are, so they come back tied to their board, never as an untitled one.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class AutosaveClaim {
public:
    // Claims the file at the path; null when another process holds it or the lock cannot be made.
    static std::unique_ptr<AutosaveClaim> claim(const QString& path);
    // Lets the file go (it stays on disk; its lock file does not).
    ~AutosaveClaim();
    AutosaveClaim(const AutosaveClaim&) = delete;
    AutosaveClaim& operator=(const AutosaveClaim&) = delete;

    const QString& path() const { return m_path; }
    // The board file the claimed file is tied to on disk, as the claimer last wrote or read it;
    // empty for none. Main thread.
    const QString& boardFileTie() const { return m_boardFileTie; }
    void setBoardFileTie(const QString& boardFilePath) { m_boardFileTie = boardFilePath; }
    // What stands at the claimed path now, a link not followed: the claimer's file, nothing, or
    // something another program put there (a FIFO, a folder, a socket, a device, a link), which
    // is not the claimer's to write into or remove.
    enum class Occupant { file, nothing, other };
    Occupant occupant() const;
    // Removes the file (only a regular file: anything else there is left), its tie to a board file
    // and its lock; the claim ends.
    void removeFile();
    // Gives up a file another program has put something else in place of: that stays as it is;
    // the tie beside it and the lock go, so nothing there passes for a board's kept changes at
    // the next launch. The claim ends.
    void abandonReplacedFile();

private:
    AutosaveClaim(QString path, int descriptor);
    QString m_path;
    QString m_boardFileTie;
    int m_descriptor = -1;
};

namespace AutosavedContents {

inline constexpr char folderName[] = "Autosave";

// "Autosave" in the program's per-user folder, whether or not it exists; none without one.
std::optional<QString> folder();

// A new file for a document, claimed: named after the identifier when it can be (letters, digits
// and '-' kept), else a new one; never a name anything (a file, a link, a FIFO) stands at. The
// folder is made when missing, the user's alone (0700), and closed to other users when found
// open. Null when no file can be claimed, with why in `failure` when given, naming no path ("the
// folder could not be made: Permission denied", "no file could be made there: Read-only file
// system", "there is no per-user data folder").
std::unique_ptr<AutosaveClaim> claimNewFile(const std::optional<QString>& identifier, QString* failure = nullptr);

// The board files in the folder that no running process holds, claimed, oldest first: every
// entry named "*.tand", whatever it is (one that is no regular file is for the reader to refuse).
// The folder, and the user's files in it that an earlier version left open to other users, are
// closed to them first (PerUserFolders::closeFolderAndFilesToOthers): this is where a launch
// first finds them.
std::vector<std::unique_ptr<AutosaveClaim>> claimLeftFiles();

// The tie of an autosave file to the board file whose changes it keeps. Written atomically, the
// user's alone (0600); false,
// with the reason, when it could not be. Any thread.
bool writeBoardFileTie(const QString& autosavePath, const QString& boardFilePath, QString* reason);
// The board file an autosave file keeps the changes of: none for an untitled board's file, and
// for a tie that cannot be read as a regular file of at most maximumBoardFileTieBytes (a link is
// not followed), does not read as an absolute path, names no ".tand" file, or names a file in the
// folder of autosave files, such as the autosave file itself (each logged, and said in `refusal`,
// when given, as a sentence for the user). Such changes are no untitled
// board's: whoever reopens them refuses them, leaving both files where they are.
std::optional<QString> readBoardFileTie(const QString& autosavePath, QString* refusal = nullptr);
// A tie is a path: anything longer is not one of ours and is not read.
inline constexpr qint64 maximumBoardFileTieBytes = 64 * 1024;

} // namespace AutosavedContents

} // namespace tdr
