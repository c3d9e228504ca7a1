/*
 * Pins down how CodablePrintInfo writes a PrintInfo as XML attributes and how it codes one as a
 * JSON value. The XML tests fill a PrintInfo, wrap it and compare the attributes of the resulting
 * element, mostly as whole lists, so order and exact text both count. The JSON tests go both ways:
 * a print info becomes one base64 string holding an archive, and decoding gives an equal but
 * separate object. Failures are told apart by error type and kind. One further test covers
 * sharing, because copies of the wrapper point to the same PrintInfo until one is given another.
 */
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Extensions/XMLElement.h"
#include "Platform/Color.h"
#include "Platform/DecodingError.h"
#include "Platform/KeyedArchive.h"
#include "Extensions/Archivable.h"
#include "Platform/PrintInfo.h"

#include <QCborMap>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using Attributes = QList<XMLAttribute>;

// The attributes of an untouched print info, in writing order. Tests of optional choices append to
// this list, so a changed default shows up in each of them.
Attributes defaultAttributes()
{
    return {
        {"PaperSize", "612.0,792.0"},    {"LeftMargin", "72.0"},   {"RightMargin", "72.0"},
        {"TopMargin", "90.0"},           {"BottomMargin", "90.0"}, {"PaperType", "Letter"},
        {"Orientation", "Portrait"},     {"HorizontalPagination", "Clip"},
        {"VerticalPagination", "Auto"},  {"ScaleFactor", "1.0"},   {"HorizontallyCentered", "Yes"},
        {"VerticallyCentered", "Yes"},
    };
}

// Passes only if decoding throws a DecodingError of the given kind. If decode returns, ADD_FAILURE
// records it, and an exception of another type leaves the helper and fails the test. An empty
// description means that the text is not checked.
void expectDecodingError(const QJsonValue& value, DecodingError::Kind kind, const QString& description = QString())
{
    try {
        CodablePrintInfo::decode(value);
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), kind);
        if (!description.isEmpty()) {
            EXPECT_EQ(error.description(), description);
        }
    }
}

// Wraps raw bytes in the outer form decode expects, so a test can get past the base64 step and
// reach the archive step.
QJsonValue base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

} // namespace

TEST(CodablePrintInfo, DefaultPrintInfoWritesTheTwelveFixedAttributesInOrder)
{
    const XMLElement element = CodablePrintInfo().asXml();
    EXPECT_EQ(element.name(), "PrintSettings");
    EXPECT_EQ(element.attributes(), defaultAttributes());
    EXPECT_EQ(element.childCount(), 0);
}

TEST(CodablePrintInfo, EveryPrintPanelChoiceFollowsInOrder)
{
    auto info = std::make_shared<PrintInfo>();
    // The values sit around the rounding edges. Margins and scale get one decimal: 36.04 becomes
    // "36.0", 36.06 becomes "36.1", 0.75 becomes "0.8", and -0.04 becomes "0.0" without a minus
    // sign.
    info->setPaperSize(QSizeF(595.5, 842.0));
    info->setLeftMargin(36.0);
    info->setRightMargin(36.04);
    info->setTopMargin(36.06);
    info->setBottomMargin(-0.04);
    info->setPaperName(QStringLiteral("A4 & more"));
    info->setOrientation(PrintInfo::Orientation::landscape);
    info->setHorizontalPagination(PrintInfo::PaginationMode::clip);
    info->setVerticalPagination(PrintInfo::PaginationMode::fit);
    info->setScalingFactor(0.75);
    info->setHorizontallyCentered(false);
    info->setVerticallyCentered(true);
    // These five choices are optional and follow the twelve fixed attributes. A choice set to
    // false is still present and is written as "No", and the negative page count is written
    // unchanged.
    PrintInfo::Attributes choices;
    choices.mustCollate = true;
    choices.reversePageOrder = false;
    choices.headerAndFooter = true;
    choices.pagesAcross = 3;
    choices.pagesDown = -2;
    info->setAttributes(choices);

    const Attributes expected{
        {"PaperSize", "595.5,842.0"},     {"LeftMargin", "36.0"},          {"RightMargin", "36.0"},
        {"TopMargin", "36.1"},            {"BottomMargin", "0.0"},         {"PaperType", "A4 & more"},
        {"Orientation", "Landscape"},     {"HorizontalPagination", "Clip"}, {"VerticalPagination", "Fit"},
        {"ScaleFactor", "0.8"},           {"HorizontallyCentered", "No"},  {"VerticallyCentered", "Yes"},
        {"Collates", "Yes"},              {"ReverseOrder", "No"},          {"PrintHeaderAndFooter", "Yes"},
        {"PagesAcross", "3"},             {"PagesDown", "-2"},
    };
    EXPECT_EQ(CodablePrintInfo(info).asXml().attributes(), expected);
}

