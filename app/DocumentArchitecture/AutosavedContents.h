#pragma once
// Where untitled documents keep their unsaved contents between launches: the folder "Autosave" in
// the program's per-user folder, one board file per document.
//
// Each file is claimed by the process that writes it with a lock beside it ("<file>.lock", an
// advisory lock the system lets go when the process ends, however it ends), so two running copies
// of the program never take the same file: a launch reopens only the files nobody holds.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class AutosaveClaim {
public:
    // Claims the file at the path; null when another process holds it or the lock cannot be made.
    static std::unique_ptr<AutosaveClaim> claim(const QString& path);
    // Lets the file go (it stays on disk).
    ~AutosaveClaim();
    AutosaveClaim(const AutosaveClaim&) = delete;
    AutosaveClaim& operator=(const AutosaveClaim&) = delete;

    const QString& path() const { return m_path; }
    // Removes the file and its lock; the claim ends.
    void removeFile();

private:
    AutosaveClaim(QString path, int descriptor);
    QString m_path;
    int m_descriptor = -1;
};

namespace AutosavedContents {

inline constexpr char folderName[] = "Autosave";

// "Autosave" in the program's per-user folder, whether or not it exists; none without one.
std::optional<QString> folder();

// A new file for a document, claimed: named after the identifier when it can be (letters, digits
// and '-' kept), else a new one. Null without a folder. The folder is not made here.
std::unique_ptr<AutosaveClaim> claimNewFile(const std::optional<QString>& identifier);

// The board files in the folder that no running process holds, claimed, oldest first.
std::vector<std::unique_ptr<AutosaveClaim>> claimLeftFiles();

} // namespace AutosavedContents

} // namespace tdr
