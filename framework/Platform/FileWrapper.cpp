#include "Platform/FileWrapper.h"

#include "Platform/RegularFileReading.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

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

bool writeRegularFile(const QString& path, const QByteArray& contents, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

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
        } else if (!writeRegularFile(target, file.regularFileContents(), error)) {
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
        return writeRegularFile(path, m_contents, error);
    const QFileInfo target(path);
    if (!isPlainName(target.fileName()))
        return fail(error, QStringLiteral("The folder has no usable name"));
    // The new folder is made in the target's own folder, so the rename below stays on one file system.
    QTemporaryDir building(target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral("-XXXXXX")));
    if (!building.isValid())
        return fail(error, building.errorString());
    const QString fresh = building.path();
    if (!writeFolderContents(*this, fresh, error))
        return false;
    const QString previous = fresh + QStringLiteral("-previous");
    const bool replacing = target.exists() || target.isSymLink();
    if (replacing && !QDir().rename(path, previous))
        return fail(error, QStringLiteral("Could not move the old folder aside"));
    if (!QDir().rename(fresh, path)) {
        if (replacing)
            QDir().rename(previous, path);
        return fail(error, QStringLiteral("Could not move the new folder into place"));
    }
    building.setAutoRemove(false);
    if (replacing) {
        if (QFileInfo(previous).isDir() && !QFileInfo(previous).isSymLink())
            QDir(previous).removeRecursively();
        else
            QFile::remove(previous);
    }
    return true;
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
