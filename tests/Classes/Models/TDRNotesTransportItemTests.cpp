// The transport item of note drags and copies: its JSON form (members, optional ones left out,
// empty entries), reading it back, what fails either way, and its two clipboard types.
#include "Classes/Models/TDRNotesTransportItem.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Extensions/TypeIdentifiers.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

// Gives a note with a chosen id and text and a fixed position away from the origin, so that a
// position lost in the JSON would break the comparison by value.
std::shared_ptr<TDRNote> textNote(qint64 uniqueID, const QString& text)
{
    auto note = std::make_shared<TDRNote>();
    note->setUniqueID(uniqueID);
    note->setString(text);
    note->setPosition(QPointF(12, 30));
    return note;
}

// Sorted so that a comparison of member names does not depend on the order in which the object
// lists them.
QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

// Goes through the text and not just the JSON object, so parsing is covered too. After the round
// trip it looks at the encoded object itself, because a writer and a reader that changed together
// would still agree with each other while the stored form had moved.
TEST(TDRNotesTransportItem, EveryFieldComesBackThroughItsJSONText)
{
    NoteStyle style;
    style.setName(QStringLiteral("Loud"));
    style.setKeyboardShortcut(QStringLiteral("l"));
    style.setAttributes(NoteStyle::Attributes{.fontSize = 28.0, .isBold = true});
    const QUuid canvas = QUuid::createUuid();
    const TDRNotesTransportItem item{
        .notes = {textNote(4, QStringLiteral("first")), nullptr, textNote(9, QStringLiteral("third"))},
        .thoughtGroupViewID = canvas,
        .labels = {Label(QStringLiteral("between"), IndexSet{4, 9})},
        .draggedNoteIndex = 2,
        .isDraggingFromStyles = false,
        .style = style,
        .centerOffset = QSizeF(-3.5, 8),
        .mouseOffset = QSizeF(1, 2),
    };

    const TDRNotesTransportItem back = TDRNotesTransportItem::fromJSONData(item.jsonData());
    // Stops the test on a wrong size, as the lines below index into the list and dereference its
    // entries.
    ASSERT_EQ(back.notes.size(), 3u);
    EXPECT_EQ(*back.notes[0], *item.notes[0]);
    EXPECT_EQ(back.notes[1], nullptr) << "an empty entry stays empty";
    EXPECT_EQ(*back.notes[2], *item.notes[2]);
    EXPECT_EQ(back.thoughtGroupViewID, canvas);
    EXPECT_EQ(back.labels, item.labels);
    EXPECT_EQ(back.draggedNoteIndex, 2);
    EXPECT_FALSE(back.isDraggingFromStyles);
    ASSERT_TRUE(back.style);
    EXPECT_EQ(*back.style, style) << "the same id";
    // The id, name, shortcut and attributes are each checked as well, so the result does not rest
    // on which of them the equality of styles looks at.
    EXPECT_EQ(back.style->uniqueID(), style.uniqueID());
    EXPECT_EQ(back.style->name(), QStringLiteral("Loud"));
    EXPECT_EQ(back.style->keyboardShortcut(), QStringLiteral("l"));
    EXPECT_EQ(back.style->attributes(), style.attributes());
    EXPECT_EQ(back.centerOffset, QSizeF(-3.5, 8));
    EXPECT_EQ(back.mouseOffset, QSizeF(1, 2));

    const QJsonObject object = item.encode();
    // The id is written in upper case and without braces, whereas QUuid's own toString() gives
    // lower case with braces.
    EXPECT_EQ(object.value(QStringLiteral("thoughtGroupViewID")).toString(), canvas.toString(QUuid::WithoutBraces).toUpper());
    // An empty slot is written as null and not skipped. Skipping it would move the third note to
    // index 1 and leave the dragged index 2 pointing past the end.
    EXPECT_TRUE(object.value(QStringLiteral("notes")).toArray().at(1).isNull());
    // A size is a two-number array, width first.
    EXPECT_EQ(object.value(QStringLiteral("centerOffset")).toArray(), (QJsonArray{-3.5, 8}));
}

// The canvas id, dragged index and style are left out when unset, and the other five members are
// always written. That includes a mouse offset of (0, 0), which the dictionary form would omit.
TEST(TDRNotesTransportItem, OptionalFieldsAreLeftOutAndDefaultsHold)
{
    const TDRNotesTransportItem item{.notes = {}, .thoughtGroupViewID = std::nullopt};
    EXPECT_TRUE(item.labels.empty());
    EXPECT_EQ(item.centerOffset, QSizeF(0, 0));
    EXPECT_EQ(item.mouseOffset, QSizeF(0, 0));

    const QJsonObject object = item.encode();
    EXPECT_EQ(keysOf(object), (QStringList{QStringLiteral("centerOffset"), QStringLiteral("isDraggingFromStyles"),
                                           QStringLiteral("labels"), QStringLiteral("mouseOffset"),
                                           QStringLiteral("notes")}));
    const TDRNotesTransportItem back = TDRNotesTransportItem::decode(object);
    EXPECT_TRUE(back.notes.empty());
    EXPECT_EQ(back.thoughtGroupViewID, std::nullopt);
    EXPECT_EQ(back.draggedNoteIndex, std::nullopt);
    EXPECT_EQ(back.style, std::nullopt);

    // Null stands for a missing optional member too.
    QJsonObject withNulls = object;
    withNulls.insert(QStringLiteral("draggedNoteIndex"), QJsonValue::Null);
    withNulls.insert(QStringLiteral("style"), QJsonValue::Null);
    EXPECT_EQ(TDRNotesTransportItem::decode(withNulls).draggedNoteIndex, std::nullopt);
}

