/*
 * Stores attributed text as its plain string plus a list of runs, and rebuilds it by laying each
 * run's attributes over the string again. Encoding goes from the text to ArchivedRun and on to
 * ArchivedParagraphStyle, and decoding takes the same path back. Attributes that are not set are
 * left out of the archive, so on reading an absent key means an unset attribute. Damaged values
 * are therefore reported through failWithError() as well as answered with none, because none alone
 * would pass for something never stored.
 */
#include "Extensions/Archivable.h"

#include "Platform/AttributedString.h"
#include "Platform/TextAttributes.h"

#include <QFont>
#include <limits>

namespace tdr {

namespace {

// These strings are part of the stored format. With a changed key, archives already written would
// lose that attribute on reading, or, for "string" and "runs", fail to read at all.
const QString stringKey = QStringLiteral("string");
const QString runsKey = QStringLiteral("runs");

// The keys of the attributes: the attribute's own name.
const QString fontKey = QStringLiteral("font");
const QString foregroundColorKey = QStringLiteral("foregroundColor");
const QString backgroundColorKey = QStringLiteral("backgroundColor");
const QString paragraphStyleKey = QStringLiteral("paragraphStyle");
const QString underlineStyleKey = QStringLiteral("underlineStyle");
const QString underlineColorKey = QStringLiteral("underlineColor");
const QString strikethroughStyleKey = QStringLiteral("strikethroughStyle");
const QString strikethroughColorKey = QStringLiteral("strikethroughColor");
const QString linkURLKey = QStringLiteral("linkURL");
const QString linkTextKey = QStringLiteral("linkText");
const QString originalFontKey = QStringLiteral("originalFont");

// A paragraph style as an object of its own.
struct ArchivedParagraphStyle {
    ParagraphStyle style;

    // The class name is written into archives too, so it has to stay the same whatever the struct
    // is called.
    static QString archiveClassName() { return QStringLiteral("ParagraphStyle"); }

    void encode(KeyedArchiver& archiver) const
    {
        // Alignment and writing direction are stored as their enum numbers, so renumbering either
        // enum would change the meaning of existing archives.
        archiver.encode(QStringLiteral("alignment"), int(style.alignment));
        archiver.encode(QStringLiteral("firstLineHeadIndent"), style.firstLineHeadIndent);
        archiver.encode(QStringLiteral("headIndent"), style.headIndent);
        archiver.encode(QStringLiteral("baseWritingDirection"), int(style.baseWritingDirection));
    }

    static std::optional<ArchivedParagraphStyle> decode(const KeyedUnarchiver& coder)
    {
        const std::optional<qint64> alignment = coder.decodeInteger(QStringLiteral("alignment"));
        const std::optional<double> firstLineHeadIndent = coder.decodeDouble(QStringLiteral("firstLineHeadIndent"));
        const std::optional<double> headIndent = coder.decodeDouble(QStringLiteral("headIndent"));
        const std::optional<qint64> direction = coder.decodeInteger(QStringLiteral("baseWritingDirection"));
        // All four values are required, and the numbers are checked before the casts below so that
        // no enum gets a value outside its range: alignments 0 to 4 and directions -1 to 1 pass,
        // while an alignment of 5 fails.
        if (!alignment || *alignment < 0 || *alignment > 4 || !firstLineHeadIndent || !headIndent || !direction
            || *direction < -1 || *direction > 1) {
            // The run's decoder skips a paragraph style that comes back as none, so this call is
            // what tells a damaged style from an absent one.
            coder.failWithError(QStringLiteral("The archived paragraph style is incomplete."));
            return std::nullopt;
        }
        return ArchivedParagraphStyle{ParagraphStyle{NSTextAlignment(*alignment), *firstLineHeadIndent, *headIndent,
                                                     NSWritingDirection(*direction)}};
    }
};

// An underline or strikethrough style number; a number beyond int spoils the archive.
std::optional<int> decodeStyleNumber(const KeyedUnarchiver& coder, const QString& key)
{
    const std::optional<qint64> number = coder.decodeInteger(key);
    // Checked while still 64 bits wide, because narrowing first would hide the excess: 2147483647
    // passes and 2147483648 fails. An absent number is no error and falls through to none.
    if (number && (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())) {
        coder.failWithError(QStringLiteral("An archived line style is out of range."));
        return std::nullopt;
    }
    return number ? std::optional<int>(int(*number)) : std::nullopt;
}

// One stretch of text with the same attributes.
struct ArchivedRun {
    NSRange range;
    TextAttributes attributes;

    static QString archiveClassName() { return QStringLiteral("AttributedStringRun"); }

