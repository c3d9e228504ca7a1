/*
 * Checks which settings a style takes from an existing note and which it can take only with the
 * help of the store that holds the note. Both tests read the same fully styled note. In one, the
 * store holds it and has a fake data manager that knows its frame; in the other, the store holds
 * only a different note.
 */
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "../FakeDataManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeDataManager;
using tdrtest::noteWithID;

namespace {

// A note with every setting a style can take from it.
std::shared_ptr<TDRNote> styledNote()
{
    auto note = noteWithID(4, {}, TDRNote::NoteType::shape);
    note->setFontSize(17.0);
    note->setTextColor(Color::deviceRGB(1, 0, 0, 1));
    note->setBorderThickness(3);
    note->setBorderType(NoteBorderStyle::cloud);
    note->setFillColor(Color::deviceRGB(0, 0, 1, 1));
    note->setAlignment(NSTextAlignment::center);
    note->setIndentLevel(2);
    note->setIsFaded(true);
    note->setIsStickyShape(true);
    note->setHasShadow(true);
    note->setString(QStringLiteral("Heading"));
    // The run spans the 7 characters of "Heading", so bold and underline cover the whole string.
    note->setAttributesInfo(std::vector<TDRNote::AttributeRun>{{.styles = {TDRNoteStyle::bold, TDRNoteStyle::underline}, .range = NSRange{0, 7}}});
    return note;
}

} // namespace

TEST(NoteStyleFromNote, ANoteOnTheBoardGivesEverySetting)
{
    auto manager = std::make_shared<FakeDataManager>();
    // The frame is keyed by position, not by ID: the styled note has ID 4 but is second in the
    // list passed to setNotes, so its index is 1.
    manager->canvas.frames[1] = QRectF(10, 20, 240, 90);
    DataStore store(manager);
    const auto note = styledNote();
    store.setNotes({noteWithID(1), note});

    const NoteStyle::Attributes values = NoteStyle::Attributes::from(*note, store);
    // Italic and strikethrough are expected as false, not unset, because the text was examined.
    // The border colour stays unset because the note was never given one.
    const NoteStyle::Attributes expected{
        .fontSize = 17.0,
        .textColor = Color::deviceRGB(1, 0, 0, 1),
        .borderThickness = 3,
        .borderType = NoteBorderStyle::cloud,
        .borderColor = std::nullopt,
        .fillColor = Color::deviceRGB(0, 0, 1, 1),
        .alignment = NSTextAlignment::center,
        .indentLevel = 2,
        .size = QSizeF(240, 90),
        .faded = true,
        .magnetic = true,
        .shadow = true,
        .isBold = true,
        .isItalic = false,
        .isUnderlined = true,
        .isStruckthrough = false,
    };
    EXPECT_EQ(values, expected);
}

TEST(NoteStyleFromNote, ANoteTheStoreDoesNotHoldGivesTheEightNoteValuesOnly)
{
    DataStore store;
    store.setNotes({noteWithID(1)});
    const auto note = styledNote();
    NoteStyle::Attributes values;
    const QStringList lines = tdrtest::captureLogLines([&] { values = NoteStyle::Attributes::from(*note, store); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Could not determine note index")});
    // Faded, magnetic, shadow, size and the text styles stay unset here, even though the note
    // itself has several of them switched on.
    EXPECT_EQ(values, (NoteStyle::Attributes{.fontSize = 17.0,
                                             .textColor = Color::deviceRGB(1, 0, 0, 1),
                                             .borderThickness = 3,
                                             .borderType = NoteBorderStyle::cloud,
                                             .fillColor = Color::deviceRGB(0, 0, 1, 1),
                                             .alignment = NSTextAlignment::center,
                                             .indentLevel = 2}));
}
