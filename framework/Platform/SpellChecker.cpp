/*
 * Finds misspelt words with a Hunspell dictionary chosen by the system's locale, together with
 * words the user learned (kept in a file) or ignored (kept per document tag). The dictionary is
 * loaded on a helper thread by startLoading, or on the caller's thread at the first check when no
 * load was begun. The helper hands its result over in a Load; takeFinishedLoad then brings the new
 * engine up to date with words learned or unlearned meanwhile and installs it. The checks reach it
 * through engine(), so a finished load is used even before the helper's posted call arrives.
 */
#include "Platform/SpellChecker.h"

#include "Platform/NotificationCenter.h"
#include "Platform/RegularFileReading.h"
#include "Platform/RegularFileWriting.h"
#include "Platform/SimpleLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell/hunspell.hxx>

#include <atomic>
#include <mutex>
#include <optional>

namespace tdr {

namespace {

// In UTF-16 units: a word of 100 is checked, one of 101 counts as known and gets no guesses.
constexpr qsizetype maximumCheckedWordLength = 100;

struct DictionaryFiles {
    QString name;
    QString affixPath;
    QString wordsPath;
};

QStringList dictionaryFolders()
{
    QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("hunspell"), QStandardPaths::LocateDirectory);
    const QString systemFolder = QStringLiteral("/usr/share/hunspell");
    if (!folders.contains(systemFolder))
        folders.append(systemFolder);
    return folders;
}

// Every dictionary found, the earlier folders first, each name once.
QList<DictionaryFiles> installedDictionaries()
{
    QList<DictionaryFiles> found;
    QSet<QString> names;
    for (const QString& folder : dictionaryFolders()) {
        const QDir dir(folder);
        const QStringList affixes = dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& affix : affixes) {
            const QString name = QFileInfo(affix).completeBaseName();
            const QString words = dir.filePath(name + QStringLiteral(".dic"));
            // The name is recorded only once its word list proves readable, so a folder with the
            // .aff alone does not hide a complete pair in a later folder.
            if (names.contains(name) || !QFileInfo(words).isReadable())
                continue;
            names.insert(name);
            found.append({name, dir.filePath(affix), words});
        }
    }
    return found;
}

// Tries the exact locale, then the same language, then en_US, then whatever comes first. With the
// locale de_AT and only en_US and de_DE installed, the prefix "de_" picks de_DE.
std::optional<DictionaryFiles> chooseDictionary()
{
    const QList<DictionaryFiles> dictionaries = installedDictionaries();
    if (dictionaries.isEmpty())
        return std::nullopt;
    const QString wanted = QLocale::system().name();
    const QString language = wanted.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    for (const DictionaryFiles& dictionary : dictionaries)
        if (dictionary.name == wanted)
            return dictionary;
    for (const DictionaryFiles& dictionary : dictionaries)
        if (dictionary.name.startsWith(language))
            return dictionary;
    for (const DictionaryFiles& dictionary : dictionaries)
        if (dictionary.name == QLatin1String("en_US"))
            return dictionary;
    return dictionaries.first();
}

bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

// The checkable words of text[start, end): word segments with a letter and no digit, less their
// leading and trailing apostrophes.
QList<NSRange> wordRanges(const QString& text, qsizetype start, qsizetype end)
{
    QList<NSRange> words;
    if (end <= start)
        return words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.constData() + start, end - start);
    qsizetype segmentStart = 0;
    for (qsizetype boundary = finder.toNextBoundary(); boundary != -1; boundary = finder.toNextBoundary()) {
        // Boundaries count from the start of the range, not of the text: with start 10, a segment
        // from 4 to 9 is text[14, 19).
        qsizetype first = start + segmentStart;
        qsizetype last = start + boundary;
        segmentStart = boundary;
        while (first < last && isApostrophe(text.at(first)))
            ++first;
        while (last > first && isApostrophe(text.at(last - 1)))
            --last;
        bool hasLetter = false;
        bool hasDigit = false;
        for (qsizetype i = first; i < last; ++i) {
            const QChar c = text.at(i);
            // A character outside the basic plane is two surrogates here, and neither half is a
            // letter by itself; counting them keeps words in such scripts from being dropped.
            hasLetter = hasLetter || c.isLetter() || c.isSurrogate();
            hasDigit = hasDigit || c.isDigit();
        }
        if (hasLetter && !hasDigit)
            words.append(NSRange{first, last - first});
    }
    return words;
}

