// The transport item's dictionary form in our keyed archive: written, read back, class-checked.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// A plain archive object whose fields the test chooses.
struct Probe {
    QString kind;
    static QString archiveClassName() { return QStringLiteral("Probe"); }
    void encode(KeyedArchiver& archiver) const { archiver.encode(QStringLiteral("kind"), kind); }
    // The tests only ever write a Probe. Reading one back gives nothing, and the refusals below
    // have to come before that matters.
    static std::optional<Probe> decode(const KeyedUnarchiver&) { return std::nullopt; }
};

// Builds an item in which each field differs from its default, so a field lost on the way shows up
// as a mismatch. The empty slot between the two notes checks that positions are kept: the dragged
// index 2 means the second note only while the null still takes up index 1. The canvas id is new
// on each call, so a test has to keep one item and compare against that, not call this twice.
TDRNotesTransportItem fullItem()
{
    auto first = std::make_shared<TDRNote>();
    first->setUniqueID(3);
    first->setString(QStringLiteral("first note"));
    auto second = std::make_shared<TDRNote>();
    second->setUniqueID(7);
    second->setString(QStringLiteral("second"));
    NoteStyle style;
    style.setName(QStringLiteral("Loud"));
    style.setAttributes({.fontSize = 28.0, .fillColor = Color::fromQColor(QColor(255, 128, 0)), .indentLevel = 2,
                         .size = QSizeF(120, 40.5), .isBold = true});
    // The set becomes {3, 7}, the ids of the two notes above, with a gap between them so that it
    // can't pass for a plain range.
    IndexSet pair(3);
    pair.insert(7);
    return TDRNotesTransportItem{
        .notes = {first, nullptr, second},
        .thoughtGroupViewID = QUuid::createUuid(),
        .labels = {Label(QStringLiteral("between"), pair)},
        .draggedNoteIndex = 2,
        .isDraggingFromStyles = true,
        .style = style,
        .centerOffset = QSizeF(150, 50),
        .mouseOffset = QSizeF(12.5, 0),
    };
}

// Goes through the archive in two stages: first the dictionary is compared with what asDict()
// gives, then the item built from it is compared with the original. A failure in the first stage
// points to the archive, one in the second to fromDict().
TEST(TDRNotesTransportItemArchive, TheDictionaryReadsBackEntryForEntry)
{
    const TDRNotesTransportItem item = fullItem();
    QString error;
    const std::optional<QByteArray> data = item.archivedDict(&error);
    ASSERT_TRUE(data) << error.toStdString();

    const std::optional<QVariantMap> dictionary = TDRNotesTransportItem::unarchivedDict(*data, &error);
    ASSERT_TRUE(dictionary) << error.toStdString();
    const QVariantMap written = item.asDict();
    // A QVariantMap hands out its keys in sorted order, so comparing the lists finds a missing or
    // an extra entry without depending on the order of writing.
    EXPECT_EQ(QStringList(dictionary->keys()), QStringList(written.keys()));
    // "Notes" is not in this list because the archive gives back separate note objects; they are
    // compared by value further down.
    for (const QString& key : {"Labels", "CenterOffset", "ThoughtGroupViewID", "DraggedNoteIndex",
                               "IsDraggingFromStyles", "Style", "MouseOffset"})
        EXPECT_EQ(dictionary->value(key), written.value(key)) << key.toStdString();

    const TDRNotesTransportItem read = TDRNotesTransportItem::fromDict(*dictionary);
    ASSERT_EQ(read.notes.size(), 3u);
    // Has to stop the test on failure, since both pointers are dereferenced below.
    ASSERT_TRUE(read.notes[0] && read.notes[2]);
    EXPECT_EQ(read.notes[1], nullptr);
    EXPECT_NE(read.notes[0], item.notes[0]); // a separate note, equal in value
    EXPECT_EQ(*read.notes[0], *item.notes[0]);
    EXPECT_EQ(*read.notes[2], *item.notes[2]);
    EXPECT_EQ(read.thoughtGroupViewID, item.thoughtGroupViewID);
    ASSERT_EQ(read.labels.size(), 1u);
    EXPECT_EQ(read.labels[0].string(), QStringLiteral("between"));
    EXPECT_EQ(read.draggedNoteIndex, 2);
    EXPECT_TRUE(read.isDraggingFromStyles);
    ASSERT_TRUE(read.style);
    EXPECT_EQ(read.style->name(), QStringLiteral("Loud"));
    EXPECT_EQ(read.style->attributes(), item.style->attributes());
    EXPECT_EQ(read.centerOffset, QSizeF(150, 50));
    EXPECT_EQ(read.mouseOffset, QSizeF(12.5, 0));
}