TEST(CodablePrintInfo, OnlyTheChoicesPresentAreWritten)
{
    auto info = std::make_shared<PrintInfo>();
    PrintInfo::Attributes choices;
    choices.reversePageOrder = true;
    choices.pagesDown = 4;
    info->setAttributes(choices);
    // The two choices that are set keep their relative order, and the three left unset add
    // nothing, not even a "No".
    Attributes expected = defaultAttributes();
    expected.append(XMLAttribute{"ReverseOrder", "Yes"});
    expected.append(XMLAttribute{"PagesDown", "4"});
    EXPECT_EQ(CodablePrintInfo(info).asXml().attributes(), expected);
}

TEST(CodablePrintInfo, WritingFallsBackForMissingNamesAndUnknownModes)
{
    auto info = std::make_shared<PrintInfo>();
    info->setPaperName(std::nullopt);
    // Paper sizes keep up to six decimals, unlike margins: 100.1234567 becomes "100.123457" and
    // one third becomes "0.333333".
    info->setPaperSize(QSizeF(100.1234567, 1.0 / 3.0));
    // The casts make values outside the enumerations. Writing falls back to "Portrait" and "Auto"
    // instead of failing, and the missing paper name becomes "Letter".
    info->setOrientation(static_cast<PrintInfo::Orientation>(7));
    info->setHorizontalPagination(static_cast<PrintInfo::PaginationMode>(9));
    const XMLElement element = CodablePrintInfo(info).asXml();
    EXPECT_EQ(element.attribute("PaperType"), "Letter");
    EXPECT_EQ(element.attribute("PaperSize"), "100.123457,0.333333");
    EXPECT_EQ(element.attribute("Orientation"), "Portrait");
    EXPECT_EQ(element.attribute("HorizontalPagination"), "Auto");
}

TEST(CodablePrintInfo, CopiesShareOnePrintInfo)
{
    const CodablePrintInfo original;
    CodablePrintInfo copy = original;
    // This compares pointers: copying the wrapper does not copy the print info.
    EXPECT_EQ(copy.value(), original.value());

    // A printer job changes the print info in place.
    copy.value()->setLeftMargin(36.0);
    EXPECT_EQ(original.value()->leftMargin(), 36.0);
    EXPECT_EQ(original.asXml().attribute("LeftMargin"), "36.0");

    // Replacing the print info of one copy leaves the others with theirs.
    copy.setValue(std::make_shared<PrintInfo>());
    EXPECT_NE(copy.value(), original.value());

    // A given print info is kept as the very same object, while a null pointer is replaced, so
    // value() can be used without a null check after either construction.
    auto wrapped = std::make_shared<PrintInfo>();
    EXPECT_EQ(CodablePrintInfo(wrapped).value(), wrapped);
    EXPECT_NE(CodablePrintInfo(nullptr).value(), nullptr);
}

TEST(CodablePrintInfo, JsonFormIsOneBase64ValueThatReadsBack)
{
    auto info = std::make_shared<PrintInfo>();
    info->setPaperSize(QSizeF(500.25, 300.0));
    info->setOrientation(PrintInfo::Orientation::landscape);
    // Leaving the name unset and setting just one choice makes the archive carry absent values
    // too, which the XML form would hide behind its fallback.
    info->setPaperName(std::nullopt);
    PrintInfo::Attributes choices;
    choices.pagesAcross = 2;
    info->setAttributes(choices);

    const QJsonValue coded = CodablePrintInfo(info).encode();
    ASSERT_TRUE(coded.isString());
    // A JSON document needs an object or array at its top, so the coded string is put in a record
    // before it goes through real JSON text and back.
    const QJsonObject record{{"codablePrintInfo", coded}};
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(record).toJson()).object();
    const CodablePrintInfo decoded = CodablePrintInfo::decode(reread.value("codablePrintInfo"));
    // Equal in content, but a separate object, so later changes to the decoded print info do not
    // reach the original.
    EXPECT_EQ(*decoded.value(), *info);
    EXPECT_NE(decoded.value(), info);
}

TEST(CodablePrintInfo, JsonFormFailsOnAnythingButAPrintInfoArchive)
{
    // Each input fails one step later than the one before: null has no value, a number is not a
    // string, and the last string is not valid base64.
    expectDecodingError(QJsonValue(), DecodingError::Kind::valueNotFound);
    expectDecodingError(QJsonValue(12), DecodingError::Kind::typeMismatch);
    expectDecodingError(QStringLiteral("not base64 !"), DecodingError::Kind::dataCorrupted);

    // An archive that holds nothing.
    QCborMap envelope;
    envelope.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    envelope.insert(QStringLiteral("version"), 1);
    envelope.insert(QStringLiteral("root"), QCborValue(nullptr));
    // The envelope is well formed and tagged as CBOR, so base64 and archive reading both succeed
    // and the failure comes from the null root. The description is checked to prove that this step
    // was reached.
    expectDecodingError(base64(QCborValue(QCborKnownTags::Signature, envelope).toCbor()),
                        DecodingError::Kind::dataCorrupted, QStringLiteral("Could not decode print info"));

    // Bytes that are no archive, and an archive of another class: the unarchiver's own error.
    EXPECT_THROW(CodablePrintInfo::decode(base64("plain bytes")), ArchiveError);
    EXPECT_THROW(CodablePrintInfo::decode(base64(*KeyedArchiver::archivedData(Color::rgb(1, 0, 0)))), ArchiveError);
}
