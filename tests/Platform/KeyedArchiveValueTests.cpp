// An archive kept as a value in memory must read exactly as its bytes do: same objects, same
// refusals, same reasons.
#include "Platform/IndexSet.h"
#include "Platform/KeyedArchive.h"
#include "Platform/KeyedArchiveSamples.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using namespace keyed_archive_samples;
using Run = TextRun;
using Card = Note;

// What a reader makes of an archive: the card (none once it failed) and the reason.
struct Reading {
    // Stays empty after any failure, so a half-decoded card cannot make two readings differ or
    // agree by accident.
    std::optional<Card> card;
    QString error;
    bool isNull = false;
    // The defaulted comparison covers card, reason and null state together, so one EXPECT_EQ
    // between two readings checks all three.
    friend bool operator==(const Reading&, const Reading&) = default;
};

// Decoding comes first because hasFailed() and error() only tell something about it afterwards.
// The braces keep that order: initialisers in a braced list run left to right, so decode() runs
// before isNull().
Reading read(const KeyedUnarchiver& coder)
{
    Reading reading{coder.decode<Card>(), QString(), coder.isNull()};
    if (coder.hasFailed())
        reading.card.reset();
    reading.error = coder.error();
    return reading;
}

// Builds by hand the tagged envelope that the archiver writes around a root. The order of the
// inserts is the order of the keys in the bytes, and one test compares these bytes whole with the
// archiver's output, so the order must stay.
QByteArray bytesWithRoot(const QCborValue& root)
{
    QCborMap envelope;
    envelope.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    envelope.insert(QStringLiteral("version"), 1);
    envelope.insert(QStringLiteral("root"), root);
    return QCborValue(QCborKnownTags::Signature, envelope).toCbor();
}

// Sends the root through real bytes and the parser; readValue() hands over the same root without
// that detour. Tests compare the two results.
Reading readBytes(const QCborValue& root, const QStringList& allowed = {Card::archiveClassName()})
{
    return read(KeyedUnarchiver(bytesWithRoot(root), allowed));
}

Reading readValue(const QCborValue& root, const QStringList& allowed = {Card::archiveClassName()})
{
    return read(KeyedUnarchiver::forArchivedValue(root, allowed));
}

// Undoes the envelope: strips the tag, then looks up the root. Bytes that are not a tagged map
// give an undefined value here rather than a crash, so a comparison with it fails normally.
QCborValue parsedRoot(const QByteArray& bytes)
{
    return QCborValue::fromCbor(bytes).taggedValue().toMap().value(QStringLiteral("root"));
}

// The form in which an object sits in the tree: its class name beside a map of its fields.
QCborMap object(const QString& className, const QCborMap& fields)
{
    QCborMap map;
    map.insert(QStringLiteral("class"), className);
    map.insert(QStringLiteral("fields"), fields);
    return map;
}

// A QString takes any 16-bit units, but a surrogate without its partner has no UTF-8 form, so
// toUtf8() puts a replacement character there.
QString loneSurrogateText()
{
    QString text = QStringLiteral("cut ");
    text.append(QChar(0xD83D)); // the first half of an emoji, the second cut off
    text.append(QStringLiteral(" here"));
    return text;
}

// Each field holds a value that a careless conversion would change. The id is 2^53 + 1, for
// example, and would come back from a double as 9007199254740992.
Card sampleCard()
{
    Card card;
    card.id = 9'007'199'254'740'993; // not a double
    card.faded = true;
    card.width = -0.0;
    card.text = QStringLiteral("Gr\u00fc\u00dfe \U0001F600");
    // The length is given because the first byte is zero; without it the text would end at once
    // and the array would be empty.
    card.bytes = QByteArray("\x00\x01\xff", 3);
    card.links = IndexSet::fromRange(0, 9'223'372'036'854'775'806);
    // Leaves a gap after 4, so the set no longer fits in a single range.
    card.links.remove(5);
    card.firstRun = Run{{QStringLiteral("Bold")}, 3};
    card.runs = {Run{{QStringLiteral("Bold"), QStringLiteral("Italic")}, 0}, Run{{}, 7}};
    return card;
}

} // namespace

TEST(KeyedArchiveValue, IsTheTreeTheBytesHoldAndReadsTheSame)
{
    Card withLoneSurrogates = sampleCard();
    withLoneSurrogates.text = loneSurrogateText();
    // The second run starts without styles, so this puts the bad text inside a list as well as in
    // a plain field.
    withLoneSurrogates.runs[1].styles = {loneSurrogateText()};
    for (const Card& card : {sampleCard(), withLoneSurrogates, Card()}) {
        const std::optional<QByteArray> bytes = KeyedArchiver::archivedData(card);
        const std::optional<QCborValue> value = KeyedArchiver::archivedValue(card);
        // Both optionals are dereferenced below, so the test has to stop here if either is empty.
        ASSERT_TRUE(bytes && value);
        EXPECT_EQ(*value, parsedRoot(*bytes));
        const Reading fromValue = readValue(*value);
        EXPECT_EQ(fromValue, read(KeyedUnarchiver(*bytes, {Card::archiveClassName()})));
        // Two readings that failed in the same way would also be equal; this makes sure that they
        // succeeded.
        EXPECT_TRUE(fromValue.card && fromValue.error.isEmpty());
    }
}

