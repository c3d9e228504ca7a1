// Formatting runs in keyed archives: the archive object, its fields, and the converters.
#include "Classes/Models/TDRNoteAttributeRunAsObject.h"

#include "Platform/KeyedArchive.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tdr;
using AttributeRun = TDRNote::AttributeRun;
using RunObject = TDRNote::AttributeRunAsObject;
using Style = TDRNote::Style;

namespace {

// Hand-made archives carry this class name at their root, and the direct readers below are told to
// accept it.
const QString className = QStringLiteral("TDRNoteAttributeRunAsObject");
const QUrl exampleLink(QStringLiteral("https://example.com/page?q=1"));

QByteArray archiveOf(const RunObject& object)
{
    return KeyedArchiver::archivedData(object).value();
}

// An archive of a run object whose fields the test writes by hand.
QByteArray handMadeArchive(const std::function<void(KeyedArchiver&)>& fields)
{
    // Writing the fields directly lets a test put types under a key that RunObject's own members
    // could not hold, or leave a key out.
    KeyedArchiver archiver(className);
    fields(archiver);
    return archiver.encodedData();
}

std::optional<RunObject> read(const QByteArray& data, QString* error = nullptr)
{
    // An empty result means that the archive was refused; error, when passed, then holds the
    // reason.
    return KeyedUnarchiver::unarchivedObject<RunObject>(data, error);
}

} // namespace

TEST(TDRNoteAttributeRunAsObject, ARunArchivesItsFieldsAndComesBack)
{
    // The run holds styles as enum values, while the object holds their raw texts in a variant
    // list, the form that goes into the archive.
    const AttributeRun run{{Style::bold, Style::italic}, exampleLink, NSRange{0, 5}};
    const RunObject object = TDRNote::attributeRunToObject(run);
    EXPECT_EQ(object.styles, (QVariantList{QStringLiteral("Bold"), QStringLiteral("Italic")}));
    EXPECT_EQ(object.link, exampleLink);
    EXPECT_EQ(object.range, (NSRange{0, 5}));

    const QByteArray data = archiveOf(object);
    // Reads the fields by key, without RunObject, so the stored form itself is pinned. A round
    // trip alone would still pass if writer and reader changed together.
    const KeyedUnarchiver coder(data, {className});
    EXPECT_EQ(coder.decodeStrings(QStringLiteral("styles")), (QStringList{QStringLiteral("Bold"), QStringLiteral("Italic")}));
    // Location and length become one text, joined by a comma.
    EXPECT_EQ(coder.decodeString(QStringLiteral("range")), QStringLiteral("0,5"));
    // The link is a nested object of class URL, with its address under the key string.
    const std::optional<KeyedUnarchiver> url = coder.decodeObject(QStringLiteral("link"), {QStringLiteral("URL")});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->decodeString(QStringLiteral("string")), QStringLiteral("https://example.com/page?q=1"));
    // Asked after the reads, so that it covers all of them.
    EXPECT_FALSE(coder.hasFailed()) << coder.error().toStdString();

    const std::optional<RunObject> decoded = read(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, object);
    EXPECT_EQ(TDRNote::attributeRunToStruct(*decoded), run);
}

TEST(TDRNoteAttributeRunAsObject, AbsentLinkAndRange)
{
    const AttributeRun run{{Style::underline}};
    const QByteArray data = archiveOf(TDRNote::attributeRunToObject(run));
    const KeyedUnarchiver coder(data, {className});
    EXPECT_FALSE(coder.containsValue(QStringLiteral("range")));
    // The link is written all the same, as nothing.
    EXPECT_TRUE(coder.containsValue(QStringLiteral("link")));

    const std::optional<RunObject> decoded = read(data);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->link);
    EXPECT_FALSE(decoded->range);
    EXPECT_EQ(TDRNote::attributeRunToStruct(*decoded), run);

    // Nothing at all: empty styles, no link, no range.
    EXPECT_EQ(read(handMadeArchive([](KeyedArchiver&) {})), RunObject());
}

