#pragma once
// Where the per-user files of the program lie: inside the user's application data folder (the
// Application Support folder), the folder named after the running program ("Tandrel") holds the
// default note styles file and the folder "States" of the documents' state files.
//
// Asking for a location makes none of the program's folders (only makeFolderPath makes folders;
// the user's data folder itself is made when missing), and nothing is cached: every answer is
// worked out afresh from QStandardPaths and the program's name.
#include <QString>
#include <QUrl>
#include <optional>

namespace tdr {

// Where a per-user file is, and whether anything (a file, a folder, a link) stands there now.
struct PerUserFileInfo {
    std::optional<QString> path; // none when the Application Support folder cannot be had
    bool exists = false;         // false without a path; a link counts by what it points to

    // The path, and whether anything exists there.
    static PerUserFileInfo at(const std::optional<QString>& path);
};

namespace PerUserFolders {

inline constexpr char statesFolderName[] = "States";

// The user's Application Support folder (QStandardPaths' writable GenericDataLocation); none
// when the platform reports none.
std::optional<QString> applicationSupportDirectory();

// The folder named after the running program inside it (QCoreApplication::applicationName());
// its path whether or not it exists.
std::optional<QString> processFolder();

// "States" inside the program's folder; its path whether or not it exists.
std::optional<QString> statesDirectory();

// Who may enter a folder the program makes.
enum class FolderAccess {
    usual, // as the umask leaves it
    // The owner alone (0700), from the moment it is made: for folders of the user's private
    // files (the windows' states, the changes kept in the Autosave folder). Such a folder of the
    // user's found open to others is closed to them (its owner's own rights are left as they are).
    ownerOnly,
};

// Makes the folder and any missing folders above it (those as usual), for a file about to be
// written there. None when it is a folder afterwards; otherwise the system's reason ("Not a
// directory", "Permission denied", ...).
std::optional<QString> makeFolderPath(const QString& path, FolderAccess access = FolderAccess::usual);

// Closes a folder of the user's private files to other users, and the regular files directly in
// it, as FolderAccess::ownerOnly closes a folder found open: the group's and others' rights are
// taken, the owner's own kept (0755 becomes 0700, 0644 0600, a read-only 0444 file 0400). Only
// what is the user's own (owner: the effective user) and what it seems: a link is not followed,
// neither it nor its end changes, and a FIFO, socket, device or folder inside is left as it is.
// For folders an earlier version left open, when the program first finds them. Whether a folder
// stands there; a failure to close one is logged, never an error.
bool closeFolderAndFilesToOthers(const QString& folder);

// The path as a file URL; none for none.
std::optional<QUrl> fileURL(const std::optional<QString>& path);

} // namespace PerUserFolders

} // namespace tdr
