// The spelling's learned words with 100,000 of them in the user's word list: a checker reading
// the list as a new process does (at its first question), and learning one more word (the list
// read, extended and written back).
#include "BenchMain.h"

#include "Platform/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tdr;

namespace {

constexpr int wordCount = 100000;

// Letters only, every one different: "baaa", "caaa", …
QString word(int number)
{
    QString text;
    do {
        text += QChar(u'a' + number % 26);
        number /= 26;
    } while (number > 0);
    return text + QStringLiteral("learnt");
}

bool writeWordList()
{
    const QString path = SpellChecker::learnedWordsFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray bytes;
    for (int n = 0; n < wordCount; ++n)
        bytes += word(n).toUtf8() + '\n';
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_LoadHundredThousandLearnedWords(benchmark::State& state)
{
    if (!writeWordList()) {
        state.SkipWithError("the word list could not be written");
        return;
    }
    for (auto _ : state) {
        SpellChecker checker;
        if (!checker.hasLearnedWord(word(wordCount - 1)))
            state.SkipWithError("the last word was not learned");
    }
}
BENCHMARK(BM_LoadHundredThousandLearnedWords)->Unit(benchmark::kMillisecond);

void BM_LearnOneMoreWord(benchmark::State& state)
{
    int next = wordCount;
    for (auto _ : state) {
        state.PauseTiming();
        if (!writeWordList()) {
            state.SkipWithError("the word list could not be written");
            break;
        }
        SpellChecker checker;
        checker.hasLearnedWord(word(0));
        state.ResumeTiming();
        checker.learnWord(word(next++));
    }
}
BENCHMARK(BM_LearnOneMoreWord)->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
