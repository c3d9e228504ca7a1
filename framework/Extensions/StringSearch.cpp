#include "Extensions/StringSearch.h"

#include "Extensions/FoldedText.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace tdr {

namespace {

struct Scalar {
    char32_t value;
    qsizetype length; // in UTF-16 code units: 1 or 2
};

// The scalar that starts at `index`; an unpaired surrogate stands for itself.
Scalar scalarAt(QStringView text, qsizetype index)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[index + 1]), 2};
    return {unit.unicode(), 1};
}

// The scalar that ends just before `end`.
Scalar scalarBefore(QStringView text, qsizetype end)
{
    const QChar unit = text[end - 1];
    if (unit.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], unit), 2};
    return {unit.unicode(), 1};
}

Qt::CaseSensitivity caseSensitivity(StringCompareOptions options)
{
    return options.testFlag(StringCompareOption::caseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Plain code-unit search, for literal searches that keep diacritics.
NSRange directSearch(QStringView haystack, QStringView needle, StringCompareOptions options)
{
    const Qt::CaseSensitivity cs = caseSensitivity(options);
    const bool backwards = options.testFlag(StringCompareOption::backwards);
    qsizetype index = -1;
    if (options.testFlag(StringCompareOption::anchored)) {
        if (!backwards && haystack.startsWith(needle, cs))
            index = 0;
        else if (backwards && haystack.endsWith(needle, cs))
            index = haystack.size() - needle.size();
    } else {
        // The start position is explicit: without one, Qt 6.4 looks past the end of a sliced view.
        const qsizetype last = haystack.size() - needle.size();
        if (!backwards)
            index = haystack.indexOf(needle, 0, cs);
        else if (last >= 0)
            index = haystack.lastIndexOf(needle, last, cs);
    }
    return index < 0 ? notFoundRange() : NSRange{index, needle.size()};
}

NSRange foldedSearch(QStringView haystack, QStringView needle, StringCompareOptions options)
{
    const QString target = foldedForm(needle, options);
    const qsizetype n = target.size();
    if (n == 0)
        return notFoundRange();
    FoldedText folded(haystack, options);
    const bool anchored = options.testFlag(StringCompareOption::anchored);
    if (!options.testFlag(StringCompareOption::backwards)) {
        if (anchored) {
            while (folded.text().size() < n && folded.foldMore()) {
            }
            return folded.text().startsWith(target) ? folded.sourceRange(0, n) : notFoundRange();
        }
        // Fold piece by piece and stop at the first match, so repeated searches through a long
        // text (counting, splitting) stay linear.
        qsizetype from = 0;
        do {
            const QString& text = folded.text();
            for (qsizetype at = text.indexOf(target, from); at >= 0; at = text.indexOf(target, from)) {
                const NSRange found = folded.sourceRange(at, n);
                if (!found.isNotFound())
                    return found;
                from = at + 1;
            }
            from = std::max(from, text.size() - n + 1);
        } while (folded.foldMore());
        return notFoundRange();
    }
    folded.foldAll();
    const QString& text = folded.text();
    const qsizetype last = text.size() - n;
    if (last < 0)
        return notFoundRange();
    if (anchored)
        return text.endsWith(target) ? folded.sourceRange(last, n) : notFoundRange();
    for (qsizetype at = text.lastIndexOf(target, last); at >= 0; at = at > 0 ? text.lastIndexOf(target, at - 1) : -1) {
        const NSRange found = folded.sourceRange(at, n);
        if (!found.isNotFound())
            return found;
    }
    return notFoundRange();
}

} // namespace

NSRange rangeOfString(QStringView text, QStringView target, StringCompareOptions options, NSRange searchRange)
{
    if (target.isEmpty() || searchRange.length == 0 || !isValidRange(searchRange, text.size()))
        return notFoundRange();
    const QStringView haystack = text.sliced(searchRange.location, searchRange.length);
    // ASCII has nothing to decompose and no mark to ignore, and each of its characters is a unit of
    // its own (a carriage return and a line feed count as two): the folded search would find what
    // the plain one finds, at the cost of building the folded text.
    const bool plain = (options.testFlag(StringCompareOption::literal)
                        && !options.testFlag(StringCompareOption::diacriticInsensitive))
                    || (QtPrivate::isAscii(target) && QtPrivate::isAscii(haystack));
    const NSRange found = plain ? directSearch(haystack, target, options) : foldedSearch(haystack, target, options);
    if (found.isNotFound())
        return found;
    return NSRange{searchRange.location + found.location, found.length};
}

NSRange rangeOfString(QStringView text, QStringView target, StringCompareOptions options)
{
    return rangeOfString(text, target, options, NSRange{0, text.size()});
}

NSRange rangeOfCharacter(QStringView text, CharacterPredicate inSet, StringCompareOptions options,
                         NSRange searchRange)
{
    if (!isValidRange(searchRange, text.size()))
        return notFoundRange();
    const QStringView haystack = text.sliced(searchRange.location, searchRange.length);
    const bool anchored = options.testFlag(StringCompareOption::anchored);
    if (!options.testFlag(StringCompareOption::backwards)) {
        for (qsizetype i = 0; i < haystack.size();) {
            const Scalar scalar = scalarAt(haystack, i);
            if (inSet(scalar.value))
                return NSRange{searchRange.location + i, scalar.length};
            if (anchored)
                break;
            i += scalar.length;
        }
        return notFoundRange();
    }
    for (qsizetype end = haystack.size(); end > 0;) {
        const Scalar scalar = scalarBefore(haystack, end);
        if (inSet(scalar.value))
            return NSRange{searchRange.location + end - scalar.length, scalar.length};
        if (anchored)
            break;
        end -= scalar.length;
    }
    return notFoundRange();
}

NSRange rangeOfCharacter(QStringView text, CharacterPredicate inSet, StringCompareOptions options)
{
    return rangeOfCharacter(text, inSet, options, NSRange{0, text.size()});
}

} // namespace tdr
