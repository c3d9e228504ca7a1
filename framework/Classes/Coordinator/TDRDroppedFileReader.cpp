/*
 * Reads dropped or pasted files one after another against one clock, one picture budget and one
 * allowance of text bytes. The reader object holds all three, so a single object has to serve the
 * whole drop or paste. A file takes the picture or the text path by the kind its earlier check
 * gave it; both paths test the clock first, then the size on disk, and only then read the file. A
 * refusal leaves a localised reason, and the message builder groups the refused files by that
 * reason.
 */
#include "Classes/Coordinator/TDRDroppedFileReader.h"

#include "Platform/DataSizeText.h"
#include "Extensions/FileReading.h"
#include "Extensions/TextImport.h"
#include "Platform/TDRLocalize.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace tdr {

namespace {

QString localized(const char* english)
{
    return TDRLocalize::string(QString::fromLatin1(english));
}

// The path is not set here or anywhere in the reader; the caller has to fill it in, since the
// alert names files by it.
void refuse(UnreadFile& unread, const QString& reason, bool byLimit)
{
    unread.reason = reason;
    unread.byLimit = byLimit;
}

// What a text document takes on disk: a package's text file, else the file.
qint64 sizeOnDisk(const QFileInfo& info)
{
    // A folder's own size says nothing about the text in it. Without a text file inside, the size
    // is 0, which passes the limit for one file and leaves the outcome to the reading.
    if (info.isDir())
        return QFileInfo(QDir(info.filePath()).filePath(QStringLiteral("TXT.rtf"))).size();
    return info.size();
}

// A file's name as an alert shows it: no control or direction characters, which could break the
// text or turn it around, and not so long that it hides the rest.
QString shownName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // A path that ends in a slash has no last component, so the whole path is shown.
    if (name.isEmpty())
        name = path;
    for (QChar& character : name) {
        if (character.category() == QChar::Other_Control || character.category() == QChar::Other_Format)
            character = QChar::ReplacementCharacter;
    }
    constexpr qsizetype longest = 60;
    // A name of 80 characters keeps its first 29 and last 29 around the ellipsis, 59 in all.
    if (name.size() > longest)
        name = name.left(longest / 2 - 1) + QChar(0x2026) + name.right(longest / 2 - 1);
    return QChar(0x201C) + name + QChar(0x201D);
}

// Up to three names, then how many more.
QString namesOf(const std::vector<QString>& paths)
{
    const auto name = [&](size_t index) { return shownName(paths[index]); };
    // The list must not be empty, as the default case would then index past its end. Five paths
    // give three names and "2 more".
    switch (paths.size()) {
    case 1:
        return name(0);
    case 2:
        return localized("%1 and %2").arg(name(0), name(1));
    case 3:
        return localized("%1, %2 and %3").arg(name(0), name(1), name(2));
    default:
        return localized("%1, %2, %3 and %4 more")
            .arg(name(0), name(1), name(2), QLocale().toString(qint64(paths.size() - 3)));
    }
}

} // namespace

TDRDroppedFileReader::TDRDroppedFileReader(int readingMilliseconds)
    : m_readingMilliseconds(readingMilliseconds), m_deadline(readingMilliseconds), m_textBytesLeft(maximumDroppedTextBytes)
{
}

TDRDroppedFileReader::Contents TDRDroppedFileReader::read(const IncomingFile& file, UnreadFile& unread)
{
    if (!file.readable()) {
        refuse(unread, file.reason, false);
        return {};
    }
    if (file.kind == IncomingFile::Kind::picture)
        return {.picture = picture(file.readPath, unread)};
    return {.text = text(file.readPath, unread)};
}

bool TDRDroppedFileReader::isOutOfTime(UnreadFile& unread) const
{
    // Asking also writes the refusal, so callers that get true return without setting a reason of
    // their own.
    if (!m_deadline.hasExpired())
        return false;
    refuse(unread,
           localized("one drop or paste may spend at most %1 seconds reading files")
               .arg(QLocale().toString(m_readingMilliseconds / 1000.0)),
           true);
    return true;
}

std::optional<Image> TDRDroppedFileReader::picture(const QString& path, UnreadFile& unread)
{
    if (isOutOfTime(unread))
        return std::nullopt;
    PictureBudget& budget = m_pictures.budget();
    const QString overBudget =
        localized("one drop or paste may bring at most %1 of pictures").arg(dataSizeText(budget.limitBytes()));
    // Known from its size: not opened.
    if (const QFileInfo info(path); info.isFile() && info.size() > budget.remainingBytes()) {
        refuse(unread, overBudget, true);
        return std::nullopt;
    }
    // A failed read gives no picture whatever the cause. If the budget's count of held-back
    // pictures moved during the read, the budget was the cause; if not, the file was.
    const int heldBack = budget.heldBackCount();
    std::optional<Image> image = readPictureFile(path);
    if (!image) {
        if (budget.heldBackCount() != heldBack)
            refuse(unread, overBudget, true);
        else
            refuse(unread, localized("it could not be read as a picture"), false);
    }
    return image;
}

std::optional<AttributedString> TDRDroppedFileReader::text(const QString& path, UnreadFile& unread)
{
    if (isOutOfTime(unread))
        return std::nullopt;
    const qint64 size = sizeOnDisk(QFileInfo(path));
    // Tested before the shared allowance, so a file too large by itself is told so even when
    // little of the allowance is left.
    if (size > maximumImportedTextFileBytes) {
        refuse(unread, localized("it is larger than %1").arg(dataSizeText(maximumImportedTextFileBytes)), true);
        return std::nullopt;
    }
    const QString overTotal =
        localized("one drop or paste may bring at most %1 of text").arg(dataSizeText(maximumDroppedTextBytes));
    if (size > m_textBytesLeft) {
        refuse(unread, overTotal, true);
        return std::nullopt;
    }
    std::optional<AttributedString> text = attributedStringWithFile(path, m_deadline);
    if (!text) {
        // A reader stopped by the clock could have read the file with more time.
        if (!isOutOfTime(unread))
            refuse(unread, localized("its text could not be read"), false);
        return std::nullopt;
    }
    if (text->string().isEmpty()) {
        refuse(unread, localized("it holds no text"), false);
        return std::nullopt;
    }
    // Charges the larger of the bytes on disk and the text's length: a 1,000-byte file that yields
    // 5,000 characters costs 5,000. This can take the allowance below zero, after which every
    // further text file is refused, even one of size 0. Files that gave no text cost nothing here.
    m_textBytesLeft -= std::max(size, qint64(text->string().size()));
    return text;
}

QString unreadFilesMessage(const std::vector<UnreadFile>& files)
{
    // The reasons in the order they first came.
    std::vector<std::pair<QString, std::vector<QString>>> byReason;
    for (const UnreadFile& file : files) {
        // A linear search over a vector rather than a map keeps the order of first appearance:
        // reasons X, Y, X give the line for X with two files, then the line for Y.
        auto group = std::find_if(byReason.begin(), byReason.end(),
                                  [&](const auto& entry) { return entry.first == file.reason; });
        if (group == byReason.end())
            group = byReason.insert(byReason.end(), {file.reason, {}});
        group->second.push_back(file.path);
    }
    QStringList lines;
    for (const auto& [reason, paths] : byReason)
        lines << localized("%1: %2.").arg(namesOf(paths), reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace tdr
