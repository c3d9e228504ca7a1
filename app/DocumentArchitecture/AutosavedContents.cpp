#include "DocumentArchitecture/AutosavedContents.h"

#include "Classes/DataManager/PerUserFolders.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/RegularFileReading.h"
#include "Platform/RegularFileWriting.h"
#include "Support/AppLocalize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdr {

namespace {

QString lockPath(const QString& path) { return path + QStringLiteral(".lock"); }

QString tiePath(const QString& path) { return path + QStringLiteral(".board"); }

// What stands at the path, a link not followed (a link to nothing is something too).
AutosaveClaim::Occupant occupantAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return AutosaveClaim::Occupant::nothing;
    return S_ISREG(status.st_mode) ? AutosaveClaim::Occupant::file : AutosaveClaim::Occupant::other;
}

bool isBoardFileName(const QString& path)
{
    return QFileInfo(path).fileName().endsWith(QStringLiteral(".tand"), Qt::CaseInsensitive);
}

// The path with every link and "." or ".." resolved as far as it exists; the rest as written.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString parent = info.absolutePath();
    if (parent == path)
        return QDir::cleanPath(path);
    return QDir(resolvedPath(parent)).filePath(info.fileName());
}

// Whether the path is the folder or anything inside it, however either is written.
bool isInFolder(const QString& path, const QString& folder)
{
    const QString where = resolvedPath(folder);
    const QString what = resolvedPath(path);
    return what == where || what.startsWith(where.endsWith(QLatin1Char('/')) ? where : where + QLatin1Char('/'));
}

QString safeName(const QString& identifier)
{
    QString name;
    for (const QChar character : identifier)
        if (character.isLetterOrNumber() || character == QLatin1Char('-'))
            name += character;
    return name.left(64);
}

} // namespace

AutosaveClaim::AutosaveClaim(QString path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}

AutosaveClaim::~AutosaveClaim()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held: a process that opened it meanwhile finds, once it has the lock,
    // that it locked a file no longer in the folder, and makes a new one (claim).
    ::unlink(QFile::encodeName(lockPath(m_path)).constData());
    ::close(m_descriptor);
}

namespace {

// Whether the descriptor is still the file at the path, not one its holder removed.
bool isFileAtPath(int descriptor, const QByteArray& path)
{
    struct stat opened {};
    struct stat atPath {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &atPath) == 0
           && opened.st_dev == atPath.st_dev && opened.st_ino == atPath.st_ino;
}

} // namespace

std::unique_ptr<AutosaveClaim> AutosaveClaim::claim(const QString& path)
{
    const QByteArray lock = QFile::encodeName(lockPath(path));
    // A claim removes its lock file when it ends, so the one opened here may be gone by the time
    // it is locked: then it is made anew. Another process holding it is never waited for.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int descriptor = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return nullptr;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return nullptr;
        }
        if (isFileAtPath(descriptor, lock))
            return std::unique_ptr<AutosaveClaim>(new AutosaveClaim(path, descriptor));
        ::close(descriptor);
    }
    return nullptr;
}

AutosaveClaim::Occupant AutosaveClaim::occupant() const { return occupantAt(m_path); }