TEST(KeyedArchiveValue, TextThatIsNotValidUtf16KeepsItsBytes)
{
    // The text is stored as its UTF-8 form at once; the bytes are those the raw text gives.
    Card card;
    card.text = loneSurrogateText();
    KeyedArchiver archiver(Card::archiveClassName());
    card.encode(archiver);
    // Takes the fields back out of the encoded bytes and replaces only the text with its raw
    // UTF-16 form. Serialising that by hand must give the archiver's bytes again, which shows that
    // converting early changes nothing in the output.
    QCborMap fields = parsedRoot(archiver.encodedData()).toMap().value(QStringLiteral("fields")).toMap();
    fields.insert(QStringLiteral("text"), loneSurrogateText());
    EXPECT_EQ(archiver.encodedData(), bytesWithRoot(object(Card::archiveClassName(), fields)));
    // What comes back is the text after a trip through UTF-8, with the replacement character, not
    // the lone surrogate that went in.
    EXPECT_EQ(readValue(*KeyedArchiver::archivedValue(card)).card->text, QString::fromUtf8(loneSurrogateText().toUtf8()));
}

TEST(KeyedArchiveValue, RefusesAndFailsExactlyAsTheBytesDo)
{
    const QCborMap goodFields = parsedRoot(*KeyedArchiver::archivedData(sampleCard())).toMap()
                                    .value(QStringLiteral("fields")).toMap();
    // Starts from a valid card and overwrites one field, so whatever a case reports comes from
    // that field alone. The map is copied, which keeps goodFields intact for the next case.
    auto cardWith = [&goodFields](const QString& key, const QCborValue& value) {
        QCborMap fields = goodFields;
        fields.insert(key, value);
        return QCborValue(object(Card::archiveClassName(), fields));
    };
    const QCborValue otherObject = object(QStringLiteral("Other"), QCborMap());
    const struct {
        const char* name;
        QCborValue root;
    } cases[] = {
        {"root of another class", otherObject},
        {"root a plain text", QCborValue(QStringLiteral("TestNote"))},
        {"root a map that is no object", QCborMap{{QStringLiteral("class"), QStringLiteral("TestNote")}}},
        {"no root", QCborValue(nullptr)},
        {"nested object of another class", cardWith(QStringLiteral("firstRun"), otherObject)},
        {"array element of another class", cardWith(QStringLiteral("runs"), QCborArray{otherObject})},
        {"array element a text", cardWith(QStringLiteral("runs"), QCborArray{QStringLiteral("Bold")})},
        {"integer given as text", cardWith(QStringLiteral("id"), QStringLiteral("7"))},
        {"integer given as double", cardWith(QStringLiteral("id"), 7.5)},
        {"Boolean given as double", cardWith(QStringLiteral("faded"), 1.0)},
        {"index set out of order", cardWith(QStringLiteral("links"),
                                            object(QStringLiteral("IndexSet"),
                                                   QCborMap{{QStringLiteral("ranges"), QCborArray{5, 2}}}))},
        {"strings holding a number", cardWith(QStringLiteral("runs"),
                                              QCborArray{object(Run::archiveClassName(),
                                                                QCborMap{{QStringLiteral("styles"), QCborArray{1}}})})},
        {"null fields read as missing", cardWith(QStringLiteral("text"), QCborValue(nullptr))},
    };
    // Equal readings alone would let a bad root pass on both paths, so the second check also
    // states which cases may end without a reason: a null root and a null field. The name is
    // compared as a std::string because comparing two char pointers would compare addresses.
    for (const auto& test : cases) {
        const Reading fromValue = readValue(test.root);
        EXPECT_EQ(fromValue, readBytes(test.root)) << test.name;
        EXPECT_EQ(fromValue.error.isEmpty(), test.name == std::string("no root")
                                                 || test.name == std::string("null fields read as missing"))
            << test.name << ": " << fromValue.error.toStdString();
    }
    // The list of allowed classes holds at the root as it does for bytes.
    EXPECT_EQ(readValue(otherObject, {QStringLiteral("A"), QStringLiteral("B")}),
              readBytes(otherObject, {QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(KeyedArchiveValue, EncoderFailureGivesNoValueAndTheSameReason)
{
    QString valueError, bytesError;
    // The reason must arrive through the out parameter on both paths, and word for word the same.
    EXPECT_FALSE(KeyedArchiver::archivedValue(Refusing(), &valueError));
    EXPECT_FALSE(KeyedArchiver::archivedData(Refusing(), &bytesError));
    EXPECT_EQ(valueError, QStringLiteral("cannot"));
    EXPECT_EQ(valueError, bytesError);

    // An archiver used directly has no optional to return, so a failure shows as a null value,
    // even when it was set before anything was encoded.
    KeyedArchiver archiver(Card::archiveClassName());
    archiver.failWithError(QStringLiteral("broken"));
    EXPECT_TRUE(archiver.encodedValue().isNull());
}
