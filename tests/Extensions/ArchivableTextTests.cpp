/*
 * Sends fonts and attributed strings through the archive, and through the Codable wrappers built
 * for them, and checks that every detail returns. The same sample text serves the archive test and
 * the wrapper test. Bad input is made in three ways: by cutting bytes off, by writing fields by
 * hand with KeyedArchiver, and by building a CBOR envelope directly. The direct unarchiver reports
 * a reason, unarchive logs one line, the required wrappers throw DecodingError, and the optional
 * wrapper gives none.
 */
#include "Extensions/Archivable.h"
#include "Extensions/CodableWrappers.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/DecodingError.h"
#include "Platform/TextAttributes.h"
#include "support/TestSupport.h"

#include <QCborMap>
#include <QFont>
#include <functional>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;
using tdrtest::pinnedFontFamily;

namespace {

QFont pinnedFont(double size)
{
    // The size is set through fontWithSize, so it is in the same measure that fontSize reads back.
    return fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), size);
}

std::optional<QFont> roundTrip(const QFont& font)
{
    // Gives none when either half fails, so callers need a single check.
    const std::optional<QByteArray> data = archived(font);
    return data ? unarchive<QFont>(*data) : std::nullopt;
}

AttributedString sampleText()
{
    // Characters outside the basic plane take two positions each.
    AttributedString text(QStringLiteral("Plain \U0001F600 bold link\ttail"));
    // Positions in the text: "Plain " takes 0 to 5, the emoji 6 and 7, "bold" 9 to 12, "link" 14
    // to 17, the tab 18 and "tail" 19 to 22. This range covers 6 to 12, from the emoji to the end
    // of "bold". Positions 2 to 5, 13 and 18 get no attributes, so the archive also has to keep
    // gaps between runs.
    text.addAttributes(TextAttributes{.font = NSFont::traitApply(pinnedFont(14), NSFont::Trait::bold),
                                      .foregroundColor = Color::rgb(0.986, 0.0, 0.091)},
                       NSRange{6, 7});
    // This link holds a QUrl, while the one on "tail" holds a plain string. Both kinds have to
    // come back as the kind they were.
    text.addAttributes(TextAttributes{.underlineStyle = NSUnderlineStyle::single | NSUnderlineStyle::patternDash,
                                      .underlineColor = Color::gray(0.3),
                                      .link = TextLink(QUrl(QStringLiteral("https://example.com/a b?q=1")))},
                       NSRange{14, 4});
    text.addAttributes(TextAttributes{.paragraphStyle = ParagraphStyle{NSTextAlignment::center, 12.5, 24.0,
                                                                       NSWritingDirection::rightToLeft},
                                      .strikethroughStyle = NSUnderlineStyle::thick,
                                      .strikethroughColor = Color::deviceRGB(0, 0, 1),
                                      .link = TextLink(QStringLiteral("not a url")),
                                      .originalFont = pinnedFont(9)},
                       NSRange{19, 4});
    text.addAttributes(TextAttributes{.backgroundColor = Color::deviceRGB(1, 1, 0, 0.5)}, NSRange{0, 2});
    return text;
}

// Writes a run the way the attributed-string archive does, with any range.
struct UnderlinedRun {
    NSRange range;
    // Uses the class name of the real runs, so the decoder gets as far as looking at the range.
    static QString archiveClassName() { return QStringLiteral("AttributedStringRun"); }
    void encode(KeyedArchiver& archiver) const
    {
        // The range is written unchecked, negative numbers included, which is what lets the test
        // below store impossible runs.
        archiver.encode(QStringLiteral("location"), qint64(range.location));
        archiver.encode(QStringLiteral("length"), qint64(range.length));
        archiver.encode(QStringLiteral("underlineStyle"), 1);
    }
};

} // namespace

TEST(ArchivableText, FontsRoundTripWithTheirDetails)
{
    // Sets several details beyond family, size, weight and slant, so a font rebuilt from those
    // four alone would not compare equal.
    QFont styled = pinnedFont(13);
    styled.setUnderline(true);
    styled.setStrikeOut(true);
    styled.setStretch(QFont::Condensed);
    styled.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    styled.setCapitalization(QFont::SmallCaps);
    QFont oblique = pinnedFont(10);
    oblique.setStyle(QFont::StyleOblique);
    QFont withFallbacks = pinnedFont(11);
    withFallbacks.setFamilies({QString::fromLatin1(pinnedFontFamily), QStringLiteral("Noto Color Emoji")});

    // The family name with a comma matters because QFont::toString separates its fields with
    // commas; a name stored that way could be split. The size of 13.5 shows that fractions are not
    // rounded off.
    const QFont fonts[] = {
        pinnedFont(12),
        NSFont::traitApply(NSFont::traitApply(pinnedFont(18), NSFont::Trait::bold), NSFont::Trait::italic),
        [] { QFont f = pinnedFont(12); f.setWeight(QFont::Light); return f; }(),
        styled,
        oblique,
        withFallbacks,
        fontWithSize(QFont(QStringLiteral("Family, With Comma")), 12),
        pinnedFont(13.5),
    };
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        const std::optional<QFont> back = roundTrip(font);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, font);
        EXPECT_EQ(back->families(), font.families());
        EXPECT_EQ(fontSize(*back), fontSize(font));
    }
}

