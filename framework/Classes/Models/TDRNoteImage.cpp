// Image notes: made from a picture and its file name, the file type a name stands for, and the
// one safe form of the stored name.
#include "Classes/Models/TDRNote.h"

#include "Extensions/FileNameUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/StringUtilities.h"

#include <QDir>

namespace tdr {

namespace {

const QString slash = QStringLiteral("/");

// The name as a file-system path: a relative one lies in the current folder.
QString absolutePath(const QString& name)
{
    return QDir::isRelativePath(name) ? QDir::current().filePath(name) : name;
}

} // namespace

TDRNote::TDRNote(const std::optional<Image>& image, const std::optional<QString>& filename, TDRThoughtGroupViewInterface& canvas)
    : TDRNote(canvas)
{
    if (!image) {
        logger.error(QStringLiteral("Tried to create image note with no image"));
        return;
    }
    if (!filename || filename->isEmpty()) {
        logger.error(QStringLiteral("Tried to create image note with no filename"));
        return;
    }
    setImage(image);
    // A picture that could not be decoded has no size; it keeps the default width.
    const double pictureWidth = image->size().width();
    if (pictureWidth > 0)
        setWidth(pictureWidth);

    const QString path = absolutePath(*filename);
    if (pathExtension(path).toLower() == QLatin1String("pdf")) {
        storeRare(&RareFields::imageFileName, std::optional(*filename));
        return;
    }
    const ImageFileTypeForFile type = imageFileTypeForFile(filename);
    QString storedName = deletingPathExtension(path);
    if (type.updatedExtension)
        storedName += QLatin1Char('.') + *type.updatedExtension;
    m_d->imageFileType = type.fileType.value_or(BridgedImageFileType::png);
    storeRare(&RareFields::imageFileName, std::optional(removingPrefix(storedName, slash)));
}

TDRNote::ImageFileTypeForFile TDRNote::imageFileTypeForFile(const std::optional<QString>& file)
{
    struct Entry {
        QLatin1StringView extension;
        BridgedImageFileType fileType;
        QLatin1StringView updatedExtension;
    };
    static constexpr Entry table[] = {
        {QLatin1StringView("tif"), BridgedImageFileType::tiff, QLatin1StringView("tif")},
        {QLatin1StringView("tiff"), BridgedImageFileType::tiff, QLatin1StringView("tif")},
        {QLatin1StringView("bmp"), BridgedImageFileType::bmp, QLatin1StringView("bmp")},
        {QLatin1StringView("gif"), BridgedImageFileType::gif, QLatin1StringView("gif")},
        {QLatin1StringView("jpg"), BridgedImageFileType::jpeg, QLatin1StringView("jpg")},
        {QLatin1StringView("jpeg"), BridgedImageFileType::jpeg, QLatin1StringView("jpg")},
        {QLatin1StringView("png"), BridgedImageFileType::png, QLatin1StringView("png")},
    };
    const QString extension = pathExtension(file.value_or(QString())).toLower();
    for (const Entry& entry : table) {
        if (extension == entry.extension)
            return {entry.fileType, QString(entry.updatedExtension)};
    }
    return {};
}

std::optional<QString> TDRNote::safeImageFileName() const
{
    if (!imageFileName())
        return std::nullopt;
    QStringView name = *imageFileName();
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.sliced(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The wide set of invalid characters goes too (backslashes among them), and an empty, "." or
    // ".." name becomes "Untitled".
    return removingInvalidFilenameCharacters(name.toString(), FilenameCompatibilityOption::extensive);
}

} // namespace tdr
