/*
 * Checks the keyed archive from both sides: what the archiver writes, and what the unarchiver
 * accepts, refuses or reports as absent. Some archives come from the archiver itself, others are
 * assembled by hand as CBOR so that they can hold contents the archiver would not write. A reader
 * is opened with the classes allowed at its root, and each nested read names its own. An absent
 * value gives none and leaves the reader usable, whereas a wrong kind or class marks it failed,
 * and that state persists.
 */
#include "Platform/IndexSet.h"
#include "Platform/KeyedArchive.h"
#include "Platform/KeyedArchiveSamples.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <functional>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using namespace keyed_archive_samples;

Note sampleNote()
{
    Note note;
    // This is 2^53 + 1. Passing through a double anywhere would turn it into 9007199254740992 and
    // break the round trip.
    note.id = 9'007'199'254'740'993; // not a double
    note.faded = true;
    note.width = 200.25;
    // Holds letters outside ASCII and a character that takes two UTF-16 units, so a wrong text
    // conversion would show.
    note.text = QStringLiteral("Gr\u00fc\u00dfe \U0001F600");
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end.
    note.bytes = QByteArray("\x00\x01\xff", 3);
    // Far too many members to list one by one, so this passes only if the set is stored as runs.
    // Removing 5 makes them two: 0 to 4, and 6 upwards.
    note.links = IndexSet::fromRange(0, 9'223'372'036'854'775'806);
    note.links.remove(5);
    note.firstRun = TextRun{{QStringLiteral("Bold")}, 3};
    note.runs = {TextRun{{QStringLiteral("Bold"), QStringLiteral("Italic")}, 0}, TextRun{{}, 7}};
    return note;
}

// Wraps a root value in the envelope the unarchiver expects. The order of the three keys matters,
// because one test compares the result byte for byte with the archiver's own output.
QByteArray archiveWithRoot(const QCborValue& root)
{
    QCborMap envelope;
    envelope.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    envelope.insert(QStringLiteral("version"), 1);
    envelope.insert(QStringLiteral("root"), root);
    return QCborValue(QCborKnownTags::Signature, envelope).toCbor();
}

// Builds a stored object by hand: its class name first, then its fields in a map of their own. The
// order again has to match the archiver's.
QCborMap object(const QString& className, const QCborMap& fields)
{
    QCborMap map;
    map.insert(QStringLiteral("class"), className);
    map.insert(QStringLiteral("fields"), fields);
    return map;
}

} // namespace

TEST(KeyedArchive, RoundTripsEveryKindOfField)
{
    const Note note = sampleNote();
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(note);
    ASSERT_TRUE(data);
    // Starts out non-empty so that the check below proves a successful read clears an old message.
    QString error = QStringLiteral("unset");
    EXPECT_EQ(KeyedUnarchiver::unarchivedObject<Note>(*data, &error), note);
    EXPECT_TRUE(error.isEmpty());

    Note sparse; // no text, no first run, no runs
    EXPECT_EQ(KeyedUnarchiver::unarchivedObject<Note>(*KeyedArchiver::archivedData(sparse)), sparse);
}

TEST(KeyedArchive, LayoutIsSelfDescribedCborNamingEachClass)
{
    // Used directly, the archiver takes the root's class name and its encode calls fill the root's
    // fields, so no archivable type is needed.
    KeyedArchiver archiver(QStringLiteral("TestRun"));
    archiver.encode(QStringLiteral("location"), 4);
    const QByteArray data = archiver.encodedData();
    // These three bytes are how CBOR writes the tag that marks data as CBOR, called Signature in
    // Qt.
    EXPECT_TRUE(data.startsWith(QByteArray("\xD9\xD9\xF7", 3)));
    EXPECT_EQ(data, archiveWithRoot(object(QStringLiteral("TestRun"), QCborMap{{QStringLiteral("location"), 4}})));
}