// Cuts a range down to the text so that the indexing after it stays in bounds: in a text of 10,
// {8, 5} becomes {8, 2} and {20, 3} becomes {10, 0}.
NSRange clampedRange(const QString& text, NSRange range)
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, text.size() - start);
    return NSRange{start, length};
}

// Incremented before use, so the first tag is 1 and 0 stays free to mean no document.
std::atomic<qint64> lastDocumentTag{0};

// Hunspell counts its instances in a global without a lock (the case table they share): they are
// made and destroyed one at a time, whatever the thread.
std::mutex hunspellLifetimeMutex;

std::mutex loadingHookMutex;
std::function<void()> loadingHook;

} // namespace

struct SpellChecker::Engine {
    QString name;
    std::unique_ptr<Hunspell> hunspell;
    QStringEncoder encoder;
    QStringDecoder decoder;

    // The slow part of loading, on any thread: the dictionary read, the learned words added.
    static std::unique_ptr<Engine> make(const QString& name, const QByteArray& affixPath, const QByteArray& wordsPath,
                                        const QStringList& learnedWords)
    {
        auto engine = std::make_unique<Engine>();
        engine->name = name;
        {
            const std::lock_guard lock(hunspellLifetimeMutex);
            engine->hunspell = std::make_unique<Hunspell>(affixPath.constData(), wordsPath.constData());
        }
        const QByteArray encoding = QByteArray::fromStdString(engine->hunspell->get_dict_encoding());
        engine->encoder = QStringEncoder(encoding.constData());
        engine->decoder = QStringDecoder(encoding.constData());
        // Qt may not know the encoding the dictionary names; both converters then fall back to
        // UTF-8 together, so that words and guesses go through the same encoding.
        if (!engine->encoder.isValid() || !engine->decoder.isValid()) {
            engine->encoder = QStringEncoder(QStringEncoder::Utf8);
            engine->decoder = QStringDecoder(QStringDecoder::Utf8);
        }
        for (const QString& word : learnedWords)
            engine->add(word);
        return engine;
    }

    ~Engine()
    {
        // The reset is done in the body because members are destroyed after it, when the lock has
        // already been let go.
        const std::lock_guard lock(hunspellLifetimeMutex);
        hunspell.reset();
    }

    void add(const QString& word)
    {
        if (const std::optional<std::string> bytes = encoded(word))
            hunspell->add(*bytes);
    }

    std::optional<std::string> encoded(const QString& word)
    {
        const QByteArray bytes = encoder.encode(word);
        // The error is read after the conversion above has run, and cleared because it would
        // otherwise stay set and make the next words fail too.
        if (encoder.hasError()) {
            encoder.resetState();
            return std::nullopt; // not in the dictionary's character set
        }
        return bytes.toStdString();
    }

    QString decoded(const std::string& bytes)
    {
        const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        decoder.resetState();
        return text;
    }
};

// One background load, shared by the checker and its helper thread. The fields before the mutex
// are filled in before the thread starts, so the helper reads them without locking.
struct SpellChecker::Load {
    QString name;
    QByteArray affixPath;
    QByteArray wordsPath;
    QStringList learnedWords; // as they were when the load began
    std::function<void()> hook;

    std::mutex mutex; // guards what follows, written by the helper thread
    bool finished = false;
    std::unique_ptr<Engine> engine;
};

SpellChecker& SpellChecker::shared()
{
    static SpellChecker checker;
    return checker;
}

// The context belongs to the thread that constructs the checker, so that is where the calls posted
// by the helper are run.
SpellChecker::SpellChecker() : m_handOverContext(std::make_unique<QObject>()) {}

SpellChecker::~SpellChecker()
{
    // The helper thread posts to the hand-over context: it ends before the context goes.
    if (m_loader.joinable())
        m_loader.join();
}

void SpellChecker::setBeforeLoadingForTesting(std::function<void()> hook)
{
    const std::lock_guard lock(loadingHookMutex);
    loadingHook = std::move(hook);
}

