#include "Extensions/TextEstimate.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/TextAttributes.h"

#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Measured on the board generator's texts in DejaVu Sans, the pinned note font: a line is its
// ascent plus descent (0.928 + 0.236 em), and running text of lower-case words and spaces
// advances about 0.51 em a character (heights then come within 1% over the board, 3% a note).
constexpr double lineHeightPerEm = 1.164;
constexpr double advancePerEm = 0.51;
// A wrapped line ends where a word did not fit: about half a word of room goes unused.
constexpr double unusedCharactersPerWrappedLine = 3.0;

double defaultFontSize()
{
    static const double size = fontSize(attributedStringDefaultFont());
    return size;
}

double sizeOf(const TextAttributes& attributes)
{
    return attributes.font ? std::clamp(fontSize(*attributes.font), 1.0, largestFontSize) : defaultFontSize();
}

// The font size of each run of the text, by where the run ends. A note has a few runs: they are
// kept in place, since a thumbnail asks this of every note of a large board.
struct SizeRun {
    qsizetype end = 0;
    double size = 0;
};
using SizeRuns = QVarLengthArray<SizeRun, 16>;

SizeRuns sizeRuns(const AttributedString& text)
{
    SizeRuns runs;
    text.enumerateAttributes(text.wholeRange(), [&runs](const TextAttributes& value, NSRange range, bool&) {
        runs.push_back(SizeRun{range.location + range.length, sizeOf(value)});
    });
    return runs;
}

double largestOf(const SizeRuns& runs)
{
    double largest = 0;
    for (const SizeRun& run : runs)
        largest = std::max(largest, run.size);
    return largest > 0 ? largest : defaultFontSize();
}

bool belowAPixel(double largestSize, double pixelsPerPoint, LineHeightPolicy policy)
{
    return estimatedLineHeight(largestSize, policy) * pixelsPerPoint < 1.0;
}

bool isParagraphEnd(QChar character)
{
    return character == u'\n' || character == u'\r' || character == QChar::ParagraphSeparator;
}

// Where the paragraph starting at `start` ends: the first terminator from there, or `length`. A
// thumbnail scans every note's text twice, so eight characters are looked at a time where the
// processor compares them together.
qsizetype paragraphEnd(const QChar* characters, qsizetype start, qsizetype length)
{
    qsizetype end = start;
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16(short(u'\n'));
    const __m128i carriageReturn = _mm_set1_epi16(short(u'\r'));
    const __m128i paragraphSeparator = _mm_set1_epi16(short(QChar::ParagraphSeparator));
    for (; end + 8 <= length; end += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters + end));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, lineFeed), _mm_cmpeq_epi16(units, carriageReturn)),
                                          _mm_cmpeq_epi16(units, paragraphSeparator));
        if (_mm_movemask_epi8(ends) != 0)
            break;
    }
#endif
    while (end < length && !isParagraphEnd(characters[end]))
        ++end;
    return end;
}

} // namespace

double largestFontSizeIn(const AttributedString& text)
{
    return largestOf(sizeRuns(text));
}

double estimatedLineHeight(double fontSize, LineHeightPolicy policy)
{
    const double height = fontSize * lineHeightPerEm;
    return policy == LineHeightPolicy::wholePoints ? std::ceil(height) : height;
}

bool isBelowAPixel(const AttributedString& text, double pixelsPerPoint, LineHeightPolicy policy)
{
    return belowAPixel(largestFontSizeIn(text), pixelsPerPoint, policy);
}

