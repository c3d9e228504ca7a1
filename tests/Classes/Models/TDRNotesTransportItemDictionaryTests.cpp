// The transport item's dictionary form: what is written when, and what reading takes or leaves.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Four entries are written even for a default item; the dragged index, canvas id, style and mouse
// offset appear only when there is something to store. Reading is more lenient than writing: an
// empty dictionary gives the defaults, even for those four.
TEST(TDRNotesTransportItemDictionary, TheDefaultItemWritesOnlyWhatIsAlwaysThere)
{
    const QVariantMap dictionary = TDRNotesTransportItem{}.asDict();
    EXPECT_EQ(QStringList(dictionary.keys()),
              QStringList({"CenterOffset", "IsDraggingFromStyles", "Labels", "Notes"}));
    EXPECT_TRUE(dictionary.value("Labels").toMap().isEmpty());
    EXPECT_EQ(dictionary.value("IsDraggingFromStyles"), QVariant(false));

    const TDRNotesTransportItem read = TDRNotesTransportItem::fromDict({});
    EXPECT_TRUE(read.notes.empty());
    EXPECT_TRUE(read.labels.empty());
    EXPECT_FALSE(read.isDraggingFromStyles);
    EXPECT_EQ(read.centerOffset, QSizeF(0, 0));
    EXPECT_EQ(read.mouseOffset, QSizeF(0, 0));
}

TEST(TDRNotesTransportItemDictionary, EveryFieldReadsBack)
{
    auto note = std::make_shared<TDRNote>();
    TDRNotesTransportItem item{
        .notes = {note, nullptr},
        .thoughtGroupViewID = QUuid::createUuid(),
        .labels = {Label(QStringLiteral("first"), IndexSet::fromRange(3, 3)), Label(QStringLiteral("x"), IndexSet())},
        .draggedNoteIndex = 1,
        .isDraggingFromStyles = true,
        .centerOffset = QSizeF(10.04, 20.06),
        .mouseOffset = QSizeF(-5, 10),
    };
    IndexSet pair(3);
    pair.insert(7);
    // Both labels connect the same notes. The dictionary keys labels by their note ids, here
    // "3,7", so the later label replaces the earlier one and a single label reads back. Code that
    // needs two labels on one set of notes can't rely on this form.
    item.labels = {Label(QStringLiteral("first"), pair), Label(QStringLiteral("later"), pair)};
    const QVariantMap dictionary = item.asDict();
    EXPECT_EQ(dictionary.value("Labels").toMap(), QVariantMap({{QStringLiteral("3,7"), QStringLiteral("later")}}));
    EXPECT_TRUE(dictionary.contains("MouseOffset"));

    const TDRNotesTransportItem read = TDRNotesTransportItem::fromDict(dictionary);
    ASSERT_EQ(read.notes.size(), 2u);
    // Compares pointers: the dictionary carries the note object itself, not a copy. Separate notes
    // appear only once the dictionary has gone through the archive.
    EXPECT_EQ(read.notes[0], note);
    EXPECT_EQ(read.notes[1], nullptr);
    EXPECT_EQ(read.thoughtGroupViewID, item.thoughtGroupViewID);
    ASSERT_EQ(read.labels.size(), 1u);
    EXPECT_EQ(read.labels[0].string(), QStringLiteral("later"));
    EXPECT_EQ(read.labels[0].connectedNoteIDs(), pair);
    EXPECT_EQ(read.draggedNoteIndex, 1);
    EXPECT_TRUE(read.isDraggingFromStyles);
    // The centre offset is rounded to one decimal place on the way: 10.04 becomes 10 and 20.06
    // becomes 20.1. The JSON form has no such case in its tests.
    EXPECT_EQ(read.centerOffset, QSizeF(10, 20.1));
    EXPECT_EQ(read.mouseOffset, QSizeF(-5, 10));
}

// A mouse offset is written only if at least one side is above zero. (-5, 10) in the test before
// is therefore kept whole, while (-5, -10) is dropped and reads back as (0, 0).
TEST(TDRNotesTransportItemDictionary, OffsetsWithoutAPositiveSideAreNotWritten)
{
    for (const QSizeF offset : {QSizeF(-5, -10), QSizeF(0, 0)}) {
        const QVariantMap dictionary = TDRNotesTransportItem{.mouseOffset = offset}.asDict();
        EXPECT_FALSE(dictionary.contains("MouseOffset")) << offset.width();
        EXPECT_EQ(TDRNotesTransportItem::fromDict(dictionary).mouseOffset, QSizeF(0, 0));
    }
}

// Entries are taken by their actual type, not by what QVariant could convert them to: the text "3"
// would convert to the number 3 and the number 1 to true, yet both are ignored. A bad entry raises
// nothing here, unlike in the JSON form, where it throws.
TEST(TDRNotesTransportItemDictionary, EntriesOfTheWrongKindKeepTheDefaults)
{
    const TDRNotesTransportItem read = TDRNotesTransportItem::fromDict({
        {"DraggedNoteIndex", QStringLiteral("3")},
        {"CenterOffset", QStringLiteral("no size")},
        {"ThoughtGroupViewID", QStringLiteral("no uuid")},
        {"Notes", QStringLiteral("no notes")},
        {"IsDraggingFromStyles", 1},
    });
    EXPECT_EQ(read.draggedNoteIndex, std::nullopt);
    EXPECT_EQ(read.centerOffset, QSizeF(0, 0));
    EXPECT_EQ(read.thoughtGroupViewID, std::nullopt);
    EXPECT_TRUE(read.notes.empty());
    EXPECT_FALSE(read.isDraggingFromStyles);
}

} // namespace