void SpellChecker::startLoading()
{
    takeFinishedLoad();
    if (!m_triedLoading)
        beginLoad();
}

void SpellChecker::beginLoad()
{
    // Set before the search, so that finding no dictionary is remembered too and engine() does not
    // look again at every word.
    m_triedLoading = true;
    loadLearnedWords();
    const std::optional<DictionaryFiles> files = chooseDictionary();
    if (!files)
        return;
    auto load = std::make_shared<Load>();
    load->name = files->name;
    load->affixPath = QFile::encodeName(files->affixPath);
    load->wordsPath = QFile::encodeName(files->wordsPath);
    load->learnedWords = m_learnedWords;
    {
        const std::lock_guard lock(loadingHookMutex);
        load->hook = loadingHook;
    }
    if (m_loader.joinable())
        m_loader.join(); // a load that was taken: it has ended
    m_load = load;
    // The lambda holds its own reference to the Load, which therefore outlives the reset of
    // m_load; the bare context pointer and this stay valid because the destructor joins the
    // thread.
    m_loader = std::thread([this, load, context = m_handOverContext.get()] {
        if (load->hook)
            load->hook();
        // The dictionary is read outside the lock, so a caller polling takeFinishedLoad waits at
        // most for the short hand-over below.
        std::unique_ptr<Engine> engine = Engine::make(load->name, load->affixPath, load->wordsPath, load->learnedWords);
        {
            const std::lock_guard lock(load->mutex);
            load->engine = std::move(engine);
            load->finished = true;
        }
        const auto handOver = [this] { handOverLoad(); };
        QMetaObject::invokeMethod(context, handOver, Qt::QueuedConnection);
    });
}

// Installs the engine of a load that has finished, without waiting for one that has not. True only
// when a new engine was put in place: false with no load, with one still running, and when the
// result was dropped and a new load begun.
bool SpellChecker::takeFinishedLoad()
{
    if (!m_load)
        return false;
    std::unique_ptr<Engine> engine;
    {
        const std::lock_guard lock(m_load->mutex);
        if (!m_load->finished)
            return false;
        engine = std::move(m_load->engine);
    }
    const QStringList loadedWords = std::move(m_load->learnedWords);
    // Cleared before the checks below, as beginLoad stores its new Load in the same member.
    m_load.reset();
    if (m_loader.joinable())
        m_loader.join();
    for (const QString& word : loadedWords) {
        if (!m_learnedWordSet.contains(word)) {
            // Unlearned while it loaded: Hunspell cannot forget a word it was given.
            engine.reset();
            beginLoad();
            return false;
        }
    }
    // Words learned while the load ran are missing from the engine: if it began with "foo" and the
    // list is now "foo" and "bar", only "bar" is added.
    const QSet<QString> loaded(loadedWords.cbegin(), loadedWords.cend());
    for (const QString& word : std::as_const(m_learnedWords))
        if (!loaded.contains(word))
            engine->add(word);
    // The previous engine served until here. The new one was made without the unlearned words, so
    // they no longer need to be rejected by hand.
    m_engine = std::move(engine);
    m_unlearnedSinceLoad.clear();
    return true;
}

void SpellChecker::handOverLoad()
{
    takeFinishedLoad();
    // Tests m_load and not the result above: another call may have taken the load already, and the
    // notification is still due. If a new load was begun instead, that one posts when it ends.
    if (!m_load)
        NotificationCenter::defaultCenter().post(dictionaryDidLoadNotification, this);
}

void SpellChecker::waitForLoad()
{
    // A loop, because taking a load can begin another when a word was unlearned meanwhile. After
    // the join the load is finished, so each pass either clears m_load or replaces it.
    while (m_load) {
        if (m_loader.joinable())
            m_loader.join();
        takeFinishedLoad();
    }
}

bool SpellChecker::isReady()
{
    takeFinishedLoad();
    // Ready also means that the search ended without a dictionary. During a reload the earlier
    // engine is still in place, so this stays true.
    return m_engine || (m_triedLoading && !m_load);
}

