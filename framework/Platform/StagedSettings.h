#pragma once
// The program's settings files (the preferences, the recent-documents list, the file dialogs'
// history) read and written as every other file of the program. QSettings opens its file itself
// (and a ".lock" file beside it), blocking on a FIFO and renaming its new file over a device, so it
// never sees the user's own file: it works on a copy staged in a folder of the process's own
// (Platform/SettingsStagingFolder.h), which is brought in through the checked reader and written
// back through the checked writer. Qt's own file format, keys and escaping are kept byte for byte:
// the copy is the file.
//
// A settings file is only ever replaced by what was made from a copy read in whole and written out
// whole. When no copy can be staged (no staging folder, or one full or unwritable), the file's
// values are held in memory for the rest of the run (Platform/SettingsHeldInMemory.h): reads give
// them, changes are seen, nothing is written over the file, and the log says why once. When
// QSettings cannot write its copy, nothing is written back either.
//
// Other programs write the same files (every Qt program "QtProject.conf", every running Tandrel
// the preferences and the lists): a write back reads the file again, under the file's lock
// (Platform/SettingsFileLock.h), and when another program has written it since, changes in it only
// the keys this program changed, keeping the rest as it now is.
//
// A settings file that is no regular file (a FIFO, a device, a folder), or is past the size bound,
// is passed over with a log line (once for as long as it stands so) and reads as a missing one; a
// write back to it is refused, and it stays as it is.
#include "Platform/RegularFileWriting.h"
#include "Platform/SettingsValues.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace tdr {

// The largest settings file read: far past any the program writes.
inline constexpr qint64 maximumSettingsFileBytes = 16 * 1024 * 1024;

// One settings file and its staged copy.
class StagedSettingsFile {
public:
    StagedSettingsFile(const QString& realPath, const QString& stagedPath, WrittenFileAccess access);
    // Leaves the staged copy (the caller's to remove) and the real file as they are.
    ~StagedSettingsFile();
    StagedSettingsFile(const StagedSettingsFile&) = delete;
    StagedSettingsFile& operator=(const StagedSettingsFile&) = delete;

    const QString& realPath() const { return m_realPath; }
    const QString& stagedPath() const { return m_stagedPath; }

    // Copies the real file's bytes into the staged copy (no bytes, for a file missing or passed
    // over) when it has changed since it was last read or written, or never was: true when the copy
    // was made anew. Looking costs one stat of the path; nothing is opened when it is unchanged. A
    // copy that cannot be written whole (or no staged path) leaves no copy: the file is then held
    // in memory.
    bool stageIn();
    // Whether the real file is not as it was when last read or written (a stat of the path).
    bool hasChangedSinceSeen() const;
    // Whether the real file was passed over when it was last read.
    bool wasPassedOver() const { return m_passedOver; }
    // Whether no copy could be staged when the real file was last read: its values are to be held
    // in memory (realBytes), and nothing is written back.
    bool isHeldInMemory() const { return m_heldInMemory; }
    // What the real file held when last read or written.
    const QByteArray& realBytes() const { return m_realBytes; }
    // When the staged copy's bytes have changed since it was staged or last written back: reads
    // the real file again, under its lock, and writes it the copy, or, when another program has
    // written it meanwhile, what it now holds with the keys the copy changed changed the same way
    // (the real file's folder is made when missing: the owner's alone for an ownerOnly file).
    // `writer` is the QSettings that wrote the copy (or one sharing its file): a copy it could not
    // write, or that does not hold its every key as Qt ends a file (Qt says nothing when a full
    // folder cuts its file short), is not written back. True when nothing needed writing or it was
    // written; otherwise false, the reason in `errorString` and logged (a reason that stays, such
    // as a file held in memory, once).
    bool writeBack(const QSettings& writer, QString* errorString = nullptr);
    // Whether the last write back found the copy not written, or not whole.
    bool wasCopyNotWritten() const { return m_copyNotWritten; }
    // Whether the last write back put into the real file what another program had written there:
    // the staged copy lacks it.
    bool isBehindRealFile() const { return m_behindRealFile; }

private:
    struct Identity;
    std::optional<QByteArray> stagedBytes(QString& reason) const;
    std::optional<QByteArray> mergedBytes(const QByteArray& staged, const QByteArray& real, QString& reason) const;

    const QString m_realPath;
    const QString m_stagedPath;
    const WrittenFileAccess m_access;
    std::unique_ptr<Identity> m_lastSeen; // none: never looked at
    QByteArray m_realBytes;               // what the real file held when last read or written
    QByteArray m_stagedBase; // what the copy held when staged or last written back
    bool m_passedOver = false;
    bool m_heldInMemory = false;
    bool m_copyNotWritten = false;
    bool m_behindRealFile = false;
};

// A QSettings on a staged copy of the settings file at `realPath` (Qt's INI form, as its native
// form is on this system), or on its values held in memory: what QSettings writes reaches the real
// file only through writeBack. Each time the real file is brought in anew, the copy has a new name
// and QSettings is made anew, so Qt never takes a new copy for one it has already read.
class StagedSettings {
public:
    StagedSettings(const QString& realPath, WrittenFileAccess access);
    // Removes the staged copy; what was not written back is lost.
    ~StagedSettings();
    StagedSettings(const StagedSettings&) = delete;
    StagedSettings& operator=(const StagedSettings&) = delete;

    QSettings& settings() { return *m_settings; }
    const QSettings& settings() const { return *m_settings; }
    // Brings in what another process wrote to the real file since it was last read or written,
    // keeping the changes made here that were not written yet.
    void refresh();
    // Hands QSettings' pending changes to the copy, then writes it back (StagedSettingsFile), and
    // takes in what another program had written to the file. False when the values are held in
    // memory, QSettings could not write its copy whole (the changes then wait in a new copy, or in
    // memory, for the next write) or the real file could not be written.
    bool writeBack(QString* errorString = nullptr);
    bool wasPassedOver() const { return m_file->wasPassedOver(); }
    bool isHeldInMemory() const { return m_file->isHeldInMemory(); }

private:
    void stage(const SettingsChanges& kept);
    void stageAgain(const SettingsChanges& kept);
    SettingsChanges unwrittenChanges() const;

    const QString m_realPath;
    const WrittenFileAccess m_access;
    std::unique_ptr<StagedSettingsFile> m_file;
    std::unique_ptr<QSettings> m_settings;
    SettingsValues m_stagedValues; // what the settings held as staged
};

// The user's settings folder (XDG_CONFIG_HOME, else ~/.config), where QSettings would put its
// user-scope files; worked out afresh at each call.
QString userSettingsFolder();

// For tests: the staged copies written from now on take no more than `bytes` bytes, as a folder
// with that much room left would (the write fails with "No space left on device" once what fits
// is written); none ends it.
void setStagingRoomForTesting(std::optional<qint64> bytes);

} // namespace tdr
