/*
 * Checks the conversions between the note's enumerations and the fixed texts used for them in XML,
 * on the pasteboard and in JSON. For the XML keys and the pasteboard types, a loop casts each
 * index to the enumeration, compares its raw text with a list and looks that text up again, so the
 * lists must follow the order of the enumerators. Lookups match the exact text and return nothing
 * for an unknown one. The JSON forms use the same texts, but reading throws a `DecodingError`
 * where a lookup would return nothing.
 */
#include "Classes/Models/TDRNoteVocabulary.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/DecodingError.h"

#include <QJsonValue>
#include <gtest/gtest.h>

using namespace tdr;

TEST(TDRNoteVocabulary, XMLKeysHaveTheirDocumentNames)
{
    // Position in this list is the enumerator's value. A key inserted in the middle of the
    // enumeration needs its text at the same place here, or every later comparison is off by one.
    const QStringList expected{
        "Shape", "Note", "ID", "FontSize", "Position", "Width", "Height", "Level", "Faded", "Shadow", "Sticky",
        "Appearance", "Alignment", "Right", "Center", "Justify", "Left", "TextColor", "Border", "Weight", "Style",
        "Square", "Cloud", "Jagged", "Fill", "ImageData", "Type", "pdf", "png", "tif", "bmp", "gif", "jpg", "Name",
        "String", "ConnectedNoteIDs", "PointsToNoteIDs", "Formatting", "FormatRange", "Bold", "Italic", "Underline",
        "Strikethrough", "Link"};
    // This has to stop the test on a mismatch, since the loop uses the count to index `expected`
    // and would run past the end of a shorter list.
    ASSERT_EQ(expected.size(), tdrNoteXMLKeysCount);
    for (int i = 0; i < tdrNoteXMLKeysCount; ++i) {
        const auto key = static_cast<TDRNote::XMLKeys>(i);
        EXPECT_EQ(rawValue(key), expected[i]);
        EXPECT_EQ(xmlKeysFromRawValue(expected[i]), key) << expected[i].toStdString();
    }
    // The loop knows keys only by number, so it cannot notice enumerators that have swapped names.
    // These lines tie the names to their texts, above all `item` and `range`, whose texts are
    // different words.
    EXPECT_EQ(rawValue(TDRNote::XMLKeys::item), QStringLiteral("Note"));
    EXPECT_EQ(rawValue(TDRNote::XMLKeys::range), QStringLiteral("FormatRange"));
    EXPECT_EQ(rawValue(TDRNote::XMLKeys::link), QStringLiteral("Link"));
}

TEST(TDRNoteVocabulary, LookupsAreExact)
{
    // "range" is an enumerator's name and not its text, "tiff" and "jpeg" are longer spellings of
    // known types, and the last two show that spaces are not trimmed.
    const QStringList unknown{"note", "NOTE", "range", "tiff", "jpeg", "", " Note", "Note "};
    for (const QString& word : unknown)
        EXPECT_EQ(xmlKeysFromRawValue(word), std::nullopt) << word.toStdString();
    EXPECT_EQ(xmlKeysFromRawValue(QStringLiteral("Note")), TDRNote::XMLKeys::item);
    EXPECT_EQ(xmlKeysFromRawValue(QStringLiteral("FormatRange")), TDRNote::XMLKeys::range);

    EXPECT_EQ(xmlElementTypeFromRawValue(QStringLiteral("attribute")), TDRNote::XMLElementType::attribute);
    EXPECT_EQ(xmlElementTypeFromRawValue(QStringLiteral("child")), TDRNote::XMLElementType::child);
    EXPECT_EQ(xmlElementTypeFromRawValue(QStringLiteral("Child")), std::nullopt);

    EXPECT_EQ(imageKeysFromRawValue(QStringLiteral("ORLImageCompressionFactor")), TDRNote::ImageKeys::compressionFactorKey);
    EXPECT_EQ(imageKeysFromRawValue(QStringLiteral("ORLConvertAndCompressImages")),
              TDRNote::ImageKeys::convertAndCompressImagesKey);
    EXPECT_EQ(imageKeysFromRawValue(QStringLiteral("orlImageCompressionFactor")), std::nullopt);
    EXPECT_EQ(rawValue(TDRNote::ImageKeys::convertAndCompressImagesKey), QStringLiteral("ORLConvertAndCompressImages"));
    EXPECT_EQ(rawValue(TDRNote::ImageKeys::compressionFactorKey), QStringLiteral("ORLImageCompressionFactor"));
}

TEST(TDRNoteVocabulary, PasteboardTypesRoundTripThroughTheirLookup)
{
    const QStringList expected{"com.tandrel.internal.pboardTypeV2",
                               "com.tandrel.internal.pboardType",
                               "com.tandrel.notes.pboardType",
                               "com.merrowquay.quillmesh.flatPboardType",
                               "com.merrowquay.quillmesh.structuredPboardTypeV2",
                               "com.merrowquay.quillmesh.structuredPboardType",
                               "com.tandrel.note-style.pboardType",
                               "com.merrowquay.draftwell.pasteboard.freeform-cards",
                               "com.merrowquay.draftwell-freeform.pboardType",
                               "com.merrowquay.draftwell.pasteboard.note-objects",
                               "com.merrowquay.noteObjects.pboardType"};
    // As with the XML keys, a wrong count must end the test before the loop indexes the list.
    ASSERT_EQ(expected.size(), tdrNoteUTIStringCount);
    for (int i = 0; i < tdrNoteUTIStringCount; ++i) {
        const auto type = static_cast<TDRNote::UTIString>(i);
        EXPECT_EQ(rawValue(type), expected[i]);
        // The static member and the free function are two ways to the same text and must agree.
        EXPECT_EQ(TDRNote::utiString(type), rawValue(type));
        EXPECT_EQ(utiStringFromRawValue(rawValue(type)), type);
    }
    // Only the "t" of "type" differs in case from a known entry, which is enough to find nothing.
    EXPECT_EQ(utiStringFromRawValue(QStringLiteral("com.tandrel.notes.pboardtype")), std::nullopt);
}

TEST(TDRNoteVocabulary, JSONFormsAreTheRawTexts)
{
    EXPECT_EQ(toJSON(TDRNote::XMLKeys::range), QJsonValue(QStringLiteral("FormatRange")));
    EXPECT_EQ(xmlKeysFromJSON(QJsonValue(QStringLiteral("Note"))), TDRNote::XMLKeys::item);
    EXPECT_EQ(toJSON(TDRNote::XMLElementType::attribute), QJsonValue(QStringLiteral("attribute")));
    EXPECT_EQ(xmlElementTypeFromJSON(QJsonValue(QStringLiteral("attribute"))), TDRNote::XMLElementType::attribute);

    // Returns the kind of the error, or nothing if reading succeeds, so a missing exception shows
    // up as a failed comparison. An exception of another type is not caught and fails the test.
    const auto kindOfFailure = [](const QJsonValue& value) {
        try {
            xmlElementTypeFromJSON(value);
        } catch (const DecodingError& error) {
            return std::optional(error.kind());
        }
        return std::optional<DecodingError::Kind>();
    };
    // A string that is no known word counts as corrupted data, whereas a number or null is the
    // wrong type altogether.
    EXPECT_EQ(kindOfFailure(QJsonValue(QStringLiteral("Attribute"))), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(kindOfFailure(QJsonValue(1)), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(kindOfFailure(QJsonValue()), DecodingError::Kind::typeMismatch);
    EXPECT_THROW(xmlKeysFromJSON(QJsonValue(QStringLiteral("note"))), DecodingError);
}
