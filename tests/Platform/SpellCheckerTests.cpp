#include "Platform/SpellChecker.h"

#include "Platform/NotificationCenter.h"
#include "Platform/RegularFileWriting.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tdr;

namespace {

QByteArray learnedWordsFile()
{
    QFile file(SpellChecker::learnedWordsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts without learned words and leaves none behind.
class SpellCheckerTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(SpellChecker::learnedWordsFilePath()); }
    void TearDown() override { QFile::remove(SpellChecker::learnedWordsFilePath()); }
};

TEST_F(SpellCheckerTest, UsesTheUSEnglishDictionaryUnderTheCLocale)
{
    SpellChecker checker;
    ASSERT_TRUE(checker.hasDictionary());
    EXPECT_EQ(checker.language(), QStringLiteral("en_US"));
}

TEST_F(SpellCheckerTest, FindsMisspeltWordsInARangeOfTheText)
{
    SpellChecker checker;
    const QString text = QStringLiteral("The quikc brown fox jumpd over 3rd-rate dogs, doesn't it? 'wrold'");
    EXPECT_EQ(checker.misspelledWordRanges(text, NSRange{0, text.size()}),
              (QList<NSRange>{{4, 5}, {20, 5}, {59, 5}}));
    EXPECT_EQ(checker.checkSpelling(text, NSRange{0, text.size()}), (NSRange{4, 5}));
    // Only the range is read: words outside it, and the piece of a word cut by it, are its own.
    EXPECT_EQ(checker.checkSpelling(text, NSRange{10, 10}), notFoundRange());
    EXPECT_EQ(checker.checkSpelling(text, NSRange{10, 15}), (NSRange{20, 5}));
    EXPECT_EQ(checker.checkSpelling(text, NSRange{4, 3}), (NSRange{4, 3}));
    // A range past the text is clamped.
    EXPECT_EQ(checker.checkSpelling(text, NSRange{58, 1000}), (NSRange{59, 5}));
    EXPECT_EQ(checker.checkSpelling(text, NSRange{5000, 3}), notFoundRange());
    EXPECT_EQ(checker.checkSpelling(QString(), NSRange{0, 0}), notFoundRange());
}

TEST_F(SpellCheckerTest, KnowsWordsWhateverTheirCapitalsAndTypographicApostrophes)
{
    SpellChecker checker;
    for (const char* word : {"house", "House", "HOUSE", "doesn\u2019t"})
        EXPECT_TRUE(checker.isKnownWord(QString::fromUtf8(word))) << word;
    // The dictionary spells without diacritics.
    for (const char* word : {"hosue", "Hosue", "naïve"})
        EXPECT_FALSE(checker.isKnownWord(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(checker.guesses(QStringLiteral("naïve")).contains(QStringLiteral("naive")));
    // Past Hunspell's limit a word is not checked at all.
    EXPECT_TRUE(checker.isKnownWord(QString(101, QLatin1Char('q'))));
    EXPECT_TRUE(checker.guesses(QString(101, QLatin1Char('q'))).isEmpty());
}

TEST_F(SpellCheckerTest, GuessesComeFromTheDictionary)
{
    SpellChecker checker;
    const QStringList guesses = checker.guesses(QStringLiteral("teh"));
    ASSERT_FALSE(guesses.isEmpty());
    EXPECT_TRUE(guesses.contains(QStringLiteral("the"))) << guesses.join(',').toStdString();
    EXPECT_TRUE(checker.guesses(QStringLiteral("xqzvbnmkj")).isEmpty());
    EXPECT_TRUE(checker.guesses(QString()).isEmpty());
}

TEST_F(SpellCheckerTest, IgnoredWordsBelongToOneSpellingDocument)
{
    SpellChecker checker;
    const qint64 first = SpellChecker::uniqueSpellDocumentTag();
    const qint64 second = SpellChecker::uniqueSpellDocumentTag();
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0);

    checker.ignoreWord(QStringLiteral("flibbertix"), first);
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("flibbertix"), first));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("flibbertix"), second));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("flibbertix")));
    EXPECT_EQ(checker.ignoredWords(first), QStringList{QStringLiteral("flibbertix")});
    // Nothing is written down for an ignored word.
    EXPECT_FALSE(QFileInfo::exists(SpellChecker::learnedWordsFilePath()));

    checker.closeSpellDocument(first);
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("flibbertix"), first));
}