// Here the optional fields are unset, so the archive must cope with entries that are absent and
// with empty collections. Both calls also leave out the error argument, which callers may do.
TEST(TDRNotesTransportItemArchive, TheDefaultItemReadsBackAsTheDefault)
{
    const std::optional<QByteArray> data = TDRNotesTransportItem{}.archivedDict();
    ASSERT_TRUE(data);
    const std::optional<QVariantMap> dictionary = TDRNotesTransportItem::unarchivedDict(*data);
    ASSERT_TRUE(dictionary);
    const TDRNotesTransportItem read = TDRNotesTransportItem::fromDict(*dictionary);
    EXPECT_TRUE(read.notes.empty());
    EXPECT_TRUE(read.labels.empty());
    EXPECT_FALSE(read.thoughtGroupViewID);
    EXPECT_FALSE(read.style);
    EXPECT_EQ(read.centerOffset, QSizeF(0, 0));
}

// Covers three kinds of refusal: a wrong root class, a wrong class deeper inside, and bytes that
// are no complete archive. Each must return nothing.
TEST(TDRNotesTransportItemArchive, OtherArchivesAndOtherBytesAreRefused)
{
    QString error;
    // A root of another class.
    const std::optional<QByteArray> probe = KeyedArchiver::archivedData(Probe{QStringLiteral("x")});
    ASSERT_TRUE(probe);
    EXPECT_FALSE(TDRNotesTransportItem::unarchivedDict(*probe, &error));
    // The message has to name the class that was found, which ties the refusal to the class check
    // and not to some other failure.
    EXPECT_TRUE(error.contains(QStringLiteral("Probe"))) << error.toStdString();
    // A dictionary holding an object of a class no dictionary may hold.
    struct Holder {
        // Passing itself off as "Dictionary" gets this root past the check that stopped the bare
        // Probe above. The refusal must then come from the Probe stored under "Notes", so a check
        // of the root class alone would fail this test.
        static QString archiveClassName() { return QStringLiteral("Dictionary"); }
        void encode(KeyedArchiver& archiver) const { archiver.encodeObject(QStringLiteral("Notes"), Probe{}); }
        static std::optional<Holder> decode(const KeyedUnarchiver&) { return std::nullopt; }
    };
    const std::optional<QByteArray> holder = KeyedArchiver::archivedData(Holder{});
    ASSERT_TRUE(holder);
    EXPECT_FALSE(TDRNotesTransportItem::unarchivedDict(*holder, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Probe"))) << error.toStdString();
    // Empty bytes, plain text and an archive cut off halfway. The last one begins like a real
    // archive, so looking at the start of the data is not enough to accept it.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an archive"), probe->left(probe->size() / 2)})
        EXPECT_FALSE(TDRNotesTransportItem::unarchivedDict(bytes));
}

} // namespace

// The count takes in the empty slot: two notes and a null give 3. An archived item without notes
// gives 0, while JSON text and an archive with another root give no count, so callers can tell "no
// notes" from "not such an archive".
TEST(TDRNotesTransportItemArchive, ItsNotesAreCountedWithoutReadingTheArchive)
{
    const TDRNotesTransportItem item = fullItem();
    EXPECT_EQ(TDRNotesTransportItem::noteCountOfArchivedDict(*item.archivedDict()), 3);
    EXPECT_EQ(TDRNotesTransportItem::noteCountOfArchivedDict(*TDRNotesTransportItem().archivedDict()), 0);
    EXPECT_EQ(TDRNotesTransportItem::noteCountOfArchivedDict(item.jsonData()), std::nullopt);
    EXPECT_EQ(TDRNotesTransportItem::noteCountOfArchivedDict(*KeyedArchiver::archivedData(Probe{QStringLiteral("x")})),
              std::nullopt);
}

// Found by fuzzing: an entry whose class says data (or string) around a value of another kind.
// The seed's first byte chooses the fuzzer's reader; the archive follows it.
TEST(TDRNotesTransportItemArchive, AnEntryOfAnotherKindThanItsClassSaysIsRefused)
{
    const QByteArray seed = tdrtest::fixtureData(QStringLiteral("pasteboard/mislabelled-data.archive.seed"));
    // At least one byte must follow the leading one. Otherwise mid(1) would be empty and the test
    // would pass on the refusal of empty bytes, which is checked elsewhere.
    ASSERT_GT(seed.size(), 1);
    QString error;
    EXPECT_FALSE(TDRNotesTransportItem::unarchivedDict(seed.mid(1), &error));
    // Only the presence of a message is required here, not its wording.
    EXPECT_FALSE(error.isEmpty());
}
