// XML property lists: every value kind written and read back, and what outside data is refused.
#include "Extensions/PropertyList.h"
#include "Platform/Pasteboard.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QMimeData>
#include <QPointF>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

TEST(PropertyList, EveryKindReadsBack)
{
    // Values chosen to show a loss. The integer is -(2^53 + 1), which a double would round to
    // -9007199254740992. The bytes start with a zero, so their length is given explicitly; taken
    // as a C string they would be empty. The text holds characters that XML must escape and one
    // outside ASCII.
    const QVariantMap value{
        {"text", QStringLiteral("café <&>")},
        {"empty", QString()},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"integer", qint64(-9007199254740993)},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"date", QDateTime(QDate(2020, 2, 29), QTime(12, 30, 5), Qt::UTC)},
        {"list", QVariantList{1, QStringLiteral("two"), QVariantMap{}}},
    };
    const std::optional<QByteArray> data = propertyListData(value);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->contains("<plist version=\"1.0\">"));
    const std::optional<QVariant> read = propertyListFromData(*data, QStringLiteral("test"));
    ASSERT_TRUE(read);
    const QVariantMap map = read->toMap();
    EXPECT_EQ(map.value("text"), QStringLiteral("café <&>"));
    EXPECT_EQ(map.value("empty"), QString());
    EXPECT_EQ(map.value("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(map.value("integer").toLongLong(), qint64(-9007199254740993));
    // Compared exactly, so the written text must carry enough digits to give the same double
    // again.
    EXPECT_EQ(map.value("real").toDouble(), 0.1);
    EXPECT_EQ(map.value("yes"), QVariant(true));
    EXPECT_EQ(map.value("no"), QVariant(false));
    EXPECT_EQ(map.value("date").toDateTime(), QDateTime(QDate(2020, 2, 29), QTime(12, 30, 5), Qt::UTC));
    const QVariantList list = map.value("list").toList();
    // Ends the test on a wrong size, since the indexing below would otherwise reach past the end
    // of the list.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toLongLong(), 1);
    EXPECT_EQ(list[1], QStringLiteral("two"));
    EXPECT_TRUE(list[2].toMap().isEmpty());
}

// Infinity has a type that can be written but a value that cannot; a QPointF is a type with no
// counterpart in the format. Both give nullopt for the whole call, not a list with a gap in it.
TEST(PropertyList, ValuesAPropertyListCannotHoldWriteNothing)
{
    EXPECT_EQ(propertyListData(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(propertyListData(QVariant::fromValue(QPointF(1, 2))), std::nullopt);
}

TEST(PropertyList, OutsideDataIsRefusedWithOneLineNamingTheType)
{
    const QByteArray head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // Each body sits in an otherwise correct document, so the value alone is the cause of the
    // refusal: numbers that are not finite, an integer beyond 64 bits (the largest unsigned one is
    // 18446744073709551615), a key without a value, data that is not base64 and an unknown
    // element.
    for (const QByteArray& body : {QByteArray("<real>nan</real>"), QByteArray("<real>inf</real>"),
                                   QByteArray("<integer>99999999999999999999</integer>"),
                                   QByteArray("<dict><key>a</key></dict>"), QByteArray("<data>!!!</data>"),
                                   QByteArray("<unknown/>")}) {
        std::optional<QVariant> read;
        const QStringList lines = tdrtest::captureLogLines(
            [&] { read = propertyListFromData(head + body + "</plist>", QStringLiteral("com.example.cards")); });
        EXPECT_EQ(read, std::nullopt) << body.constData();
        // Exactly one line, so that one bad input does not flood the log. The assertion also
        // guards the access to lines[0].
        ASSERT_EQ(lines.size(), 1) << body.constData();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("com.example.cards"))) << qPrintable(lines[0]);
    }
    // Text that is not XML at all fails in the parser and not at a value, yet it must end the same
    // way: no result and one line.
    std::optional<QVariant> read;
    const QStringList lines =
        tdrtest::captureLogLines([&] { read = propertyListFromData("not xml at all", QStringLiteral("t")); });
    EXPECT_EQ(read, std::nullopt);
    EXPECT_EQ(lines.size(), 1);
    // Entities are never expanded.
    EXPECT_EQ(propertyListFromData("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"x\">]>"
                                   "<plist version=\"1.0\"><string>&e;</string></plist>",
                                   QStringLiteral("t")),
              std::nullopt);
}

TEST(PropertyList, OnAPasteboard)
{
    QMimeData data;
    // The board is made from data, which is declared first and so outlives it. What is set through
    // the board is read back through the same board.
    Pasteboard board = Pasteboard::writing(data);
    const QString type = QStringLiteral("com.merrowquay.quillmesh.flatPboardType");
    ASSERT_TRUE(setPropertyList(board, QVariantMap{{"Notes", QVariantList{}}}, type));
    const std::optional<QVariant> read = propertyList(board, type);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->toMap().contains("Notes"));
    // A type that was not set gives nullopt, which keeps it apart from an empty map stored under a
    // type.
    EXPECT_EQ(propertyList(board, QStringLiteral("com.example.missing")), std::nullopt);
}

} // namespace