TEST_F(SpellCheckerTest, LearnedWordsAreKeptInTheUsersListAndKnownToEveryLaterChecker)
{
    SpellChecker checker;
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Tandrelish")));
    checker.learnWord(QStringLiteral("Tandrelish"));
    checker.learnWord(QStringLiteral("Tandrelish"));
    checker.learnWord(QStringLiteral("zorbl wuz"));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Tandrelish")));
    EXPECT_TRUE(checker.hasLearnedWord(QStringLiteral("Tandrelish")));
    EXPECT_TRUE(checker.hasLearnedWord(QStringLiteral("zorbl wuz")));
    EXPECT_FALSE(checker.hasLearnedWord(QStringLiteral("zorbl")));
    EXPECT_EQ(learnedWordsFile(), QByteArray("Tandrelish\nzorbl wuz\n"));
    EXPECT_TRUE(SpellChecker::learnedWordsFilePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));

    SpellChecker later;
    EXPECT_TRUE(later.hasLearnedWord(QStringLiteral("Tandrelish")));
    EXPECT_TRUE(later.isKnownWord(QStringLiteral("Tandrelish")));
}

TEST_F(SpellCheckerTest, UnlearningForgetsTheWordAndNoOther)
{
    SpellChecker checker;
    checker.learnWord(QStringLiteral("Tandrelish"));
    checker.learnWord(QStringLiteral("Quorbish"));
    ASSERT_TRUE(checker.isKnownWord(QStringLiteral("Quorbish")));

    checker.unlearnWord(QStringLiteral("Quorbish"));
    EXPECT_FALSE(checker.hasLearnedWord(QStringLiteral("Quorbish")));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Quorbish")));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Tandrelish")));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("house")));
    EXPECT_EQ(learnedWordsFile(), QByteArray("Tandrelish\n"));

    // Unlearning a dictionary word that was never learned leaves it known.
    checker.unlearnWord(QStringLiteral("house"));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("house")));
    EXPECT_FALSE(SpellChecker().isKnownWord(QStringLiteral("Quorbish")));
}

TEST_F(SpellCheckerTest, LearningKeepsWordsOtherProcessesLearned)
{
    SpellChecker checker;
    ASSERT_TRUE(checker.hasDictionary());
    // Another process adds a word after this checker read the list.
    SpellChecker other;
    other.learnWord(QStringLiteral("Blorptastic"));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Blorptastic")));

    checker.learnWord(QStringLiteral("Tandrelish"));
    EXPECT_EQ(learnedWordsFile(), QByteArray("Blorptastic\nTandrelish\n"));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Blorptastic")));
}

TEST_F(SpellCheckerTest, AWordHoldingALineBreakIsNotLearned)
{
    SpellChecker checker;
    for (const QString& word : {QStringLiteral("two\nlines"), QStringLiteral("two\rlines"),
                                QStringLiteral("two\u2029paragraphs"), QString()})
        checker.learnWord(word);
    EXPECT_FALSE(QFileInfo::exists(SpellChecker::learnedWordsFilePath()));
}

// A list that is there but cannot be read (past its bound, a FIFO) is not waited on, and learning
// a word does not replace it with a list of that word alone.
TEST_F(SpellCheckerTest, AWordListThatCannotBeReadIsNeitherWaitedOnNorWrittenOver)
{
    const QString path = SpellChecker::learnedWordsFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Tandrelish\n");
    }
    // Sparse: the size on record, no bytes written.
    const qint64 tooLarge = SpellChecker::maximumLearnedWordsFileBytes + 1;
    ASSERT_TRUE(QFile::resize(path, tooLarge));
    SpellChecker checker;
    const QString log = tdrtest::captureStdout([&] {
        EXPECT_FALSE(checker.hasLearnedWord(QStringLiteral("Tandrelish")));
        checker.learnWord(QStringLiteral("Quorbish"));
        EXPECT_TRUE(checker.hasLearnedWord(QStringLiteral("Quorbish")));
        EXPECT_EQ(QFileInfo(path).size(), tooLarge);
        checker.unlearnWord(QStringLiteral("Quorbish"));
        EXPECT_FALSE(checker.hasLearnedWord(QStringLiteral("Quorbish")));
        EXPECT_EQ(QFileInfo(path).size(), tooLarge);
    });
    EXPECT_TRUE(log.contains(QStringLiteral("The learned words could not be read: %1: it is larger than 16 MB").arg(path)))
        << log.toStdString();

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const std::optional<QByteArray> outcome = tdrtest::runInChildProcess([&] {
        ::alarm(10);
        SpellChecker reader;
        bool learned = false;
        tdrtest::captureStdout([&] {
            reader.learnWord(QStringLiteral("Quorbish"));
            learned = reader.hasLearnedWord(QStringLiteral("Quorbish"));
        });
        return QByteArray(learned ? "learned" : "not learned");
    });
    EXPECT_EQ(outcome, QByteArray("learned")); // none when it waited
    EXPECT_FALSE(QFileInfo(path).isFile());
}

