#pragma once
// The process's own folder of staged settings copies (Platform/StagedSettings.h): made 0700 in the
// user's runtime folder (XDG_RUNTIME_DIR), else the temporary folder, named
// "tandrel-settings-XXXXXX", and removed when the process ends.
//
// A process killed, or ended without its exit handlers, leaves its folder behind: each process
// holds a lock (flock) on the file "owner.lock" inside its folder for as long as it lives, which
// the system lets go when it ends however it ends, so the first staging of the next process
// removes every such folder of the user's whose lock it can take. A folder whose owner lives is
// left (its lock is held; a process number in the name could have been reused), and so is
// anything of another user's, anything reached through a link, and a folder without the lock file
// (an earlier version's, whose owner cannot be told).
#include <QString>

namespace tdr {

// Made at the first call, after the folders of processes now gone are removed; empty when none
// can be made (the reason is logged once).
QString settingsStagingFolder();

// Removes the staging folders in `parent` that are the user's own and whose owner has ended,
// returning how many went. Called by the first settingsStagingFolder().
int removeStagingFoldersLeftBehind(const QString& parent);

// The name of the lock file inside a staging folder.
inline constexpr char stagingFolderOwnerLockName[] = "owner.lock";

} // namespace tdr
