// The application's forms of the note-style operations: style and flat attribute dictionaries,
// style arrays and imported styles read and handed on, and what absent or foreign values do.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/HeardNotifications.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Platform/AttributedString.h"

#include <QVariantHash>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

namespace Key = NoteStyleKey;

// The key constants are plain characters, while the dictionaries need QString keys.
QString key(const char* text) { return QString::fromLatin1(text); }

// A flat dictionary: the font part only, a size of 30, and a bold flag.
QVariantMap flatAttributes()
{
    // The flags that say which parts a style includes sit beside the attribute values in one
    // level. A test can thus check whether an operation reads the flags, the values or both.
    return QVariantMap{
        {key(Key::includesFontStyle), true},          {key(Key::includesTextAlignmentAndIndent), false},
        {key(Key::includesBodyStyle), false},         {key(Key::includesTextColor), false},
        {key(Key::includesFadedSetting), true},       {key(Key::fontSize), 30.0},
        {key(Key::isBold), true},                     {key(Key::faded), true},
    };
}

QStringList names(const DataStore& store)
{
    QStringList list;
    for (const NoteStyle& style : store.noteStyles())
        list << style.name();
    return list;
}

// A style with nothing but a name set, for tests that follow styles by name through the list.
NoteStyle named(const QString& name)
{
    NoteStyle style;
    style.setName(name);
    return style;
}

} // namespace

TEST(TDRCoordinatorBridgingStyles, AddingNeedsAttributesAndAName)
{
    CoordinatedBoard board;
    // Empties the list first, so the checks below see only the styles that this test adds.
    board.store().setNoteStyles({});
    TDRCoordinator& coordinator = *board.coordinator;

    // The first call has no name and the second has no attributes. Either one missing is enough
    // for nothing to be added and no undo step to be made.
    coordinator.addNoteStyleAttributes(flatAttributes(), std::nullopt, QStringLiteral("k"));
    coordinator.addNoteStyleAttributes(std::nullopt, QStringLiteral("Nothing"), std::nullopt);
    EXPECT_TRUE(board.store().noteStyles().empty());
    EXPECT_FALSE(board.undo->canUndo());

    coordinator.addNoteStyleAttributes(flatAttributes(), QStringLiteral("Big"), std::nullopt);
    ASSERT_EQ(board.store().noteStyles().size(), 1u);
    // A reference into the store's list, so it is only good until the list next changes.
    const NoteStyle& added = board.store().noteStyles().front();
    EXPECT_EQ(added.name(), QStringLiteral("Big"));
    EXPECT_EQ(added.keyboardShortcut(), QString()) << "no shortcut";
    // The font flag is not listed and so is compared at its default, which must match the true
    // given in the dictionary.
    EXPECT_EQ(added.includedAttributes(), (NoteStyle::IncludedAttributes{.textAlignmentAndIndent = false,
                                                                         .bodyStyle = false,
                                                                         .textColor = false,
                                                                         .fadedSetting = true}));
    // Attributes that the dictionary did not mention have to stay at their defaults for this
    // comparison to hold.
    EXPECT_EQ(added.attributes(), (NoteStyle::Attributes{.fontSize = 30.0, .faded = true, .isBold = true}));
    EXPECT_TRUE(board.undo->canUndo());
}

