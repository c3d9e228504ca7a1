#pragma once
// The folders a command's process writes besides its output. A desktop gives it a runtime folder
// and a cache folder; a sandbox (a thumbnailer run under bubblewrap with a cleared environment)
// may give it neither. Without a writable cache folder fontconfig cannot keep the font caches it
// builds and prints an error for every font folder, and without a runtime folder Qt warns: a good
// board is to leave nothing on standard error.
#include <QString>

namespace tdr::commands {

// Before the QApplication is made: where the environment names no runtime folder, or no cache
// folder the process could write, points XDG_RUNTIME_DIR and XDG_CACHE_HOME at a folder of the
// process's own (private to the user, as a runtime folder must be), made in the temporary folder
// or, where that cannot be written, beside `outputPath`. What the environment provides is left
// as it is. The folder goes when the process ends normally.
void provideProcessFolders(const QString& outputPath);

// Removes that folder now: before _exit, which runs no destructors.
void removeProcessFolders();

} // namespace tdr::commands