void AutosaveClaim::removeFile()
{
    if (occupant() == Occupant::file)
        QFile::remove(m_path);
    QFile::remove(tiePath(m_path));
    QFile::remove(lockPath(m_path));
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void AutosaveClaim::abandonReplacedFile()
{
    QFile::remove(tiePath(m_path));
    QFile::remove(lockPath(m_path));
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

namespace AutosavedContents {

std::optional<QString> folder()
{
    const std::optional<QString> programFolder = PerUserFolders::processFolder();
    if (!programFolder)
        return std::nullopt;
    return QDir(*programFolder).filePath(QString::fromLatin1(folderName));
}

std::unique_ptr<AutosaveClaim> claimNewFile(const std::optional<QString>& identifier, QString* failure)
{
    const auto failed = [failure](const QString& why) -> std::unique_ptr<AutosaveClaim> {
        if (failure)
            *failure = why;
        return nullptr;
    };
    const std::optional<QString> where = folder();
    if (!where)
        return failed(QStringLiteral("there is no per-user data folder"));
    // The lock is made beside the file, so the folder must be there; the changes in it are the
    // user's alone.
    if (const std::optional<QString> reason =
            PerUserFolders::makeFolderPath(*where, PerUserFolders::FolderAccess::ownerOnly))
        return failed(QStringLiteral("the folder could not be made: ") + *reason);
    QString name = identifier ? safeName(*identifier) : QString();
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (name.isEmpty() || attempt > 0)
            name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString path = QDir(*where).filePath(name + QStringLiteral(".tand"));
        // A file left by an earlier run belongs to that run's board: never written over. Nor is
        // whatever else stands there (a link would lead the board's changes elsewhere).
        if (occupantAt(path) != AutosaveClaim::Occupant::nothing)
            continue;
        if (std::unique_ptr<AutosaveClaim> claimed = AutosaveClaim::claim(path)) {
            // Without its file, a tie is what a run ended between the two writes left behind.
            QFile::remove(tiePath(path));
            return claimed;
        }
    }
    // A folder this process may not write in (read-only, or its mount) is why no lock was made.
    const QByteArray encoded = QFile::encodeName(*where);
    if (::faccessat(AT_FDCWD, encoded.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return failed(QStringLiteral("no file could be made there: ") + qt_error_string(errno));
    return failed(QStringLiteral("no file could be made there: every name tried is taken"));
}

std::vector<std::unique_ptr<AutosaveClaim>> claimLeftFiles()
{
    std::vector<std::unique_ptr<AutosaveClaim>> claims;
    const std::optional<QString> where = folder();
    if (!where)
        return claims;
    PerUserFolders::closeFolderAndFilesToOthers(*where);
    // Whatever bears a board's name, a FIFO or a folder too: the reader refuses it with its reason,
    // so the launch names it instead of passing it over unsaid.
    const QFileInfoList files = QDir(*where).entryInfoList(
        {QStringLiteral("*.tand")}, QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
        QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files)
        if (std::unique_ptr<AutosaveClaim> claimed = AutosaveClaim::claim(file.absoluteFilePath()))
            claims.push_back(std::move(claimed));
    return claims;
}

bool writeBoardFileTie(const QString& autosavePath, const QString& boardFilePath, QString* reason)
{
    return writeDocumentFile(tiePath(autosavePath), boardFilePath.toUtf8(), reason, WrittenFileAccess::ownerOnly);
}

std::optional<QString> readBoardFileTie(const QString& autosavePath, QString* refusal)
{
    const QString tie = tiePath(autosavePath);
    const QFileInfo info(tie);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const auto refused = [&](const QString& logged, const QString& told) -> std::optional<QString> {
        logger.error(logged);
        if (refusal)
            *refusal = told;
        return std::nullopt;
    };
    // Ours are regular files: anything else there is not read, and never waited on.
    QString reason;
    const std::optional<QByteArray> bytes =
        readRegularFile(tie, reason, maximumBoardFileTieBytes, SymbolicLinks::refuse);
    if (!bytes)
        return refused(QStringLiteral("The board file of autosaved changes could not be read: %1: %2").arg(tie, reason),
                       appLocalized("The file that names their board, “%1”, could not be read: %2.")
                           .arg(info.fileName(), reason));
    const QString path = QString::fromUtf8(*bytes);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return refused(QStringLiteral("The board file of autosaved changes is not a path: ") + tie,
                       appLocalized("The file that names their board, “%1”, holds no path.").arg(info.fileName()));
    // Kept changes are saved over the file they are tied to once the user says so: only ever a board.
    const QString board = QDir::cleanPath(path);
    if (!isBoardFileName(board))
        return refused(QStringLiteral("The board file of autosaved changes is not a board (.tand) file: ") + tie,
                       appLocalized("The file that names their board, “%1”, names no board (.tand) file.")
                           .arg(info.fileName()));
    // What the folder holds is opened from the folder (the kept file itself, another board's
    // changes): tied to it as well, it would open twice, and a save of one would write the other.
    if (isInFolder(board, QFileInfo(autosavePath).absolutePath()) || (folder() && isInFolder(board, *folder())))
        return refused(QStringLiteral("The board file of autosaved changes is in the folder of autosaved changes: ") + tie,
                       appLocalized("The file that names their board, “%1”, names a file in the folder of kept "
                                    "changes, not a board.")
                           .arg(info.fileName()));
    return board;
}

} // namespace AutosavedContents

} // namespace tdr