TEST(KeyedArchive, ReadsByKeyWithMissingKeysAnsweringNone)
{
    const QByteArray data = *KeyedArchiver::archivedData(sampleNote());
    // The second argument lists the classes the root may have; any other class fails the reader.
    const KeyedUnarchiver coder(data, {QStringLiteral("TestNote")});
    ASSERT_FALSE(coder.hasFailed());
    EXPECT_EQ(coder.className(), QStringLiteral("TestNote"));
    EXPECT_TRUE(coder.containsValue(QStringLiteral("width")));
    EXPECT_FALSE(coder.containsValue(QStringLiteral("height")));
    EXPECT_FALSE(coder.decodeDouble(QStringLiteral("height")));
    EXPECT_FALSE(coder.decodeObject<TextRun>(QStringLiteral("secondRun")));
    // Asking for absent keys must not count as an error, or optional fields could not be read this
    // way.
    EXPECT_FALSE(coder.hasFailed());
    // Doubles read from integers; Booleans from integers too.
    EXPECT_EQ(coder.decodeDouble(QStringLiteral("id")), 9'007'199'254'740'993.0);
    EXPECT_EQ(coder.decodeBool(QStringLiteral("id")), true);
}

TEST(KeyedArchive, NoneIsStoredAsNullAndReadsAsNone)
{
    KeyedArchiver archiver(QStringLiteral("TestNote"));
    // None is written as an explicit null, so the key exists although reading it gives nothing.
    // Only containsValue() tells this from a key that was never written.
    archiver.encodeObject(QStringLiteral("firstRun"), std::optional<TextRun>());
    const KeyedUnarchiver coder(archiver.encodedData(), {QStringLiteral("TestNote")});
    EXPECT_TRUE(coder.containsValue(QStringLiteral("firstRun")));
    EXPECT_FALSE(coder.decodeObject<TextRun>(QStringLiteral("firstRun")));
    EXPECT_FALSE(coder.hasFailed());
}

TEST(KeyedArchive, RefusesObjectsOfClassesNotAllowed)
{
    const QByteArray data = *KeyedArchiver::archivedData(sampleNote());

    QString error;
    // The root is a TestNote but a TestRun is asked for, so the message has to name the class that
    // was found.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<TextRun>(data, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("'TestNote'"))) << error.toStdString();

    const KeyedUnarchiver coder(data, {QStringLiteral("TestNote")});
    // The key exists and holds an object, but of another class, so this is a failure and not an
    // absent value.
    EXPECT_FALSE(coder.decodeObject<Note>(QStringLiteral("firstRun"))); // a TestRun is stored there
    EXPECT_TRUE(coder.hasFailed());
    // The first failure holds for the rest of the archive.
    EXPECT_FALSE(coder.decodeDouble(QStringLiteral("width")));
}

TEST(KeyedArchive, ValuesOfTheWrongKindFailTheArchive)
{
    struct Case {
        const char* name;
        // Returns whether the read gave a value, so reads of different types fit in one table.
        std::function<bool(const KeyedUnarchiver&)> read;
    };
    const Case cases[] = {
        {"text as integer", [](const KeyedUnarchiver& c) { return bool(c.decodeInteger(QStringLiteral("text"))); }},
        {"double as integer", [](const KeyedUnarchiver& c) { return bool(c.decodeInteger(QStringLiteral("width"))); }},
        {"number as text", [](const KeyedUnarchiver& c) { return bool(c.decodeString(QStringLiteral("id"))); }},
        {"object as data", [](const KeyedUnarchiver& c) { return bool(c.decodeData(QStringLiteral("firstRun"))); }},
        {"array as object", [](const KeyedUnarchiver& c) { return bool(c.decodeObject<TextRun>(QStringLiteral("runs"))); }},
        {"objects as texts", [](const KeyedUnarchiver& c) { return bool(c.decodeStrings(QStringLiteral("runs"))); }},
    };
    const QByteArray data = *KeyedArchiver::archivedData(sampleNote());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, since a failed one refuses later reads and would let the
        // next case pass for the wrong reason.
        const KeyedUnarchiver coder(data, {QStringLiteral("TestNote")});
        EXPECT_FALSE(c.read(coder));
        EXPECT_TRUE(coder.hasFailed());
    }
}

