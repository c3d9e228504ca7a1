/*
 * Builds small zip archives in memory, opens them with ZipArchiveReader::open and reads entries by
 * name under a byte limit. Failures show up at two points: open returns null when the data is no
 * archive, while a damaged or oversized entry is refused only when read is called for it. In both
 * cases the error text is compared too. The last two tests set the size an entry declares against
 * the size it inflates to.
 */
#include "Extensions/Import/ZipArchiveReader.h"
#include "Extensions/Import/ZipTestArchive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tdr;
using tdrtest::zipArchive;
using tdrtest::zipBomb;

namespace {

std::unique_ptr<ZipArchiveReader> opened(const QByteArray& data)
{
    QString error;
    std::unique_ptr<ZipArchiveReader> archive = ZipArchiveReader::open(data, error);
    // Records a failure but still returns the null pointer, so callers assert on the result before
    // using it.
    EXPECT_TRUE(archive) << error.toStdString();
    return archive;
}

// The largest resident size this process has had, in bytes.
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is a peak for the whole process and never falls, so
    // earlier tests in the same run count too.
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

TEST(ZipArchiveReader, ReadsStoredAndDeflatedEntriesByExactName)
{
    const QByteArray text = QByteArray("hello, archive ").repeated(100);
    const auto archive = opened(zipArchive({{QStringLiteral("stored.txt"), text, false},
                                            {QStringLiteral("dir/deflated.txt"), text, true}}));
    ASSERT_TRUE(archive);
    QString error;
    // The limit is the entry's exact size, 15 * 100 = 1500 bytes, which must still be enough.
    EXPECT_EQ(archive->read(QStringLiteral("stored.txt"), text.size(), error), text);
    EXPECT_EQ(archive->read(QStringLiteral("dir/deflated.txt"), text.size(), error), text);
    EXPECT_TRUE(archive->contains(QStringLiteral("dir/deflated.txt")));
    EXPECT_FALSE(archive->contains(QStringLiteral("DIR/deflated.txt")));
    EXPECT_FALSE(archive->read(QStringLiteral("missing.txt"), 100, error).has_value());
    EXPECT_EQ(error, QStringLiteral("The archive has no entry \"missing.txt\""));
}

TEST(ZipArchiveReader, RefusesWhatIsNotAnArchive)
{
    // The second sample begins like a real zip entry, so the opening bytes alone must not be
    // enough.
    for (const QByteArray& data : {QByteArray(), QByteArray("PK\x03\x04 truncated"), QByteArray("plain text")}) {
        QString error;
        EXPECT_FALSE(ZipArchiveReader::open(data, error)) << data.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("The data is not a readable zip archive: "))) << error.toStdString();
    }
}

TEST(ZipArchiveReader, RefusesDamagedEntries)
{
    QByteArray archive = zipArchive({{QStringLiteral("a.txt"), QByteArray("some text to check"), false}});
    // The local header takes 30 bytes and the name "a.txt" another 5, so index 35 is the first
    // byte of the data, which is stored as it is: "some" becomes "Xome".
    archive[30 + 5] = 'X'; // a byte of the stored data: the checksum no longer matches
    // Opening still works, as the directory is intact; the damage shows only when the entry is
    // read.
    const auto reader = opened(archive);
    ASSERT_TRUE(reader);
    QString error;
    EXPECT_FALSE(reader->read(QStringLiteral("a.txt"), 1000, error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("The entry \"a.txt\" cannot be read: "))) << error.toStdString();
}

TEST(ZipArchiveReader, EntriesLargerThanTheLimitAreRefused)
{
    const QByteArray text(2000, 'x');
    const auto archive = opened(zipArchive({{QStringLiteral("big.txt"), text, true}}));
    ASSERT_TRUE(archive);
    QString error;
    EXPECT_EQ(archive->read(QStringLiteral("big.txt"), 2000, error), text); // at the limit
    EXPECT_FALSE(archive->read(QStringLiteral("big.txt"), 1999, error).has_value());
    EXPECT_EQ(error, QStringLiteral("The entry \"big.txt\" holds more than 1999 bytes"));
}

TEST(ZipArchiveReader, ABombIsRefusedWhileInflatingWithSmallMemory)
{
    // The headers declare 1 KB; the data inflates to 4 GB. Reading stops just past the limit.
    constexpr qint64 limit = 8 * 1024 * 1024;
    // 4,294,967,295, the largest unsigned 32-bit number. The LL keeps the product from overflowing
    // int.
    constexpr qint64 inflated = 4LL * 1024 * 1024 * 1024 - 1;
    const QByteArray bomb = zipBomb(QStringLiteral("bomb.xml"), inflated, 1024);
    const auto archive = opened(bomb);
    ASSERT_TRUE(archive);
    QString error;
    EXPECT_FALSE(archive->read(QStringLiteral("bomb.xml"), limit, error).has_value());
    EXPECT_EQ(error, QStringLiteral("The entry \"bomb.xml\" holds more than 8388608 bytes"));
    // 512 MiB leaves ample room for the test process itself, yet is an eighth of what the entry
    // would inflate to.
    EXPECT_LT(peakResidentBytes(), 512LL * 1024 * 1024);
}

TEST(ZipArchiveReader, ADeclaredSizeOverTheLimitIsRefusedBeforeInflating)
{
    // Declared and real size agree here, unlike in the test above, so the header alone is reason
    // enough to refuse at a limit one byte lower.
    const auto archive = opened(zipBomb(QStringLiteral("bomb.xml"), 1'000'000, 1'000'000));
    ASSERT_TRUE(archive);
    QString error;
    EXPECT_FALSE(archive->read(QStringLiteral("bomb.xml"), 999'999, error).has_value());
    EXPECT_EQ(error, QStringLiteral("The entry \"bomb.xml\" holds more than 999999 bytes"));
}