TEST(TDRNoteAttributeRunAsObject, ArchivedRangeTexts)
{
    struct Case {
        const char* text;
        NSRange range;
    };
    // Two whole numbers make a range, and a negative length is cut to 0, so "2,-3" gives {2, 0}. A
    // negative location, a part that is no number or a wrong count of parts gives {0, 0}. The
    // range is still present then, unlike with a missing key.
    const Case cases[] = {
        {"3,4", {3, 4}}, {"2,-3", {2, 0}}, {"5", {0, 0}},   {"a,b", {0, 0}},
        {"1,x", {0, 0}}, {"-1,3", {0, 0}}, {"1,2,3", {0, 0}}, {"", {0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<RunObject> decoded =
            read(handMadeArchive([&](KeyedArchiver& a) { a.encode(QStringLiteral("range"), QString::fromLatin1(c.text)); }));
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(decoded->range, c.range) << c.text;
    }
}

TEST(TDRNoteAttributeRunAsObject, ArchivedStylesKeepOnlyTexts)
{
    // A text where the array belongs gives no styles.
    std::optional<RunObject> decoded =
        read(handMadeArchive([](KeyedArchiver& a) { a.encode(QStringLiteral("styles"), QStringLiteral("Bold")); }));
    // The archive survives this mismatch, whereas a list of numbers under the same key makes the
    // reading fail, as a later test shows.
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->styles.isEmpty());

    // Texts that name no style travel; the conversion to a run drops them.
    RunObject unknown;
    unknown.styles = {QStringLiteral("Bold"), QStringLiteral("Heavy"), QStringLiteral("Italic")};
    decoded = read(archiveOf(unknown));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->styles, unknown.styles);
    // Heavy is skipped and the Italic after it still counts, so an unknown text does not stop the
    // conversion.
    EXPECT_EQ(TDRNote::attributeRunToStruct(*decoded).styles, (std::vector<Style>{Style::bold, Style::italic}));
}

TEST(TDRNoteAttributeRunAsObject, FieldsOfAClassThatIsNotAllowedFailTheArchive)
{
    // A text where a URL object belongs, a number where the range text belongs, and numbers inside
    // the list of styles.
    const std::function<void(KeyedArchiver&)> foreign[] = {
        [](KeyedArchiver& a) { a.encode(QStringLiteral("link"), QStringLiteral("https://example.com")); },
        [](KeyedArchiver& a) { a.encode(QStringLiteral("range"), qint64(3)); },
        [](KeyedArchiver& a) { a.encode(QStringLiteral("styles"), QList<qint64>{1, 2}); },
    };
    for (const auto& fields : foreign) {
        QString error;
        EXPECT_FALSE(read(handMadeArchive(fields), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TDRNoteAttributeRunAsObject, AStyleThatIsNoTextEndsTheConversion)
{
    RunObject object;
    // The number sits between two valid styles to show where the conversion stops.
    object.styles = {QStringLiteral("Bold"), 7, QStringLiteral("Italic")};
    object.link = exampleLink;
    object.range = NSRange{1, 2};

    AttributeRun run;
    const QStringList lines = tdrtest::captureLogLines([&] { run = TDRNote::attributeRunToStruct(object); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Style must be NSString")});
    // Bold was taken before the 7 and stays, Italic is not reached, and link and range remain
    // unset although both were valid.
    EXPECT_EQ(run, (AttributeRun{{Style::bold}}));
}

TEST(TDRNoteAttributeRunAsObject, LinksGoThroughTheirAbsoluteText)
{
    // A link that is no valid URL is dropped on the way, in either direction.
    const QUrl invalid(QStringLiteral("http://exa mple.com"), QUrl::StrictMode);
    // Guards the premise: if Qt accepted this address, the checks below would say nothing about
    // invalid links.
    ASSERT_FALSE(invalid.isValid());
    EXPECT_FALSE(TDRNote::attributeRunToObject(AttributeRun{{}, invalid}).link);
    RunObject object;
    object.link = invalid;
    EXPECT_FALSE(TDRNote::attributeRunToStruct(object).link);

    EXPECT_TRUE(RunObject::supportsSecureCoding());
}
