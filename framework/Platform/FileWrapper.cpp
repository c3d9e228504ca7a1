#include "Platform/FileWrapper.h"

#include "Platform/RegularFileReading.h"
#include "Platform/RegularFileWriting.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>

namespace tdr {

namespace {

const QString flatType = QStringLiteral("TandrelFileWrapper");
constexpr int flatVersion = 1;
// A folder read from disk or from flat data never nests deeper than this.
constexpr int maximumDepth = 64;

// A name that stays inside its folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The folder a package is built in before it takes its place: beside the target, so the rename
// stays on one file system, and made as any folder the user makes is (the umask's permissions).
// Removed again unless kept.
class BuildingFolder {
public:
    explicit BuildingFolder(const QFileInfo& target, QString* error)
    {
        const QDir place = target.dir();
        for (int attempt = 0; attempt < 64; ++attempt) {
            const QString candidate = place.filePath(QStringLiteral(".%1-%2").arg(target.fileName()).arg(
                QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0) {
                m_path = candidate;
                return;
            }
            if (errno != EEXIST)
                break;
        }
        fail(error, qt_error_string(errno));
    }
    ~BuildingFolder()
    {
        if (!m_path.isEmpty() && !m_kept)
            QDir(m_path).removeRecursively();
    }
    BuildingFolder(const BuildingFolder&) = delete;
    BuildingFolder& operator=(const BuildingFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// Writes the folder's files into the existing folder `path`.
bool writeFolderContents(const FileWrapper& folder, const QString& path, QString* error)
{
    const QDir dir(path);
    for (const FileWrapper& file : folder.fileWrappers()) {
        if (!isPlainName(file.preferredFilename()))
            return fail(error, QStringLiteral("A file in the folder has no usable name"));
        const QString target = dir.filePath(file.preferredFilename());
        if (file.isDirectory()) {
            if (!dir.mkdir(file.preferredFilename()) || !writeFolderContents(file, target, error))
                return fail(error, error && !error->isEmpty() ? *error : QStringLiteral("Could not make a folder"));
        } else if (!writeDocumentFile(target, file.regularFileContents(), error)) {
            return false;
        }
    }
    return true;
}

// Reads what is at the path, its files taking from `bytesLeft`.
std::optional<FileWrapper> readAt(const QString& path, int depth, qint64& bytesLeft)
{
    const QFileInfo info(path);
    if (info.isSymLink() || depth > maximumDepth)
        return std::nullopt;
    if (info.isDir()) {
        std::vector<FileWrapper> files;
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Name);
        for (const QString& name : names) {
            std::optional<FileWrapper> file = readAt(QDir(path).filePath(name), depth + 1, bytesLeft);
            if (!file)
                return std::nullopt;
            files.push_back(std::move(*file));
        }
        return FileWrapper::directory(std::move(files), info.fileName());
    }
    // Anything but a regular file (a FIFO, a device) is refused on its open descriptor, unwaited.
    QString reason;
    std::optional<QByteArray> contents = readRegularFile(path, reason, bytesLeft, SymbolicLinks::refuse);
    if (!contents)
        return std::nullopt;
    bytesLeft -= contents->size();
    return FileWrapper::regularFile(std::move(*contents), info.fileName());
}

QCborMap flatForm(const FileWrapper& wrapper)
{
    QCborMap map;
    map.insert(QStringLiteral("Type"), flatType);
    map.insert(QStringLiteral("Version"), flatVersion);
    map.insert(QStringLiteral("Name"), wrapper.preferredFilename());
    if (wrapper.isDirectory()) {
        QCborArray files;
        for (const FileWrapper& file : wrapper.fileWrappers())
            files.append(flatForm(file));
        map.insert(QStringLiteral("Files"), files);
    } else {
        map.insert(QStringLiteral("Contents"), wrapper.regularFileContents());
    }
    return map;
}

std::optional<FileWrapper> fromFlatForm(const QCborValue& value, int depth)
{
    if (!value.isMap() || depth > maximumDepth)
        return std::nullopt;
    const QCborMap map = value.toMap();
    if (map.value(QStringLiteral("Type")).toString() != flatType
        || map.value(QStringLiteral("Version")).toInteger() != flatVersion || !map.value(QStringLiteral("Name")).isString())
        return std::nullopt;
    const QString name = map.value(QStringLiteral("Name")).toString();
    const QCborValue files = map.value(QStringLiteral("Files"));
    if (files.isArray()) {
        std::vector<FileWrapper> children;
        for (const QCborValue& each : files.toArray()) {
            std::optional<FileWrapper> child = fromFlatForm(each, depth + 1);
            if (!child)
                return std::nullopt;
            children.push_back(std::move(*child));
        }
        return FileWrapper::directory(std::move(children), name);
    }
    const QCborValue contents = map.value(QStringLiteral("Contents"));
    if (!contents.isByteArray())
        return std::nullopt;
    return FileWrapper::regularFile(contents.toByteArray(), name);
}

} // namespace

FileWrapper FileWrapper::regularFile(QByteArray contents, QString preferredFilename)
{
    FileWrapper wrapper;
    wrapper.m_contents = std::move(contents);
    wrapper.m_preferredFilename = std::move(preferredFilename);
    return wrapper;
}

FileWrapper FileWrapper::directory(std::vector<FileWrapper> files, QString preferredFilename)
{
    FileWrapper wrapper;
    wrapper.m_isDirectory = true;
    wrapper.m_files = std::move(files);
    wrapper.m_preferredFilename = std::move(preferredFilename);
    return wrapper;
}

const FileWrapper* FileWrapper::fileWrapper(const QString& name) const
{
    for (const FileWrapper& file : m_files)
        if (file.preferredFilename() == name)
            return &file;
    return nullptr;
}

bool FileWrapper::write(const QString& path, QString* error) const
{
    if (!m_isDirectory)
        return writeDocumentFile(path, m_contents, error);
    const QFileInfo target(path);
    if (!isPlainName(target.fileName()))
        return fail(error, QStringLiteral("The folder has no usable name"));
    // A folder or a file of that name is replaced; a FIFO, a device or a socket there (or at the
    // end of a link there) is left as it is.
    if (!mayReplace(path, error, ReplacedKinds::regularFilesAndFolders))
        return false;
    BuildingFolder building(target, error);
    if (!building.isValid())
        return false;
    const QString fresh = building.path();
    if (!writeFolderContents(*this, fresh, error))
        return false;
    // Looked at again as it takes the place: something may have been put there meanwhile. The
    // building folder is then the placing's to remove.
    building.keep();
    return replaceWithMadeNode(fresh, path, path, ReplacedKinds::regularFilesAndFolders, error);
}

std::optional<FileWrapper> FileWrapper::read(const QString& path, qint64 maximumBytes)
{
    qint64 bytesLeft = maximumBytes;
    return readAt(path, 0, bytesLeft);
}

QByteArray FileWrapper::serializedRepresentation() const
{
    return QCborValue(flatForm(*this)).toCbor();
}

std::optional<FileWrapper> FileWrapper::fromSerializedRepresentation(const QByteArray& data)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError)
        return std::nullopt;
    return fromFlatForm(value, 0);
}

} // namespace tdr