// The list is written by the program's checked writer: a FIFO another program puts in its place
// while the new list is written is left there, the word kept by this process alone.
TEST_F(SpellCheckerTest, TheListIsNeverWrittenOverAFIFOPutInItsPlace)
{
    const QString path = SpellChecker::learnedWordsFilePath();
    SpellChecker checker;
    checker.learnWord(QStringLiteral("Tandrelish"));
    ASSERT_EQ(learnedWordsFile(), QByteArray("Tandrelish\n"));
    setBeforeReplacingForTesting([](const QString& written) {
        QFile::remove(written);
        tdrtest::makeFIFO(written);
    });
    tdrtest::captureStdout([&] { checker.learnWord(QStringLiteral("Quorbish")); });
    setBeforeReplacingForTesting({});
    EXPECT_TRUE(checker.hasLearnedWord(QStringLiteral("Quorbish")));
    EXPECT_EQ(tdrtest::nodeAt(path).kind, unsigned(S_IFIFO));
    QFile::remove(path);
}

// Loads held back on the helper thread until released; the hook goes with it.
class HeldLoads {
public:
    HeldLoads()
    {
        SpellChecker::setBeforeLoadingForTesting([semaphore = m_semaphore] { semaphore->acquire(); });
    }
    ~HeldLoads()
    {
        SpellChecker::setBeforeLoadingForTesting(nullptr);
        m_semaphore->release(100); // none left waiting
    }
    void releaseOne() { m_semaphore->release(); }

private:
    std::shared_ptr<QSemaphore> m_semaphore = std::make_shared<QSemaphore>();
};

// Runs the event loop until the checker announces a dictionary handed over; false after ten
// seconds without.
bool handedOver(SpellChecker& checker)
{
    bool announced = false;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        SpellChecker::dictionaryDidLoadNotification, &checker, [&](const Notification&) { announced = true; });
    QElapsedTimer waited;
    waited.start();
    while (!announced && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return announced;
}

TEST_F(SpellCheckerTest, WhileTheHelperThreadLoadsEveryWordIsKnownAndNothingWaits)
{
    SpellChecker checker;
    HeldLoads held;
    checker.startLoading();
    // Held on the helper thread: a question that waited would never return.
    EXPECT_FALSE(checker.isReady());
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("quikc")));
    EXPECT_TRUE(checker.misspelledWordRanges(QStringLiteral("the quikc fox"), NSRange{0, 13}).isEmpty());
    EXPECT_TRUE(checker.guesses(QStringLiteral("teh")).isEmpty());

    held.releaseOne();
    ASSERT_TRUE(handedOver(checker));
    EXPECT_TRUE(checker.isReady());
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("quikc")));
    EXPECT_EQ(checker.language(), QStringLiteral("en_US"));
}

// Words learned and unlearned while the dictionary loads are as they should be once it is there.
TEST_F(SpellCheckerTest, WordsLearnedOrUnlearnedWhileItLoadsAreKnownAsTheyAreNow)
{
    SpellChecker checker;
    checker.learnWord(QStringLiteral("Quorbish"));
    HeldLoads held;
    checker.startLoading();
    checker.learnWord(QStringLiteral("Tandrelish"));
    checker.unlearnWord(QStringLiteral("Quorbish"));
    held.releaseOne();
    // The first load read "Quorbish" in: it is begun again without it.
    held.releaseOne();
    ASSERT_TRUE(handedOver(checker));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Tandrelish")));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Quorbish")));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("house")));
}

// A dictionary in use is loaded again without an unlearned word; it answers meanwhile, without
// that word.
TEST_F(SpellCheckerTest, UnlearningLoadsTheDictionaryAgainWithoutWaitingForIt)
{
    SpellChecker checker;
    checker.learnWord(QStringLiteral("Quorbish"));
    checker.learnWord(QStringLiteral("Tandrelish"));
    ASSERT_TRUE(checker.isKnownWord(QStringLiteral("Quorbish")));
    HeldLoads held;
    checker.unlearnWord(QStringLiteral("Quorbish"));
    EXPECT_TRUE(checker.isReady());
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Quorbish")));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Tandrelish")));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("quikc")));
    held.releaseOne();
    ASSERT_TRUE(handedOver(checker));
    EXPECT_FALSE(checker.isKnownWord(QStringLiteral("Quorbish")));
    EXPECT_TRUE(checker.isKnownWord(QStringLiteral("Tandrelish")));
}

TEST_F(SpellCheckerTest, ThereIsNoGrammarService)
{
    SpellChecker checker;
    const QString text = QStringLiteral("Me and him goes there yesterday.");
    EXPECT_EQ(checker.checkGrammar(text, NSRange{0, text.size()}), notFoundRange());
}

} // namespace
