#pragma once
// The spelling service that text views share: words checked against a Hunspell dictionary, the
// dictionary's guesses, words ignored for one spelling document (a text view's session), and the
// user's learned words, kept in a word list in the AppData folder so every later process knows
// them too.
//
// The dictionary is the one for the system locale's name ("de_DE", then any "de_…"), else
// "en_US", else the first one found, looked up in the "hunspell" folders of the data locations
// (and /usr/share/hunspell). Reading it takes up to a second or more, so the program starts it on
// a helper thread at launch (startLoading) and no question waits for it: until it is handed over,
// the checker answers as it does without a dictionary (every word known, no guesses), and then
// posts dictionaryDidLoadNotification, for text checked meanwhile to be checked again. A question
// asked before any load began loads it there and then (a checker of its own, in a test or tool).
// Unlearning a word loads the dictionary again the same way; meanwhile the word is unknown.
//
// Words are the text's word segments (Unicode word boundaries, so "don't" is one word) that hold a
// letter and no digit, less leading and trailing apostrophes. Words over 100 UTF-16 units are not
// checked (Hunspell's limit, and guessing them is slow). There is no grammar service: grammar
// checks find nothing.
//
// Main thread only; the helper thread works on its own load alone, handed over on the main thread.
#include "Platform/NSRange.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QObject;

namespace tdr {

class SpellChecker {
public:
    // The process-wide checker.
    static SpellChecker& shared();

    // A checker of its own (tests: a fresh one reads the learned words as a new process would).
    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Posted (sender: the checker) on the main thread when a dictionary loaded on the helper
    // thread has been handed over.
    static inline const QString dictionaryDidLoadNotification = QStringLiteral("TDRSpellCheckerDictionaryDidLoad");

    // Starts loading the dictionary on a helper thread, unless it is loaded or being loaded, or
    // there is none. Returns at once.
    void startLoading();
    // Whether questions are answered from the dictionary now (or there is none to load), without
    // waiting: false before any load and while the first one runs.
    bool isReady();
    // Runs on the helper thread before each load reads the dictionary (tests hold a load back
    // with it); none by default.
    static void setBeforeLoadingForTesting(std::function<void()> hook);

    // Whether there is a dictionary: waits for a load under way, or loads it when none began.
    bool hasDictionary();
    // The loaded dictionary's name ("en_US"), waiting as hasDictionary does; empty without one.
    QString language();

    // A new spelling document: words ignored under its tag are known to it alone. Tag 0 is no
    // document. Tags are unique in the process.
    static qint64 uniqueSpellDocumentTag();
    // Forgets the document's ignored words.
    void closeSpellDocument(qint64 tag);

    // The first misspelt word inside `range` of `text` (clamped to the text), or notFoundRange().
    NSRange checkSpelling(const QString& text, NSRange range, qint64 documentTag = 0);
    // Every misspelt word inside `range` of `text`, in order.
    QList<NSRange> misspelledWordRanges(const QString& text, NSRange range, qint64 documentTag = 0);
    // Whether one word is known: in the dictionary, learned, or ignored in the document.
    bool isKnownWord(const QString& word, qint64 documentTag = 0);

    // Grammar has no service here: always notFoundRange().
    NSRange checkGrammar(const QString& text, NSRange range, qint64 documentTag = 0) const;

    // The dictionary's guesses for the word, best first; empty without any.
    QStringList guesses(const QString& word);

    void ignoreWord(const QString& word, qint64 documentTag);
    QStringList ignoredWords(qint64 documentTag) const;

    // The user's word list. Learning or unlearning reads the file again, changes it and writes it
    // back at once (atomically), so other processes' words are kept. A word holding a line break
    // is not learned: the list keeps one word a line. A list that is there but cannot be read (not
    // a regular file, over maximumLearnedWordsFileBytes) is logged and never written over: words
    // learned meanwhile are known to this process only.
    void learnWord(const QString& word);
    void unlearnWord(const QString& word);
    bool hasLearnedWord(const QString& word);

    // "LearnedWords.txt" in the writable AppData folder: UTF-8, one word a line.
    static QString learnedWordsFilePath();
    // A larger word list is not read: 100,000 learned words take about 1.2 MB.
    static constexpr qint64 maximumLearnedWordsFileBytes = qint64(16) << 20;

private:
    struct Engine;
    struct Load;

    // The dictionary to answer from: a finished load taken first; none while the first load runs
    // or without a dictionary; loaded here when no load began.
    Engine* engine();
    // A load from the dictionary files and the learned words as they are now, on the helper thread.
    void beginLoad();
    // Takes the helper thread's engine when it has finished; false while it runs or without one
    // under way. A load that still holds a word unlearned meanwhile is begun again instead.
    bool takeFinishedLoad();
    // The helper thread's hand-over, on the main thread.
    void handOverLoad();
    void waitForLoad();
    void loadLearnedWords();
    bool writeLearnedWords(const QStringList& words) const;
    // The words in the file (an empty list without one); none when it is there but cannot be read.
    static std::optional<QStringList> readLearnedWordsFile();

    std::unique_ptr<Engine> m_engine;
    bool m_triedLoading = false; // a load was made or begun
    std::shared_ptr<Load> m_load; // the load under way on m_loader
    std::thread m_loader;
    std::unique_ptr<QObject> m_handOverContext; // lives on the main thread while m_loader may post to it
    QSet<QString> m_unlearnedSinceLoad; // words m_engine still knows, being loaded again without them
    bool m_learnedWordsLoaded = false;
    QStringList m_learnedWords; // in the file's order
    QSet<QString> m_learnedWordSet; // the same words, to look up
    void setLearnedWords(QStringList words);
    QHash<qint64, QSet<QString>> m_ignoredWords;
};

} // namespace tdr