// Redefining puts a new style in the old one's place in the list, under a new ID. Code that holds
// on to the old ID can no longer find the style by it.
TEST(TDRCoordinatorBridgingStyles, ARedefinitionAnswersToANewUniqueID)
{
    CoordinatedBoard board;
    board.store().setNoteStyles({named(QStringLiteral("First")), named(QStringLiteral("Second"))});
    // Kept as a copy, because the style that carries this ID is about to be replaced.
    const QString oldID = board.store().noteStyles()[0].uniqueID();
    TDRCoordinator& coordinator = *board.coordinator;

    // A new name alone is not enough: without attributes the style stays as it is, and there is
    // nothing to undo.
    coordinator.redefineNoteStyleAttributesWithUniqueID(oldID, std::nullopt, QStringLiteral("Gone"), std::nullopt);
    EXPECT_EQ(names(board.store()), (QStringList{"First", "Second"}));
    EXPECT_FALSE(board.undo->canUndo());

    coordinator.redefineNoteStyleAttributesWithUniqueID(oldID, flatAttributes(), QStringLiteral("Redone"), std::nullopt);
    EXPECT_EQ(names(board.store()), (QStringList{"Redone", "Second"}));
    EXPECT_NE(board.store().noteStyles()[0].uniqueID(), oldID);
    EXPECT_EQ(board.store().noteStyles()[0].attributes().fontSize, 30.0);
    EXPECT_EQ(board.store().noteStyles()[0].keyboardShortcut(), QString());

    // A missing id is the empty one, which no style has.
    coordinator.redefineNoteStyleAttributesWithUniqueID(std::nullopt, flatAttributes(), std::nullopt, std::nullopt);
    // The attributes were valid this time, so the missing ID alone is what stops the change.
    EXPECT_EQ(names(board.store()), (QStringList{"Redone", "Second"}));
}