    void encode(KeyedArchiver& archiver) const
    {
        const TextAttributes& a = attributes;
        // The range is written for every run, since decoding refuses a run without one; the
        // attributes that follow are written only when set.
        archiver.encode(QStringLiteral("location"), qint64(range.location));
        archiver.encode(QStringLiteral("length"), qint64(range.length));
        if (a.font)
            archiver.encodeObject(fontKey, *a.font);
        if (a.foregroundColor)
            archiver.encodeObject(foregroundColorKey, *a.foregroundColor);
        if (a.backgroundColor)
            archiver.encodeObject(backgroundColorKey, *a.backgroundColor);
        if (a.paragraphStyle)
            archiver.encodeObject(paragraphStyleKey, ArchivedParagraphStyle{*a.paragraphStyle});
        if (a.underlineStyle)
            archiver.encode(underlineStyleKey, *a.underlineStyle);
        if (a.underlineColor)
            archiver.encodeObject(underlineColorKey, *a.underlineColor);
        if (a.strikethroughStyle)
            archiver.encode(strikethroughStyleKey, *a.strikethroughStyle);
        if (a.strikethroughColor)
            archiver.encodeObject(strikethroughColorKey, *a.strikethroughColor);
        // A link holds either a URL or plain text, and the key records which, so that reading
        // restores the same kind. The URL is stored percent-encoded, a space in its path as %20.
        if (a.link && std::holds_alternative<QUrl>(*a.link))
            archiver.encode(linkURLKey, std::get<QUrl>(*a.link).toString(QUrl::FullyEncoded));
        else if (a.link)
            archiver.encode(linkTextKey, std::get<QString>(*a.link));
        if (a.originalFont)
            archiver.encodeObject(originalFontKey, *a.originalFont);
    }

    static std::optional<ArchivedRun> decode(const KeyedUnarchiver& coder)
    {
        ArchivedRun run;
        TextAttributes& a = run.attributes;
        const std::optional<qint64> location = coder.decodeInteger(QStringLiteral("location"));
        const std::optional<qint64> length = coder.decodeInteger(QStringLiteral("length"));
        a.font = coder.decodeObject<QFont>(fontKey);
        a.foregroundColor = coder.decodeObject<Color>(foregroundColorKey);
        a.backgroundColor = coder.decodeObject<Color>(backgroundColorKey);
        // The archived object is only a wrapper; the run keeps the plain style inside it.
        if (const auto style = coder.decodeObject<ArchivedParagraphStyle>(paragraphStyleKey))
            a.paragraphStyle = style->style;
        a.underlineStyle = decodeStyleNumber(coder, underlineStyleKey);
        a.underlineColor = coder.decodeObject<Color>(underlineColorKey);
        a.strikethroughStyle = decodeStyleNumber(coder, strikethroughStyleKey);
        a.strikethroughColor = coder.decodeObject<Color>(strikethroughColorKey);
        // The encoder writes at most one of the two link keys; should an archive hold both, the
        // URL wins.
        if (const std::optional<QString> url = coder.decodeString(linkURLKey))
            a.link = QUrl(*url);
        else if (const std::optional<QString> text = coder.decodeString(linkTextKey))
            a.link = *text;
        a.originalFont = coder.decodeObject<QFont>(originalFontKey);
        // Unlike the attributes, the range is required: without it there is no telling which text
        // the run belongs to.
        if (!location || !length) {
            coder.failWithError(QStringLiteral("An archived attribute run has no range."));
            return std::nullopt;
        }
        // Only the presence of the two numbers has been checked. Their bounds depend on the length
        // of the text, which is not known here, so the attributed string's decoder checks them.
        run.range = NSRange{*location, *length};
        return run;
    }
};

} // namespace

QString ArchiveCoding<AttributedString>::className()
{
    return QStringLiteral("AttributedString");
}

void ArchiveCoding<AttributedString>::encode(const AttributedString& text, KeyedArchiver& archiver)
{
    archiver.encode(stringKey, text.string());
    QList<ArchivedRun> runs;
    // Stretches without attributes give no run: "abc" with only the "b" in bold yields a single
    // run at location 1 with length 1.
    text.enumerateAttributes(text.wholeRange(), [&runs](const TextAttributes& attributes, NSRange range, bool&) {
        if (!attributes.isEmpty())
            runs.append(ArchivedRun{range, attributes});
    });
    // Written for plain text as well, with an empty list, because decoding takes a missing list
    // for an incomplete archive.
    archiver.encodeObjects(runsKey, runs);
}

std::optional<AttributedString> ArchiveCoding<AttributedString>::decode(const KeyedUnarchiver& coder)
{
    const std::optional<QString> string = coder.decodeString(stringKey);
    const std::optional<QList<ArchivedRun>> runs = coder.decodeObjects<ArchivedRun>(runsKey);
    if (!string || !runs) {
        coder.failWithError(QStringLiteral("The archived attributed string is incomplete."));
        return std::nullopt;
    }
    AttributedString text(*string);
    for (const ArchivedRun& run : *runs) {
        const NSRange range = run.range;
        // The length is compared with what remains after the location, as adding the two could
        // overflow on damaged numbers. The earlier tests keep that remainder from going negative.
        // In a text of 10, a run at 8 of length 2 fits, one of length 3 fails, and an empty run at
        // 10 is accepted.
        if (range.location < 0 || range.length < 0 || range.location > text.length()
            || range.length > text.length() - range.location) {
            coder.failWithError(QStringLiteral("An archived attribute run lies outside its text."));
            // One bad run gives up the whole text, including the runs already applied to it.
            return std::nullopt;
        }
        text.setAttributes(run.attributes, range);
    }
    return text;
}

} // namespace tdr
