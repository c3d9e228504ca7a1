#include "Extensions/FindMatching.h"

#include "Extensions/GraphemeClusters.h"
#include "Extensions/SimpleLogger.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>
#include <vector>

namespace tdr {

namespace {

constexpr char16_t singleOpenQuote = 0x2018;
constexpr char16_t singleCloseQuote = 0x2019;
constexpr char16_t doubleQuote = 0x0022;
constexpr char16_t doubleOpenQuote = 0x201C;
constexpr char16_t doubleCloseQuote = 0x201D;
constexpr char16_t apostrophe = 0x0027;

bool isSmartPunctuation(QChar character)
{
    const char16_t unit = character.unicode();
    return unit == singleOpenQuote || unit == singleCloseQuote || unit == doubleOpenQuote || unit == doubleCloseQuote;
}

bool hasSmartPunctuation(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isSmartPunctuation);
}

// Every curly quotation mark replaced by its straight form, one code unit for one, so every
// position keeps its meaning.
QString withLoosePunctuation(const QString& text)
{
    if (!hasSmartPunctuation(text))
        return text;
    QString result = text;
    for (QChar& character : result) {
        const char16_t unit = character.unicode();
        if (unit == singleOpenQuote || unit == singleCloseQuote)
            character = QChar(apostrophe);
        else if (unit == doubleOpenQuote || unit == doubleCloseQuote)
            character = QChar(doubleQuote);
    }
    return result;
}

// A text searched, or searched for, with what the searches need to know about it worked out once
// per text, not once per search: a search for a whole word may try many candidates.
class SearchedText {
public:
    explicit SearchedText(const QString& text) : m_text(text) {}

    const QString& text() const { return m_text; }

    const QString& looseText()
    {
        if (!m_looseText)
            m_looseText = withLoosePunctuation(m_text);
        return *m_looseText;
    }

    // Whether the range lies inside the text and begins and ends between user-perceived characters.
    bool isCharacterRange(NSRange range)
    {
        return isValidRange(range, m_text.size()) && isCharacterBoundary(range.location)
            && isCharacterBoundary(range.max());
    }

    bool isWordBoundary(qsizetype position)
    {
        if (!m_words)
            m_words = std::make_unique<QTextBoundaryFinder>(QTextBoundaryFinder::Word, m_text);
        m_words->setPosition(position);
        return m_words->isAtBoundary();
    }

private:
    // The ends of the text always are; between two ASCII characters every place is but the one
    // inside a carriage return and line feed. Anywhere else the text's clusters are worked out once.
    bool isCharacterBoundary(qsizetype position)
    {
        if (position == 0 || position == m_text.size())
            return true;
        const char16_t before = m_text[position - 1].unicode();
        const char16_t after = m_text[position].unicode();
        if (before < 0x80 && after < 0x80)
            return before != u'\r' || after != u'\n';
        if (!m_characterBoundaries)
            m_characterBoundaries = graphemeBoundaries(m_text);
        return std::binary_search(m_characterBoundaries->cbegin(), m_characterBoundaries->cend(), position);
    }

    const QString& m_text;
    std::optional<QString> m_looseText;
    std::optional<QList<qsizetype>> m_characterBoundaries;
    std::unique_ptr<QTextBoundaryFinder> m_words;
};

NSRange search(SearchedText& text, SearchedText& target, StringCompareOptions options, NSRange range,
               bool loosePunctuation)
{
    if (!loosePunctuation)
        return rangeOfString(text.text(), target.text(), options, range);
    if (!text.isCharacterRange(range))
        return notFoundRange();
    // The loose forms are the texts themselves unless they hold curly marks.
    return rangeOfString(text.looseText(), target.looseText(), options, range);
}

bool sitsInWordsAsAsked(SearchedText& text, NSRange candidate, MatchingStrategy findType)
{
    switch (findType) {
    case MatchingStrategy::contains: return true;
    case MatchingStrategy::startsWith: return text.isWordBoundary(candidate.location);
    case MatchingStrategy::endsWith: return text.isWordBoundary(candidate.max());
    case MatchingStrategy::wholeWord:
        return text.isWordBoundary(candidate.location) && text.isWordBoundary(candidate.max());
    }
    return false;
}

} // namespace

bool shouldUseLoosePunctuationForFind(const QString& searchText)
{
    return !hasSmartPunctuation(searchText);
}

NSRange rangeOfString(const QString& text, const QString& target, StringCompareOptions options, NSRange range,
                      bool loosePunctuation)
{
    SearchedText searched(text);
    SearchedText searchTarget(target);
    return search(searched, searchTarget, options, range, loosePunctuation);
}

void forEachOccurrenceBackwards(const QString& text, const QString& target, StringCompareOptions options,
                                bool loosePunctuation, const std::function<void(NSRange)>& visit)
{
    // The whole text is a character range, and each later search ends where an occurrence starts,
    // a place the search itself took for a character's start (between a carriage return and a line
    // feed, say): no range needs checking.
    const QString haystack = loosePunctuation ? withLoosePunctuation(text) : text;
    const QString needle = loosePunctuation ? withLoosePunctuation(target) : target;
    options |= StringCompareOption::backwards;
    for (NSRange occurrence = rangeOfString(haystack, needle, options, NSRange{0, haystack.size()});
         occurrence.length > 0 && !occurrence.isNotFound();
         occurrence = rangeOfString(haystack, needle, options, NSRange{0, occurrence.location}))
        visit(occurrence);
}

NSRange rangeOfString(const QString& text, const std::optional<QString>& target, StringCompareOptions options,
                      MatchingStrategy findType, NSRange range)
{
    if (!target)
        return notFoundRange();
    const bool loosePunctuation = shouldUseLoosePunctuationForFind(*target);
    SearchedText searched(text);
    SearchedText searchTarget(*target);
    NSRange candidate = search(searched, searchTarget, options, range, loosePunctuation);
    if (candidate.length == 0 || findType == MatchingStrategy::contains)
        return candidate;
    logger.warning(QStringLiteral("Not fully implemented on iOS"));

    const bool backwards = options.testFlag(StringCompareOption::backwards);
    NSRange remaining = range;
    while (!sitsInWordsAsAsked(searched, candidate, findType)) {
        // Search on in the part not yet searched: before the candidate, or after it.
        if (backwards)
            remaining.length = candidate.location - remaining.location;
        else
            remaining = NSRange{candidate.max(), remaining.max() - candidate.max()};
        if (remaining.length == 0)
            return notFoundRange();
        candidate = search(searched, searchTarget, options, remaining, loosePunctuation);
        if (candidate.length == 0)
            return notFoundRange();
    }
    return candidate;
}

NSRange wordRange(const QString& text, NSRange range)
{
    if (!isValidRange(range, text.size()))
        return range;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(range.location);
    const qsizetype start = words.isAtBoundary() ? range.location : std::max<qsizetype>(0, words.toPreviousBoundary());
    words.setPosition(range.max());
    const qsizetype end = words.isAtBoundary() ? range.max() : words.toNextBoundary();
    const qsizetype clippedEnd = end < 0 ? text.size() : end;
    return NSRange{start, clippedEnd - start};
}

bool occurrenceFitsWordRange(NSRange occurrence, NSRange wordRange, MatchingStrategy findType)
{
    switch (findType) {
    case MatchingStrategy::contains: return true;
    case MatchingStrategy::startsWith: return occurrence.location == wordRange.location;
    case MatchingStrategy::wholeWord: return occurrence == wordRange;
    case MatchingStrategy::endsWith: return occurrence.max() == wordRange.max();
    }
    return false;
}

} // namespace tdr