TEST(KeyedArchive, ArraysOfMixedElementsAreReadElementByElement)
{
    // An object, a text and a number in one array, put together by hand as CBOR.
    QCborArray items{object(QStringLiteral("TestRun"), QCborMap{{QStringLiteral("location"), 2}}),
                     QStringLiteral("stray"), 3.5};
    const QByteArray data = archiveWithRoot(object(QStringLiteral("List"), QCborMap{{QStringLiteral("items"), items}}));

    const KeyedUnarchiver coder(data, {QStringLiteral("List")});
    // Texts and numbers have no stored class, so the reader supplies names for them that go in the
    // same list as real classes.
    const auto elements = coder.decodeArray(QStringLiteral("items"),
                                            {QStringLiteral("TestRun"), KeyedUnarchiver::stringClassName(),
                                             KeyedUnarchiver::numberClassName()});
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), 3);
    EXPECT_EQ(elements->at(0).decode<TextRun>(), (TextRun{{}, 2}));
    // Asking an element for a kind it does not hold gives none without failing the reader, as the
    // last check on it confirms. Callers may therefore try one kind after another.
    EXPECT_FALSE(elements->at(0).stringValue());
    EXPECT_EQ(elements->at(1).className(), KeyedUnarchiver::stringClassName());
    EXPECT_EQ(elements->at(1).stringValue(), QStringLiteral("stray"));
    EXPECT_EQ(elements->at(2).numberValue(), 3.5);
    EXPECT_FALSE(coder.hasFailed());

    // Without numbers among the allowed classes the whole array is refused.
    const KeyedUnarchiver strict(data, {QStringLiteral("List")});
    EXPECT_FALSE(strict.decodeArray(QStringLiteral("items"), {QStringLiteral("TestRun"), KeyedUnarchiver::stringClassName()}));
    EXPECT_TRUE(strict.hasFailed());
}

TEST(KeyedArchive, PolymorphicReadsChooseByClassName)
{
    KeyedArchiver archiver(QStringLiteral("Holder"));
    archiver.encodeObject(QStringLiteral("item"), TextRun{{QStringLiteral("Italic")}, 1});
    const KeyedUnarchiver coder(archiver.encodedData(), {QStringLiteral("Holder")});
    // This form returns a reader for the nested object instead of a decoded value. The caller
    // looks at its class name and then decodes the type that belongs to it.
    const std::optional<KeyedUnarchiver> item =
        coder.decodeObject(QStringLiteral("item"), {QStringLiteral("TestNote"), QStringLiteral("TestRun")});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->className(), QStringLiteral("TestRun"));
    EXPECT_EQ(item->decode<TextRun>(), (TextRun{{QStringLiteral("Italic")}, 1}));
}