TEST(ArchivableText, FontsInQtPointsComeBackAtTheSameSizeOfOurs)
{
    QFont pointFont(QString::fromLatin1(pinnedFontFamily));
    // The size is set through Qt here and not through fontWithSize. Only the size and family are
    // compared afterwards, not the whole font.
    pointFont.setPointSizeF(15.0);
    const std::optional<QFont> back = roundTrip(pointFont);
    ASSERT_TRUE(back);
    EXPECT_EQ(fontSize(*back), 15.0);
    EXPECT_EQ(back->family(), pointFont.family());
}

TEST(ArchivableText, DamagedFontArchivesAreRefused)
{
    const QByteArray good = *archived(pinnedFont(12));
    std::optional<QFont> font = pinnedFont(12);
    // Losing a single byte at the end is enough to spoil the archive.
    const QStringList log = captureLogLines([&] { font = unarchive<QFont>(good.left(good.size() - 1)); });
    EXPECT_FALSE(font);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Error: Could not unarchive: ")));

    KeyedArchiver incomplete(QStringLiteral("Font"));
    incomplete.encode(QStringLiteral("family"), QStringLiteral("DejaVu Sans"));
    incomplete.encode(QStringLiteral("size"), 12.0);
    // A weight of 5000 lies outside the 1 to 1000 that QFont takes. The bytes themselves are well
    // formed, so the refusal has to come from reading the fields.
    incomplete.encode(QStringLiteral("weight"), 5000);
    incomplete.encode(QStringLiteral("italic"), false);
    incomplete.encode(QStringLiteral("details"), QStringLiteral("-,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"));
    QString error;
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<QFont>(incomplete.encodedData(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ArchivableText, AttributedStringsRoundTripEveryAttribute)
{
    const AttributedString text = sampleText();
    const std::optional<QByteArray> data = archived(text);
    ASSERT_TRUE(data);
    const std::optional<AttributedString> back = unarchive<AttributedString>(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->string(), text.string());
    EXPECT_EQ(*back, text);

    NSRange range;
    // Position 15 is the "i" of "link". The range handed back is that of the whole run around it,
    // 14 to 17, which shows that the run kept its borders.
    const TextAttributes link = back->attributes(15, &range);
    EXPECT_EQ(range, (NSRange{14, 4}));
    EXPECT_EQ(link.link, TextLink(QUrl(QStringLiteral("https://example.com/a b?q=1"))));

    // Texts without any runs, one of them empty, must come back equal too.
    for (const AttributedString& plain : {AttributedString(), AttributedString(QStringLiteral("no attributes"))})
        EXPECT_EQ(unarchive<AttributedString>(*archived(plain)), plain);
}

TEST(ArchivableText, RunsOutsideTheirTextSpoilTheArchive)
{
    // The text "four" has positions 0 to 3. The first range ends at 5, the second starts before
    // the text, the third has a negative length, and the last is empty but starts beyond the end
    // at 4.
    for (const NSRange range : {NSRange{3, 2}, NSRange{-1, 1}, NSRange{0, -1}, NSRange{5, 0}}) {
        KeyedArchiver text(QStringLiteral("AttributedString"));
        text.encode(QStringLiteral("string"), QStringLiteral("four"));
        text.encodeObjects(QStringLiteral("runs"), QList<UnderlinedRun>{UnderlinedRun{range}});
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<AttributedString>(text.encodedData(), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ArchivableText, FontAndTextWrappers)
{
    const QFont font = pinnedFont(12);
    EXPECT_EQ(CodableFont::decode(CodableFont(font).encode()).wrappedValue(), font);
    const AttributedString text = sampleText();
    EXPECT_EQ(CodableNSAttributedString::decode(CodableNSAttributedString(text).encode()).wrappedValue(), text);
    EXPECT_EQ(CodableOptionalNSAttributedString::decode(CodableOptionalNSAttributedString(text).encode()).wrappedValue(),
              text);
    // An optional wrapper without a text also has an encoded form, and it reads back as none.
    EXPECT_FALSE(CodableOptionalNSAttributedString::decode(CodableOptionalNSAttributedString().encode()).wrappedValue());

    // Builds an archive by hand with a null root, tagged with the CBOR signature and turned into
    // base64 text, the form in which the wrappers receive their data. The envelope is readable but
    // holds no object.
    QCborMap envelope;
    envelope.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    envelope.insert(QStringLiteral("version"), 1);
    envelope.insert(QStringLiteral("root"), QCborValue(nullptr));
    const QJsonValue empty = QString::fromLatin1(QCborValue(QCborKnownTags::Signature, envelope).toCbor().toBase64());
    struct Case {
        const char* expected;
        // A std::function, because the lambdas capture the encoded value, which a plain function
        // pointer could not do.
        std::function<void()> decode;
    };
    const Case cases[] = {
        {"Could not decode font", [&] { CodableFont::decode(empty); }},
        {"Could not decode NSAttributedString", [&] { CodableNSAttributedString::decode(empty); }},
    };
    for (const Case& c : cases) {
        try {
            c.decode();
            // Reached only when decode did not throw. It records a failure and lets the loop go on
            // to the next wrapper.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.description(), QString::fromLatin1(c.expected));
        }
    }
    // A font where text belongs reads as none in the optional wrapper.
    EXPECT_FALSE(CodableOptionalNSAttributedString::decode(CodableFont(font).encode()).wrappedValue());
}
