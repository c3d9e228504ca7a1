// Attributed text into the note's plain text, paragraph settings and formatting runs, and the
// questions asked of the first run.
#include "Classes/Models/TDRNote.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"

#include <cmath>
#include <limits>

namespace tdr {

namespace {

// Head indent in points to indent levels: whole steps of the note's indent, truncated, and kept
// on the board like every other indent from outside text (a pasted indent of 1e300 included).
qint64 indentLevelForHeadIndent(double headIndent)
{
    if (!(headIndent > 0))
        return 0;
    const double levels = std::trunc(headIndent / double(TDRNote::defaultIndent));
    if (!(levels < double(TDRNote::maximumIndentLevel)))
        return TDRNote::maximumIndentLevel;
    return qint64(levels);
}

std::optional<QUrl> linkOf(const TextAttributes& attributes)
{
    if (!attributes.link)
        return std::nullopt;
    if (const QUrl* url = std::get_if<QUrl>(&*attributes.link))
        return *url;
    return fromString<QUrl>(std::get<QString>(*attributes.link));
}

// The run describing one stretch of uniform attributes, none when nothing in it is a run's business.
std::optional<TDRNote::AttributeRun> runFor(const TextAttributes& attributes, NSRange range)
{
    TDRNote::AttributeRun run;
    if (attributes.underlineStyle.value_or(0) != 0)
        run.styles.push_back(TDRNote::Style::underline);
    if (attributes.strikethroughStyle.value_or(0) != 0)
        run.styles.push_back(TDRNote::Style::strikethrough);
    run.link = linkOf(attributes);
    if (attributes.font) {
        const unsigned traits = NSFontManager::traits(*attributes.font);
        if (traits & NSFontManager::boldFontMask)
            run.styles.push_back(TDRNote::Style::bold);
        if (traits & NSFontManager::italicFontMask)
            run.styles.push_back(TDRNote::Style::italic);
    }
    if (run.styles.empty() && !run.link)
        return std::nullopt;
    run.range = range;
    return run;
}

// The runs of `text` from `offset` on, with ranges counted from `offset`: one per longest stretch
// of equal attributes that is styled or linked, in text order.
std::vector<TDRNote::AttributeRun> runsOf(const AttributedString& text, qsizetype offset)
{
    std::vector<TDRNote::AttributeRun> runs;
    const qsizetype length = text.length();
    NSRange scan{offset, length - offset};
    while (scan.length > 0) {
        NSRange stretch;
        const TextAttributes attributes = text.attributes(scan.location, &stretch, scan);
        if (std::optional<TDRNote::AttributeRun> run = runFor(attributes, {stretch.location - offset, stretch.length}))
            runs.push_back(std::move(*run));
        scan = NSRange{stretch.max(), length - stretch.max()};
    }
    return runs;
}

qsizetype leadingTabCount(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == QLatin1Char('\t'))
        ++count;
    return count;
}

// Whether the first run starts the text and carries the style.
bool isStyled(const TDRNote& note, TDRNote::Style style)
{
    if (!note.string() || note.string()->isEmpty() || !note.attributesInfo() || note.attributesInfo()->empty())
        return false;
    const TDRNote::AttributeRun& first = note.attributesInfo()->front();
    return first.range && first.range->location == 0 && first.contains(style);
}

} // namespace

void TDRNote::setStringAndAttributesInfo(const AttributedString& text)
{
    if (image())
        return;
    QString string = text.string();
    // One character for another: no matcher set up for every note of a replace all.
    string.replace(Agnostic::formFeedCharacterString.front(), u'\n');
    // Form feeds keep every position; the leading tabs shift the rest, so the runs are read from
    // behind them and counted from where the stored text starts.
    const qsizetype tabs = leadingTabCount(string);
    string.remove(0, tabs);
    setString(string);

    if (!text.isEmpty()) {
        if (const std::optional<ParagraphStyle> style = text.attributes(0).paragraphStyle) {
            setAlignment(style->alignment);
            setIndentLevel(indentLevelForHeadIndent(style->headIndent));
        }
    }

    std::vector<AttributeRun> runs = runsOf(text, tabs);
    if (runs.empty())
        setAttributesInfo(std::nullopt);
    else
        setAttributesInfo(std::move(runs));
    clearTextCache();
}

void TDRNote::setStringAndAttributesInfo(const std::optional<AttributedString>& fromAttributedString)
{
    if (fromAttributedString)
        setStringAndAttributesInfo(*fromAttributedString);
}

QFont TDRNote::firstFont(const std::optional<QFont>& forDefaultFont) const
{
    const QFont base = forDefaultFont ? *forDefaultFont : NSFont::defaultFont(0);
    if (!d().string || d().string->isEmpty() || !d().attributesInfo || d().attributesInfo->empty())
        return base;
    const AttributeRun& first = d().attributesInfo->front();
    if (!first.range || first.range->location != 0)
        return base;
    unsigned traits = 0;
    if (first.contains(Style::bold))
        traits |= NSFontManager::boldFontMask;
    if (first.contains(Style::italic))
        traits |= NSFontManager::italicFontMask;
    return traits ? NSFontManager::convertFont(base, traits) : base;
}

bool TDRNote::isUnderlined() const { return isStyled(*this, Style::underline); }
bool TDRNote::isStruckthrough() const { return isStyled(*this, Style::strikethrough); }
bool TDRNote::isBold() const { return isStyled(*this, Style::bold); }
bool TDRNote::isItalic() const { return isStyled(*this, Style::italic); }

} // namespace tdr