// Null while the first background load runs, which lets checks go on without blocking. Only when
// no load was ever tried does it read the dictionary here, on the calling thread.
SpellChecker::Engine* SpellChecker::engine()
{
    takeFinishedLoad();
    if (m_engine || m_triedLoading)
        return m_engine.get();
    m_triedLoading = true;
    loadLearnedWords();
    if (const std::optional<DictionaryFiles> files = chooseDictionary())
        m_engine = Engine::make(files->name, QFile::encodeName(files->affixPath), QFile::encodeName(files->wordsPath),
                                m_learnedWords);
    return m_engine.get();
}

bool SpellChecker::hasDictionary()
{
    // Without the wait, a first load still running would look the same as having no dictionary.
    waitForLoad();
    return engine() != nullptr;
}

QString SpellChecker::language()
{
    waitForLoad();
    const Engine* loaded = engine();
    return loaded ? loaded->name : QString();
}

qint64 SpellChecker::uniqueSpellDocumentTag() { return ++lastDocumentTag; }

void SpellChecker::closeSpellDocument(qint64 tag) { m_ignoredWords.remove(tag); }

// Whatever cannot be judged counts as known, so it is never marked: a word that is too long, any
// word without a dictionary, and one the dictionary's character set cannot express.
bool SpellChecker::isKnownWord(const QString& word, qint64 documentTag)
{
    if (word.size() > maximumCheckedWordLength)
        return true;
    if (documentTag != 0) {
        const auto ignored = m_ignoredWords.constFind(documentTag);
        if (ignored != m_ignoredWords.cend() && ignored->contains(word))
            return true;
    }
    Engine* loaded = engine();
    if (!loaded)
        return true;
    // Asked before Hunspell, which still holds the unlearned word until the reload is installed.
    if (m_unlearnedSinceLoad.contains(word))
        return false;
    const std::optional<std::string> bytes = loaded->encoded(word);
    return !bytes || loaded->hunspell->spell(*bytes);
}

QList<NSRange> SpellChecker::misspelledWordRanges(const QString& text, NSRange range, qint64 documentTag)
{
    // Word boundaries are searched inside the clamped range only, so a range that begins in the
    // middle of a word has the rest of it checked as a word. The ranges returned count from the
    // start of the whole text.
    const NSRange checked = clampedRange(text, range);
    QList<NSRange> misspelt;
    for (const NSRange& word : wordRanges(text, checked.location, checked.max()))
        if (!isKnownWord(text.mid(word.location, word.length), documentTag))
            misspelt.append(word);
    return misspelt;
}

NSRange SpellChecker::checkSpelling(const QString& text, NSRange range, qint64 documentTag)
{
    const NSRange checked = clampedRange(text, range);
    // Returns at the first misspelt word, so later words are not looked up.
    for (const NSRange& word : wordRanges(text, checked.location, checked.max()))
        if (!isKnownWord(text.mid(word.location, word.length), documentTag))
            return word;
    return notFoundRange();
}

NSRange SpellChecker::checkGrammar(const QString&, NSRange, qint64) const { return notFoundRange(); }

QStringList SpellChecker::guesses(const QString& word)
{
    QStringList guesses;
    Engine* loaded = engine();
    if (!loaded || word.isEmpty() || word.size() > maximumCheckedWordLength)
        return guesses;
    const std::optional<std::string> bytes = loaded->encoded(word);
    if (!bytes)
        return guesses;
    for (const std::string& guess : loaded->hunspell->suggest(*bytes))
        guesses.append(loaded->decoded(guess));
    return guesses;
}

void SpellChecker::ignoreWord(const QString& word, qint64 documentTag)
{
    if (documentTag != 0 && !word.isEmpty())
        m_ignoredWords[documentTag].insert(word);
}

QStringList SpellChecker::ignoredWords(qint64 documentTag) const
{
    // A set has no fixed order; sorting gives the same list each time. An unknown tag gives an
    // empty one.
    QStringList words = m_ignoredWords.value(documentTag).values();
    words.sort();
    return words;
}

QString SpellChecker::learnedWordsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("LearnedWords.txt"));
}

