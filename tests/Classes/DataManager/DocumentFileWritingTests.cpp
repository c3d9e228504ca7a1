// Putting a saved document on disk: the new file whole, or the old one untouched.
#include "Classes/DataManager/DocumentFileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tdr;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files may grow to `limit` bytes while it lives; past it, writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

TEST(DocumentFileWriting, WritesANewFileAndReplacesAnOldOneWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.tand"));
    QString error;
    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<first version, rather long/>"), &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("<first version, rather long/>"));

    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<second/>"), &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("<second/>"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"Board.tand"}); // no temporary file left
}

TEST(DocumentFileWriting, AFailedSaveLeavesTheOldFileAndReportsWhy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Board.tand"));
    put(path, QByteArray("<old/>"));

    QString error;
    bool written = true;
    {
        // The disk fills up half way through the new document.
        const FileSizeLimit limit(4096);
        written = writeDocumentFile(path, QByteArray(64 * 1024, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentsOf(path), QByteArray("<old/>"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"Board.tand"});
}

TEST(DocumentFileWriting, APlaceThatCannotHoldTheFileIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Board.tand")));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a folder in the way", folder.filePath(QStringLiteral("Board.tand"))},
        {"no such folder", folder.filePath(QStringLiteral("missing/Board.tand"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(writeDocumentFile(c.path, QByteArray("<new/>"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(writeDocumentFile(c.path, QByteArray("<new/>"))); // no place for the reason is fine
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Board.tand"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

TEST(DocumentFileWriting, ALinkStaysALinkToTheNewDocument)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Real.tand"));
    const QString link = folder.filePath(QStringLiteral("Link.tand"));
    put(target, QByteArray("<old/>"));
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(writeDocumentFile(link, QByteArray("<new/>")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentsOf(target), QByteArray("<new/>"));
}

TEST(DocumentFileWriting, TheFilesPermissionsAreKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Private.tand"));
    put(path, QByteArray("<old/>"));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));

    ASSERT_TRUE(writeDocumentFile(path, QByteArray("<new/>")));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              ownerOnly);
}