TEST(KeyedArchive, DamagedBytesAreRefusedWithAReason)
{
    const QByteArray good = *KeyedArchiver::archivedData(sampleNote());
    QCborMap wrongArchiver;
    wrongArchiver.insert(QStringLiteral("archiver"), QStringLiteral("Other"));
    wrongArchiver.insert(QStringLiteral("version"), 1);
    wrongArchiver.insert(QStringLiteral("root"), QCborValue(nullptr));
    // Right in everything but its version, 2 instead of 1, so only the version check can refuse
    // it.
    QCborMap newer;
    newer.insert(QStringLiteral("archiver"), QStringLiteral("TandKit"));
    newer.insert(QStringLiteral("version"), 2);
    newer.insert(QStringLiteral("root"), QCborValue(nullptr));

    // In order: no bytes, plain text, an archive cut in half, a whole archive with one byte too
    // many, a wrong archiver name, a later version, valid CBOR without the envelope, and a root
    // object without its fields.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("not an archive"),
        good.left(good.size() / 2),
        good + QByteArray("x"),
        QCborValue(QCborKnownTags::Signature, wrongArchiver).toCbor(),
        QCborValue(QCborKnownTags::Signature, newer).toCbor(),
        QCborValue(QStringLiteral("text")).toCbor(),
        archiveWithRoot(QCborMap{{QStringLiteral("class"), QStringLiteral("TestNote")}}),
    };
    for (const QByteArray& data : damaged) {
        SCOPED_TRACE(data.toHex().toStdString());
        QString error;
        // Each kind of damage must give both none and a message, because none alone can also mean
        // an archive without a root.
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<Note>(data, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(KeyedArchive, ArchiveWithoutARootObjectReadsAsNoneWithoutError)
{
    QString error = QStringLiteral("unset");
    // A null root is a valid archive of nothing. The result is none as with damaged bytes, so only
    // the empty message tells the two apart.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject<Note>(archiveWithRoot(QCborValue(nullptr)), &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(KeyedArchive, EncoderFailureFailsTheWholeArchive)
{
    KeyedArchiver archiver(QStringLiteral("Holder"));
    // The error is raised while the nested object is encoded, yet it must reach the outer
    // archiver, which then hands out no bytes at all rather than an archive with a gap.
    archiver.encodeObject(QStringLiteral("item"), Refusing());
    EXPECT_TRUE(archiver.hasFailed());
    EXPECT_EQ(archiver.error(), QStringLiteral("cannot"));
    EXPECT_TRUE(archiver.encodedData().isEmpty());

    QString error;
    EXPECT_FALSE(KeyedArchiver::archivedData(Refusing(), &error));
    EXPECT_EQ(error, QStringLiteral("cannot"));
}

TEST(KeyedArchive, IndexSetRangesMustBeOrderedPairs)
{
    // Each list breaks one rule: a number without a partner, a start above its end, a negative
    // index, and a fraction.
    for (const QCborArray& ranges : {QCborArray{1}, QCborArray{5, 2}, QCborArray{-1, 2}, QCborArray{1.5, 2}}) {
        const QByteArray data = archiveWithRoot(
            object(QStringLiteral("Holder"),
                   QCborMap{{QStringLiteral("set"), object(QStringLiteral("IndexSet"), QCborMap{{QStringLiteral("ranges"), ranges}})}}));
        const KeyedUnarchiver coder(data, {QStringLiteral("Holder")});
        EXPECT_FALSE(coder.decodeIndexSet(QStringLiteral("set")));
        EXPECT_TRUE(coder.hasFailed());
    }
}

namespace {

// An object written by the test's function, for readers that take its fields apart by hand.
struct Mixed {
    // Must be set before encoding, since calling an empty std::function throws. A decoded object
    // has none, so it cannot be encoded again.
    std::function<void(KeyedArchiver&)> write;
    static QString archiveClassName() { return QStringLiteral("Mixed"); }
    void encode(KeyedArchiver& archiver) const { write(archiver); }
    static std::optional<Mixed> decode(const KeyedUnarchiver&) { return Mixed{}; }
};

TEST(KeyedArchive, DictionaryReadersListKeysAndReadMixedArraysAndEntriesAlone)
{
    // The keys are written out of alphabetical order so that the listing below can show that the
    // written order is kept.
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(Mixed{[](KeyedArchiver& a) {
        a.encode(QStringLiteral("b"), QStringLiteral("text"));
        // A default element stands for null. An object inside an array has to be made through the
        // archiver, unlike the plain values.
        a.encodeElements(QStringLiteral("a"), {KeyedArchiver::Element(true), KeyedArchiver::Element(qint64(7)),
                                               KeyedArchiver::Element(2.5), KeyedArchiver::Element(),
                                               a.objectElement(IndexSet(4))});
        a.encodeElement(QStringLiteral("n"), KeyedArchiver::Element());
        a.encode(QStringLiteral("z"), QByteArray("bytes"));
    }});
    ASSERT_TRUE(data);
    const KeyedUnarchiver coder(*data, {QStringLiteral("Mixed")});
    ASSERT_FALSE(coder.hasFailed());
    EXPECT_EQ(coder.keys(), QStringList({"b", "a", "n", "z"})); // as written
    EXPECT_EQ(coder.classNameForKey("b"), KeyedUnarchiver::stringClassName());
    EXPECT_EQ(coder.classNameForKey("n"), QString()); // null reads as absent
    EXPECT_EQ(coder.classNameForKey("missing"), QString());

    // Null elements pass only where allowed.
    const std::optional<KeyedUnarchiver> array = coder.decodeObject("a", {KeyedUnarchiver::arrayClassName()});
    ASSERT_TRUE(array);
    // The allowed classes apply to each element. Booleans pass as numbers, while null has to be
    // listed by its own name.
    const std::optional<QList<KeyedUnarchiver>> elements =
        array->arrayElements({KeyedUnarchiver::numberClassName(), KeyedUnarchiver::nullClassName(), "IndexSet"});
    ASSERT_TRUE(elements && elements->size() == 5);
    EXPECT_EQ((*elements)[0].boolValue(), true);
    // Element accessors are stricter than reads by key: 7 is not taken as a Boolean here, although
    // decodeBool() accepts an integer. In the same way 2.5 has no integer value, but it does have
    // a number value.
    EXPECT_EQ((*elements)[1].boolValue(), std::nullopt);
    EXPECT_EQ((*elements)[1].integerValue(), 7);
    EXPECT_EQ((*elements)[2].integerValue(), std::nullopt);
    EXPECT_EQ((*elements)[2].numberValue(), 2.5);
    EXPECT_TRUE((*elements)[3].isNull());
    EXPECT_EQ((*elements)[4].decode<IndexSet>(), IndexSet(4));
    EXPECT_FALSE(coder.hasFailed());

    // An entry read alone fails alone.
    const std::optional<KeyedUnarchiver> alone = coder.decodeValueSeparately("z", {KeyedUnarchiver::stringClassName()});
    EXPECT_FALSE(alone);
    EXPECT_FALSE(coder.hasFailed());
    // Still readable, because the mismatch at "z" was kept out of the shared failure state.
    EXPECT_EQ(coder.decodeString("b"), QStringLiteral("text"));
    // The array at "a" is not among the allowed classes. Read in the ordinary way, that mismatch
    // fails the whole reader, which from then on lists no keys either.
    const std::optional<KeyedUnarchiver> strict = coder.decodeObject("a", {KeyedUnarchiver::stringClassName()});
    EXPECT_FALSE(strict);
    EXPECT_TRUE(coder.hasFailed());
    EXPECT_TRUE(coder.keys().isEmpty());
    // Without null among the allowed classes, a null element fails the reader.
    const KeyedUnarchiver again(*data, {QStringLiteral("Mixed")});
    const std::optional<KeyedUnarchiver> array2 = again.decodeObject("a", {KeyedUnarchiver::arrayClassName()});
    ASSERT_TRUE(array2);
    EXPECT_FALSE(array2->arrayElements({KeyedUnarchiver::numberClassName(), "IndexSet"}));
    // The refusal happened in the array's reader but shows in the one it came from, so checking
    // the outermost reader is enough.
    EXPECT_TRUE(again.hasFailed());
}

} // namespace

TEST(KeyedArchive, ARootFieldArraysLengthIsReadWithoutBuildingTheArchive)
{
    // The length counts elements of any kind, here an object, a null and a number, so "Notes"
    // gives 3. The text that merely looks like an array gives none, while the empty array gives 0.
    const QCborMap fields{{QStringLiteral("Notes"), QCborArray{object(QStringLiteral("TestNote"), {}), QCborValue(nullptr), 3}},
                          {QStringLiteral("Empty"), QCborArray{}},
                          {QStringLiteral("Text"), QStringLiteral("[1, 2]")}};
    const QByteArray archive = archiveWithRoot(object(QStringLiteral("Dictionary"), fields));
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(archive, QStringLiteral("Notes")), 3);
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(archive, QStringLiteral("Empty")), 0);
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(archive, QStringLiteral("Text")), std::nullopt);
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(archive, QStringLiteral("Missing")), std::nullopt);
    // The field of an object inside is no field of the root.
    const QByteArray nested = archiveWithRoot(object(
        QStringLiteral("Dictionary"), QCborMap{{QStringLiteral("Inner"), object(QStringLiteral("Dictionary"), fields)}}));
    // Only fields directly in the root count, so the "Notes" one level further down is not found.
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(nested, QStringLiteral("Notes")), std::nullopt);

    // An array of no stated length is counted to its end.
    QByteArray unstated;
    // A stream writer is used because it can start an array without giving its length, so a reader
    // has to find the end by itself.
    QCborStreamWriter writer(&unstated);
    // The envelope and the root object as the archiver lays them out, up to the array.
    writer.append(QCborKnownTags::Signature);
    // The number given is of key and value pairs, here archiver, version and root. It must match
    // what is appended before the map is closed.
    writer.startMap(3);
    // Two whole pairs and then the key "root" alone; its value is the map started next.
    for (const QCborValue& value : {QCborValue(QStringLiteral("archiver")), QCborValue(QStringLiteral("TandKit")),
                                    QCborValue(QStringLiteral("version")), QCborValue(1), QCborValue(QStringLiteral("root"))})
        value.toCbor(writer);
    // Two pairs again: the class with its name, then "fields", whose value is the following map
    // with its single entry.
    writer.startMap(2);
    for (const char* text : {"class", "Dictionary", "fields"})
        writer.append(QLatin1StringView(text));
    writer.startMap(1);
    writer.append(QLatin1StringView("Notes"));
    // No length is passed, so the array is written as open-ended and closed by a marker after its
    // five elements.
    writer.startArray();
    for (int i = 0; i < 5; ++i)
        writer.append(i);
    writer.endArray();
    // Closes the maps from the inside out: the fields, the root object and the envelope.
    writer.endMap();
    writer.endMap();
    writer.endMap();
    EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(unstated, QStringLiteral("Notes")), 5);

    // What is no archive has no such array.
    for (const QByteArray& data : {QByteArray(), QByteArray(R"({"Notes":[1,2]})"), QCborValue(fields).toCbor(),
                                   archiveWithRoot(QCborValue(nullptr))})
        EXPECT_EQ(KeyedUnarchiver::rootFieldArrayLength(data, QStringLiteral("Notes")), std::nullopt) << data.toHex().constData();
}