// An empty list means there is no file yet, and no value means a file is there but could not be
// read. Callers write the file only in the first case or after a successful read.
std::optional<QStringList> SpellChecker::readLearnedWordsFile()
{
    const QString path = learnedWordsFilePath();
    const QFileInfo info(path);
    // For a link whose target is gone, exists() is false; the second test sends it on to the
    // reading instead of taking it for a missing file.
    if (!info.exists() && !info.isSymLink())
        return QStringList();
    QString reason;
    const std::optional<QByteArray> bytes = readRegularFile(path, reason, maximumLearnedWordsFileBytes);
    if (!bytes) {
        logger.error(QStringLiteral("The learned words could not be read: %1: %2").arg(path, reason));
        return std::nullopt;
    }
    QStringList words;
    QSet<QString> seen;
    for (const QString& line : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
        QString word = line;
        if (word.endsWith(QLatin1Char('\r')))
            word.chop(1);
        // Keeps the first of any duplicates, in file order, and drops the empty piece that follows
        // the last newline.
        if (!word.isEmpty() && !seen.contains(word)) {
            seen.insert(word);
            words.append(word);
        }
    }
    return words;
}

void SpellChecker::loadLearnedWords()
{
    if (m_learnedWordsLoaded)
        return;
    // After a failed read the list starts empty and is not read again here; learnWord and
    // unlearnWord read the file themselves.
    setLearnedWords(readLearnedWordsFile().value_or(QStringList()));
    m_learnedWordsLoaded = true;
}

void SpellChecker::setLearnedWords(QStringList words)
{
    // Built before the move on the next line, which would leave nothing to copy. The list keeps
    // the order for the file, the set answers lookups.
    m_learnedWordSet = QSet<QString>(words.cbegin(), words.cend());
    m_learnedWords = std::move(words);
}

bool SpellChecker::writeLearnedWords(const QStringList& words) const
{
    const QString path = learnedWordsFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray bytes;
    for (const QString& word : words)
        bytes += word.toUtf8() + '\n';
    return writeDocumentFile(path, bytes);
}

void SpellChecker::learnWord(const QString& word)
{
    // The file holds one word per line, so a word with a line break would come back as two.
    if (word.isEmpty() || word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r'))
        || word.contains(QChar::ParagraphSeparator) || word.contains(QChar::LineSeparator))
        return;
    loadLearnedWords();
    // A list that is there but cannot be read is never written over: the word is this process's.
    const std::optional<QStringList> onDisk = readLearnedWordsFile();
    // Starts from the file, so words other processes learned are kept: with "a" in memory, "a" and
    // "b" on disk and "c" learned, all three are written and remembered.
    QStringList words = onDisk.value_or(m_learnedWords);
    if (!words.contains(word)) {
        words.append(word);
        if (onDisk)
            writeLearnedWords(words);
    }
    // The dictionary also takes words other processes learned since it was loaded (a load under
    // way takes them when it is handed over).
    if (m_engine)
        for (const QString& learned : std::as_const(words))
            if (!m_learnedWordSet.contains(learned))
                m_engine->add(learned);
    m_unlearnedSinceLoad.remove(word);
    // Replaced last, because the loop above compares with the earlier set to find the words the
    // engine has not been given.
    setLearnedWords(std::move(words));
}

void SpellChecker::unlearnWord(const QString& word)
{
    loadLearnedWords();
    const std::optional<QStringList> onDisk = readLearnedWordsFile();
    QStringList words = onDisk.value_or(m_learnedWords);
    if (words.removeAll(word) > 0 && onDisk)
        writeLearnedWords(words);
    // Read before the set is replaced. Without an engine there is nothing to reload, and a first
    // load still running is compared with the new list when it is taken.
    const bool wasLearned = m_learnedWordSet.contains(word);
    setLearnedWords(std::move(words));
    // Hunspell's own removal marks a word forbidden, which would also reject a dictionary word:
    // the dictionary is loaded again with the words left (a load under way that holds the word is
    // begun again when it ends), and the one in use knows the word no more meanwhile.
    if (wasLearned && m_engine) {
        m_unlearnedSinceLoad.insert(word);
        if (!m_load)
            beginLoad();
    }
}

bool SpellChecker::hasLearnedWord(const QString& word)
{
    loadLearnedWords();
    return m_learnedWordSet.contains(word);
}

} // namespace tdr
