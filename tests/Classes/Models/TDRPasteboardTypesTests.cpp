// The framework's pasteboard types: identifiers, their MIME types, the paste list and the two
// drop targets' lists.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/TypeIdentifiers.h"
#include "Platform/PasteboardTypes.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Two checks run over one table: each constant equals its literal identifier, and each identifier
// maps to a MIME type that no other row shares. The identifiers are spelled out because programs
// meet on the pasteboard by these exact strings, so a changed constant has to fail here.
TEST(TDRPasteboardTypes, TheConstantsAreTheNoteModelsIdentifiers)
{
    namespace T = PasteboardType;
    const std::vector<std::pair<QString, const char*>> expected{
        {T::TDRInternal(), "com.tandrel.internal.pboardTypeV2"},
        {T::TDRInternalV1(), "com.tandrel.internal.pboardType"},
        {T::TDRNotes(), "com.tandrel.notes.pboardType"},
        {T::TDRFlat(), "com.merrowquay.quillmesh.flatPboardType"},
        {T::TDRStructured(), "com.merrowquay.quillmesh.structuredPboardTypeV2"},
        {T::TDRStructuredV1(), "com.merrowquay.quillmesh.structuredPboardType"},
        {T::TDRNoteStyle(), "com.tandrel.note-style.pboardType"},
        {T::DraftwellFreeformV3(), "com.merrowquay.draftwell.pasteboard.freeform-cards"},
        {T::DraftwellFreeformV2(), "com.merrowquay.draftwell-freeform.pboardType"},
        {T::DraftwellNotesV3(), "com.merrowquay.draftwell.pasteboard.note-objects"},
        {T::DraftwellNotesV2(), "com.merrowquay.noteObjects.pboardType"},
    };
    QSet<QString> mimeTypes;
    for (const auto& [constant, identifier] : expected) {
        EXPECT_EQ(constant, QString::fromLatin1(identifier));
        // Each has a MIME type of its own.
        const QString mimeType = pasteboardTypeMapping(constant).mimeType;
        EXPECT_TRUE(mimeType.startsWith(QStringLiteral("application/x-"))) << qPrintable(mimeType);
        mimeTypes.insert(mimeType);
    }
    // A set drops duplicates, so two identifiers sharing a MIME type would leave 10 or fewer
    // entries from the 11 rows above.
    EXPECT_EQ(mimeTypes.size(), 11);
    // The literal strings the style drag and the registrations use.
    EXPECT_EQ(T::TDRNotes(), PasteboardTypeIdentifier::TDRNotes);
    EXPECT_EQ(T::TDRNoteStyle(), PasteboardTypeIdentifier::TDRNoteStyle);
    // Both routes from an identifier to its MIME type have to agree, or data offered through one
    // would not be found through the other.
    EXPECT_EQ(mimeTypeNameForIdentifier(T::TDRNotes()), pasteboardTypeMapping(T::TDRNotes()).mimeType);
}

TEST(TDRPasteboardTypes, PasteTakesSixTypesInOrderWithoutRTFD)
{
    const QStringList types = TDRCoordinator::allowedPasteTypes();
    // List equality compares positions too, so moving a type fails as surely as dropping one.
    EXPECT_EQ(types, QStringList({PasteboardType::TDRInternal(), PasteboardType::TDRInternalV1(),
                                  StandardPasteboardType::fileURL, StandardPasteboardType::tiff,
                                  StandardPasteboardType::rtf, StandardPasteboardType::string}));
    EXPECT_FALSE(types.contains(StandardPasteboardType::rtfd));
}

TEST(TDRPasteboardTypes, TheDropTargetsLists)
{
    const QStringList canvas = PasteboardType::canvasDropTypes();
    // Stops the test on a wrong size, since first(), last() and canvas[1] need elements to be
    // there.
    ASSERT_EQ(canvas.size(), 12);
    EXPECT_EQ(canvas.first(), PasteboardType::TDRNotes());
    EXPECT_EQ(canvas[1], PasteboardType::TDRNoteStyle());
    EXPECT_EQ(canvas.last(), PasteboardType::DraftwellNotesV2());
    EXPECT_FALSE(canvas.contains(PasteboardType::TDRFlat()));
    EXPECT_FALSE(canvas.contains(PasteboardType::TDRStructured()));
    // This target takes exactly the two types that lead the canvas list, in the same order.
    EXPECT_EQ(PasteboardType::noteStylesTableDropTypes(),
              QStringList({PasteboardType::TDRNotes(), PasteboardType::TDRNoteStyle()}));
}

} // namespace