namespace {

// One paragraph of the text: its characters, how far they advance (each at its own size), and
// the largest font size among them (or its terminator's, for an empty one).
struct EstimatedParagraph {
    qsizetype characters = 0;
    double width = 0;
    double size = 0;
};

// Calls `paragraph` for each paragraph of the text; the empty one after a final terminator too.
template <typename Visit>
void forEachParagraph(const AttributedString& text, const SizeRuns& runs, const Visit& paragraph)
{
    const QChar* characters = text.string().constData();
    const qsizetype length = text.length();
    auto run = runs.begin();
    for (qsizetype start = 0;;) {
        const qsizetype end = paragraphEnd(characters, start, length);
        double size = 0;
        double width = 0;
        while (run != runs.end() && run->end <= start)
            ++run;
        qsizetype from = start;
        for (auto in = run; in != runs.end(); ++in) {
            size = std::max(size, in->size);
            const qsizetype to = std::min(in->end, end);
            width += double(std::max<qsizetype>(to - from, 0)) * in->size * advancePerEm;
            from = std::max(from, to);
            if (in->end > end)
                break;
        }
        if (size <= 0)
            size = defaultFontSize();
        if (from < end)
            width += double(end - from) * size * advancePerEm;
        if (!paragraph(EstimatedParagraph{end - start, width, size}) || end >= length)
            return;
        start = end + (characters[end] == u'\r' && end + 1 < length && characters[end + 1] == u'\n' ? 2 : 1);
    }
}

double heightOf(const AttributedString& text, const SizeRuns& runs, double width, LineHeightPolicy policy)
{
    const double room = std::isnan(width) ? 0.0 : std::max(width, 0.0);
    double height = 0;
    forEachParagraph(text, runs, [&](const EstimatedParagraph& paragraph) {
        // Characters of mixed sizes: one line as high as the largest, the others as high as the
        // average advance's size.
        const double advance = paragraph.characters > 0 ? paragraph.width / double(paragraph.characters)
                                                        : paragraph.size * advancePerEm;
        const double averageSize = std::min(advance / advancePerEm, paragraph.size);
        const double run = paragraph.width;
        // Lines that end where a word did not fit, then the line that holds the rest.
        const double wrappedWidth = std::max(room - unusedCharactersPerWrappedLine * advance, advance);
        const double wrapped = run > room ? std::ceil((run - room) / wrappedWidth) : 0.0;
        height += wrapped * estimatedLineHeight(averageSize, policy) + estimatedLineHeight(paragraph.size, policy);
        // The text system lays nothing out below its container.
        return height < unlimitedTextHeight;
    });
    return std::min(height, unlimitedTextHeight);
}

double areaOf(const AttributedString& text, const SizeRuns& runs, LineHeightPolicy policy)
{
    double area = 0;
    forEachParagraph(text, runs, [&](const EstimatedParagraph& paragraph) {
        area += paragraph.width * estimatedLineHeight(paragraph.size, policy);
        return true;
    });
    return area;
}

} // namespace

double estimatedTextHeight(const AttributedString& text, double width, LineHeightPolicy policy)
{
    return heightOf(text, sizeRuns(text), width, policy);
}

double estimatedTextWidth(const AttributedString& text)
{
    double widest = 0;
    forEachParagraph(text, sizeRuns(text), [&widest](const EstimatedParagraph& paragraph) {
        widest = std::max(widest, paragraph.width);
        return true;
    });
    return widest;
}

double estimatedTextArea(const AttributedString& text, LineHeightPolicy policy)
{
    return areaOf(text, sizeRuns(text), policy);
}

std::optional<double> estimatedTextHeightBelowAPixel(const AttributedString& text, double width, double pixelsPerPoint,
                                                     LineHeightPolicy policy)
{
    const SizeRuns runs = sizeRuns(text);
    if (!belowAPixel(largestOf(runs), pixelsPerPoint, policy))
        return std::nullopt;
    return heightOf(text, runs, width, policy);
}

std::optional<double> estimatedTextAreaBelowAPixel(const AttributedString& text, double pixelsPerPoint,
                                                   LineHeightPolicy policy)
{
    const SizeRuns runs = sizeRuns(text);
    if (!belowAPixel(largestOf(runs), pixelsPerPoint, policy))
        return std::nullopt;
    return areaOf(text, runs, policy);
}

} // namespace tdr
