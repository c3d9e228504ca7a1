#pragma once
// A lock of the program's own beside a settings file (".<name>.tandrel-lock", 0600), held while
// one program or thread reads the file, changes it and writes it back, so that no other running
// program (nor thread) replaces the file in between with what it made of the file as it was: two
// launches each adding a board to the recent list keep both. QSettings' own lock went with the
// staged copies (Platform/StagedSettings.h); Qt's programs do not know this one.
//
// The lock file is made in the settings file's folder (which is made as the file's would be), and
// opened without following a link or waiting on a FIFO; it is used only when it is a regular file
// of its own (flock). A lock held elsewhere is waited for at most `longestSettingsLockWait`; the
// work then goes on without it, with a line in the log, so a program stopped while it holds the
// lock holds no other. A thread that holds the lock takes it again at once: it is let go when its
// outermost holder ends.
#include "Platform/RegularFileWriting.h"

#include <QString>

#include <chrono>

namespace tdr {

inline constexpr std::chrono::milliseconds longestSettingsLockWait{2000};

class SettingsFileLock {
public:
    SettingsFileLock(const QString& settingsPath, WrittenFileAccess access);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    // False when the work goes on without it (the reason is in the log).
    bool isHeld() const { return m_held; }

private:
    const QString m_lockPath;
    bool m_held = false;
};

// The lock file of the settings file at the path.
QString settingsLockPath(const QString& settingsPath);

// Makes the settings file's folder when it is missing (with the folders above it): the owner's
// alone for an ownerOnly file. False, with the reason, when it cannot be made.
bool makeSettingsFolder(const QString& settingsPath, WrittenFileAccess access, QString* reason);

} // namespace tdr