// Each case starts from an encoding that the item itself wrote and changes one member, so the
// error can be put down to that member.
TEST(TDRNotesTransportItem, WhatDoesNotReadRaisesADecodingError)
{
    const QJsonObject good = TDRNotesTransportItem{.notes = {textNote(1, QStringLiteral("a"))}}.encode();
    auto without = [&good](const char* key) {
        QJsonObject object = good;
        object.remove(QLatin1StringView(key));
        return object;
    };
    // Replaces a member that is there and adds one that is not. The good object has no dragged
    // index, canvas id or style, so for those this shows that an optional member may be missing
    // but not malformed.
    auto with = [&good](const char* key, const QJsonValue& value) {
        QJsonObject object = good;
        object.insert(QLatin1StringView(key), value);
        return object;
    };
    // The five members written for each item are also required when reading; a missing one does
    // not fall back to its default.
    for (const char* key : {"notes", "labels", "isDraggingFromStyles", "centerOffset", "mouseOffset"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(TDRNotesTransportItem::decode(without(key)), DecodingError);
    }
    // Values close to the right kind are refused as well: 1 is not taken for true, 1.5 is not cut
    // down to index 1, and a size needs both of its numbers.
    const std::pair<const char*, QJsonValue> wrong[] = {
        {"notes", QJsonValue(3)},
        {"isDraggingFromStyles", QJsonValue(1)},
        {"draggedNoteIndex", QJsonValue(1.5)},
        {"thoughtGroupViewID", QJsonValue(QStringLiteral("not an id"))},
        {"labels", QJsonArray{QJsonValue(QStringLiteral("label"))}},
        {"style", QJsonObject{{QStringLiteral("name"), QStringLiteral("half a style")}}},
        {"mouseOffset", QJsonArray{1}},
    };
    for (const auto& [key, value] : wrong) {
        SCOPED_TRACE(key);
        EXPECT_THROW(TDRNotesTransportItem::decode(with(key, value)), DecodingError);
    }
    // Four ways for the whole to be wrong: a root that is an array, text that breaks off, text
    // that parses but holds an array, and no text at all.
    EXPECT_THROW(TDRNotesTransportItem::decode(QJsonArray{}), DecodingError);
    EXPECT_THROW(TDRNotesTransportItem::fromJSONData("{\"notes\": ["), DecodingError);
    EXPECT_THROW(TDRNotesTransportItem::fromJSONData("[1, 2]"), DecodingError);
    EXPECT_THROW(TDRNotesTransportItem::fromJSONData(QByteArray()), DecodingError);
}

// JSON has no notation for NaN or infinity, and Qt would write null in their place, which could
// not be read back as a size. The error is therefore raised on writing, already in encode(),
// whichever side of the size is affected.
TEST(TDRNotesTransportItem, AnOffsetThatIsNoNumberCannotBeWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(TDRNotesTransportItem{.centerOffset = QSizeF(nan, 0)}.jsonData(), EncodingError);
    EXPECT_THROW(TDRNotesTransportItem{.mouseOffset = QSizeF(0, std::numeric_limits<double>::infinity())}.encode(),
                 EncodingError);
}

// The MIME names are spelled out here and not derived, so a change to the mapping fails this test
// instead of silently altering what goes on the clipboard.
TEST(TDRNotesTransportItem, ItsClipboardTypesAreTheNotesOwnIdentifiersUnderMIMENamesOfOurOwn)
{
    EXPECT_EQ(PasteboardTypeIdentifier::TDRNotes, rawValue(TDRNoteUTIString::notes));
    EXPECT_EQ(PasteboardTypeIdentifier::TDRNoteStyle, rawValue(TDRNoteUTIString::noteStyle));
    EXPECT_EQ(mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNotes),
              QStringLiteral("application/x-tandrel-notes"));
    EXPECT_EQ(mimeTypeNameForIdentifier(PasteboardTypeIdentifier::TDRNoteStyle),
              QStringLiteral("application/x-tandrel-note-style"));
}

TEST(TDRNotesTransportItem, ItsNotesAreCountedWithoutParsingTheText)
{
    for (const size_t count : {size_t(0), size_t(1), size_t(3)}) {
        TDRNotesTransportItem item;
        // The note text is full of brackets, braces and commas, which must not count as list
        // structure while they stand inside a string. The entry at index 1 is null and still
        // counts, so a count of 3 means two notes and one empty slot.
        for (size_t i = 0; i < count; ++i)
            item.notes.push_back(i == 1 ? nullptr : textNote(qint64(i), QStringLiteral("[a, b], {c}")));
        // A label is present even when there are no notes, so entries outside the note list must
        // not add to the count.
        item.labels = {Label(QStringLiteral("x"), IndexSet{0, 2})};
        EXPECT_EQ(TDRNotesTransportItem::noteCountOfJSONData(item.jsonData()), qsizetype(count));
    }
    // Bytes that fromJSONData refuses for want of a note list have no count.
    for (const QByteArray& data : {QByteArray("[1, 2]"), QByteArray(), QByteArray(R"({"notes": 3})"),
                                   QByteArray(R"({"labels": []})")})
        EXPECT_EQ(TDRNotesTransportItem::noteCountOfJSONData(data), std::nullopt) << data.constData();
}