// The importer takes style objects and passes over anything else. The test first gives it lists
// with no usable entry, then a mixed one.
TEST(TDRCoordinatorBridgingStyles, OnlyStyleValuesAreImported)
{
    CoordinatedBoard board;
    board.store().setNoteStyles({named(QStringLiteral("Mine"))});
    TDRCoordinator& coordinator = *board.coordinator;
    const QVariantMap dictionary = named(QStringLiteral("As dictionary")).asBridgedDict();

    // Dictionaries are not what the style reader gives: nothing, and the list is not emptied.
    coordinator.bridgedImportNoteStyles(QVariantList{dictionary, QStringLiteral("text")}, true);
    coordinator.bridgedImportNoteStyles(QVariantList{}, true);
    coordinator.bridgedImportNoteStyles(std::nullopt, true);
    // All three calls passed true, yet "Mine" is still there: with no style to import, the
    // existing list is left alone and no step is made.
    EXPECT_EQ(names(board.store()), (QStringList{"Mine"}));
    EXPECT_FALSE(board.undo->canUndo());

    coordinator.bridgedImportNoteStyles(QVariantList{QVariant::fromValue(named(QStringLiteral("One"))), dictionary,
                                                     QVariant::fromValue(named(QStringLiteral("Two")))},
                                        false);
    // The dictionary between the two styles is dropped without stopping the import, and the two
    // are added after the existing one in their given order.
    EXPECT_EQ(names(board.store()), (QStringList{"Mine", "One", "Two"}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Note Styles"));
}

TEST(TDRCoordinatorBridgingStyles, StyleArraysTakeTheirDictionariesOnly)
{
    CoordinatedBoard board(textNotes(2));
    TDRCoordinator& coordinator = *board.coordinator;
    StyleNotifications notifications(coordinator);

    // The list holds an entry, but not a dictionary, so it counts as having no style at all, just
    // like the missing list below.
    coordinator.bridgedSetStyleAttributes(QVariantList{QStringLiteral("no style")}, IndexSet{0, 1});
    coordinator.bridgedSetStyleAttributes(std::nullopt, IndexSet{0, 1});
    EXPECT_TRUE(notifications.received.empty());
    EXPECT_FALSE(board.undo->canUndo());

    NoteStyle big;
    big.setAttributes(NoteStyle::Attributes{.fontSize = 24.0});
    // The same style held as a hash instead of a map, to show that both kinds of dictionary are
    // read.
    QVariantHash asHash;
    const QVariantMap asMap = big.asBridgedDict();
    for (auto entry = asMap.constBegin(); entry != asMap.constEnd(); ++entry)
        asHash.insert(entry.key(), entry.value());
    // The 42 is removed before styles are paired with notes, so the hash becomes the first and
    // only style. Note 0 takes it by position and note 1 falls back to it.
    coordinator.bridgedSetStyleAttributes(QVariantList{42, asHash}, IndexSet{0, 1});
    EXPECT_EQ(board.store().noteAt(0)->fontSize(), 24.0);
    EXPECT_EQ(board.store().noteAt(1)->fontSize(), 24.0);
    EXPECT_EQ(notifications.received.size(), 1u);

    // With texts, which replace the notes' texts.
    coordinator.bridgedSetStyleAttributes(QVariantList{asMap},
                                          std::vector<AttributedString>{AttributedString(QStringLiteral("a")),
                                                                        AttributedString(QStringLiteral("b"))},
                                          IndexSet{0, 1});
    EXPECT_EQ(board.store().noteAt(1)->string(), QStringLiteral("b"));
}

// The attribute values in the dictionary reach the note, while its inclusion flags are not read;
// the style that is applied keeps the flags of a new one.
TEST(TDRCoordinatorBridgingStyles, ApplyingTakesTheValuesButNotTheFlags)
{
    CoordinatedBoard board;
    TDRCoordinator& coordinator = *board.coordinator;
    auto note = makeNote(Kind::text);
    note->setFontSize(12);

    // Faded is set and included in the dictionary, yet a new style leaves the faded part out.
    coordinator.bridgedApplyStyle(QVariantMap{{key(Key::attributes), flatAttributes()}}, note);
    // The dictionary has both the faded value and its flag set to true, so a reader that honoured
    // the flag would have faded this note.
    EXPECT_FALSE(note->isFaded());
    EXPECT_EQ(note->fontSize(), 30.0);

    // No "Attributes" dictionary, or no note: nothing.
    coordinator.bridgedApplyStyle(flatAttributes(), note);
    coordinator.bridgedApplyStyle(QVariantMap{{key(Key::attributes), QStringLiteral("none")}}, note);
    QVariantMap small = flatAttributes();
    // A size different from the 30 the note already has, so a wrongly applied dictionary would
    // change the last check.
    small.insert(key(Key::fontSize), 8.0);
    coordinator.bridgedApplyStyle(QVariantMap{{key(Key::attributes), small}}, nullptr);
    coordinator.bridgedApplyStyle(std::nullopt, note);
    EXPECT_EQ(note->fontSize(), 30.0);
}

// A style fits only if it can reach every note asked about, and an answer about no notes is no.
// The selection form gives the same answers from the canvas's selection.
TEST(TDRCoordinatorBridgingStyles, WhetherAStyleDictionaryFits)
{
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::shape, 1)});
    TDRCoordinator& coordinator = *board.coordinator;
    // The font part alone reaches text notes only.
    const QVariantMap textOnly{{key(Key::includedAttributes),
                                QVariantMap{{key(Key::includesTextAlignmentAndIndent), false},
                                            {key(Key::includesBodyStyle), false},
                                            {key(Key::includesTextColor), false}}}};
    EXPECT_TRUE(coordinator.canApplyNoteStyleAttributes(textOnly, IndexSet(0)));
    // The text note alone would pass; adding the one shape is enough to refuse the whole set.
    EXPECT_FALSE(coordinator.canApplyNoteStyleAttributes(textOnly, IndexSet{0, 1}));
    EXPECT_FALSE(coordinator.canApplyNoteStyleAttributes(std::nullopt, std::nullopt)) << "no indexes";

    board.canvas->selection = IndexSet(0);
    EXPECT_TRUE(coordinator.canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(textOnly));
    board.canvas->selection = IndexSet(1);
    EXPECT_FALSE(coordinator.canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(textOnly));
    board.canvas->selection = IndexSet();
    // The selection is empty, so the answer is no before any style matters, as with the missing
    // indexes above.
    EXPECT_FALSE(coordinator.canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(std::nullopt));
}
