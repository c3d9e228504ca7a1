// The data manager's plain values for the application: the dictionary the document window is
// restored from, the default note styles file and the styles of another document.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/XMLElement.h"
#include "PerUserFilesTestSupport.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <QFile>
#include <QFont>
#include <QMetaType>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

QStringList sortedKeys(const QVariantMap& dictionary)
{
    QStringList keys = dictionary.keys();
    keys.sort();
    return keys;
}

// An entry that is no dictionary, or has no Name, gives an empty text instead of being skipped, so
// the list has as many names as there are entries.
QStringList namesOf(const QVariantList& dictionaries)
{
    QStringList names;
    for (const QVariant& dictionary : dictionaries)
        names << dictionary.toMap().value(QStringLiteral("Name")).toString();
    return names;
}

// The same list for styles in their own type, so both forms can be compared with the same expected
// names.
QStringList namesOf(const std::vector<NoteStyle>& styles)
{
    QStringList names;
    for (const NoteStyle& style : styles)
        names << style.name();
    return names;
}

} // namespace

// The tests below look up the dictionary by these same literal texts, so a changed key has to be
// changed there as well.
TEST(TDRDataManagerBridge, TheDisplaySettingsKeysAreFixedTexts)
{
    EXPECT_EQ(TDRDataManager::ORLUISettingBackgroundColor(), QStringLiteral("ORLBackgroundColor"));
    EXPECT_EQ(TDRDataManager::ORLUISettingDefaultFont(), QStringLiteral("ORLDefaultFont"));
    EXPECT_EQ(TDRDataManager::ORLUISettingDefaultTextColor(), QStringLiteral("ORLDefaultTextColor"));
    EXPECT_EQ(TDRDataManager::ORLUISettingRightToLeft(), QStringLiteral("ORLRightToLeft"));
}

TEST(TDRDataManagerBridge, ANewDocumentGivesOnlyTheEntriesThatAreAlwaysThere)
{
    const auto manager = TDRDataManager::create();
    // Without a default text colour there is no ORLDefaultTextColor entry, which keeps the
    // dictionary down to the nine entries listed below.
    manager->documentUISettings()->setDefaultTextColor(std::nullopt);
    const QVariantMap dictionary = manager->uiSettingsAsBridgedDict();
    // The whole list of keys is compared, so an entry that newly appears for every document fails
    // here just as a lost one does.
    EXPECT_EQ(sortedKeys(dictionary),
              (QStringList{"CollapseDocumentSettings", "CollapseNoteFormatOptions", "CollapseNoteStyles", "NoteXPadding",
                           "ORLBackgroundColor", "ORLDefaultFont", "ScaleFactor", "ScrollPoint", "ShowInspector"}));
    EXPECT_EQ(dictionary.value("ScaleFactor"), QVariant(1.0));
    // This switch and the three collapse states are held even when false. Flags such as FullScreen
    // or MoveMode instead have no entry while they are off.
    EXPECT_EQ(dictionary.value("ShowInspector"), QVariant(false));
    EXPECT_EQ(dictionary.value("CollapseNoteFormatOptions"), QVariant(false));
    EXPECT_EQ(dictionary.value("CollapseNoteStyles"), QVariant(true));
    EXPECT_EQ(dictionary.value("CollapseDocumentSettings"), QVariant(false));
    // The scroll point travels as text in the form "{x, y}", not as a QPointF, and whole numbers
    // are written without decimals.
    EXPECT_EQ(dictionary.value("ScrollPoint"), QVariant(QStringLiteral("{0, 0}")));
    EXPECT_EQ(dictionary.value("NoteXPadding"), QVariant(8.0));
    // The colour and the font are held as their own types inside the QVariant, so they are taken
    // out with value<>() and not compared as text.
    EXPECT_EQ(dictionary.value("ORLBackgroundColor").value<Color>(), manager->documentUISettings()->backgroundColor());
    EXPECT_EQ(dictionary.value("ORLDefaultFont").value<QFont>(), manager->documentUISettings()->defaultFont());
}

TEST(TDRDataManagerBridge, EverySetValueHasItsEntry)
{
    const auto manager = TDRDataManager::create();
    DocumentUISettings& display = *manager->documentUISettings();
    display.setDefaultTextColor(Color::deviceRGB(0.2, 0.3, 0.4));
    display.setRightToLeft(true);
    display.setUseLegacyDrawing(true);
    display.setNoteXPadding(4.0);
    InterfaceUISettings& state = *manager->interfaceUISettings();
    state.setWindowFrame(QStringLiteral("120 80 1024 768"));
    state.setIsFullScreen(true);
    state.setScrollPoint(QPointF(12, 30.5));
    state.setSelection(IndexSet{1, 4, 9});
    state.setMoveMode(true);
    state.setHideFooter(true);
    state.setScaleFactor(2.5);
    state.setShowsPageGuides(true); // never in the dictionary, like the text-checking switches

    const QVariantMap dictionary = manager->uiSettingsAsBridgedDict();
    // The nine entries of a new document and eight more: text colour, right-to-left, legacy
    // drawing, window frame, full screen, selection, move mode and hidden footer. The page guides
    // set above add none.
    EXPECT_EQ(dictionary.size(), 17);
    EXPECT_EQ(dictionary.value("ORLDefaultTextColor").value<Color>(), Color::deviceRGB(0.2, 0.3, 0.4));
    for (const char* flag : {"ORLRightToLeft", "UseLegacyDrawing", "FullScreen", "MoveMode", "HideFooter"}) {
        // toBool() alone would also accept a number such as 1, so the stored type is checked as
        // well.
        EXPECT_EQ(dictionary.value(QLatin1String(flag)).typeId(), QMetaType::Bool) << flag;
        EXPECT_TRUE(dictionary.value(QLatin1String(flag)).toBool()) << flag;
    }
    EXPECT_EQ(dictionary.value("NoteXPadding"), QVariant(4.0));
    EXPECT_EQ(dictionary.value("ScaleFactor"), QVariant(2.5));
    EXPECT_EQ(dictionary.value("WindowFrame"), QVariant(QStringLiteral("120 80 1024 768")));
    EXPECT_EQ(dictionary.value("ScrollPoint"), QVariant(QStringLiteral("{12, 30.5}")));
    EXPECT_EQ(dictionary.value("Selection").value<IndexSet>(), (IndexSet{1, 4, 9}));
    EXPECT_FALSE(dictionary.contains("Guides"));

    // Flags turned off again lose their entries rather than holding false.
    display.setRightToLeft(false);
    state.setHideFooter(false);
    // An empty selection drops its entry too, so whoever reads the dictionary has to take an
    // absent Selection as nothing selected.
    state.setSelection(IndexSet());
    const QVariantMap quieter = manager->uiSettingsAsBridgedDict();
    for (const char* gone : {"ORLRightToLeft", "HideFooter", "Selection"})
        EXPECT_FALSE(quieter.contains(QLatin1String(gone))) << gone;
}

TEST(TDRDataManagerBridge, TheStylesOfANamedChildAreReadInDocumentOrder)
{
    // The first of the two NoteStyles elements is read and the second is left out. Within it,
    // STYLE counts as a style whatever its letter case, Other is skipped, and "b" stays before "a"
    // because nothing is sorted.
    const std::optional<XMLElement> root = XMLElement::fromXMLString(QStringLiteral(
        "<OstrelDocument><Notes/><NoteStyles><Style Name=\"b\"/><Other/><STYLE Name=\"a\"/></NoteStyles>"
        "<NoteStyles><Style Name=\"later\"/></NoteStyles></OstrelDocument>"));
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(namesOf(TDRDataManager::noteStyles(*root, "NoteStyles")), (QStringList{"b", "a"}));
    // A name that no child has and a child without styles both give an empty list, so the caller
    // cannot tell the two apart.
    EXPECT_TRUE(TDRDataManager::noteStyles(*root, "Styles").empty());
    EXPECT_TRUE(TDRDataManager::noteStyles(*root, "Notes").empty());
}

TEST(TDRDataManagerBridge, TheDefaultNoteStylesFileAsTheApplicationSeesIt)
{
    // Kept as a named object so that it lasts for the whole test, since the steps below write and
    // delete a real file.
    const tdrtest::CleanPerUserFolder clean;
    const std::optional<QUrl> url = TDRDataManager::defaultNoteStylesFileInfoURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url->isLocalFile());
    EXPECT_TRUE(url->toLocalFile().endsWith(QStringLiteral("/Tandrel/DefaultNoteStyles.xml")));
    EXPECT_FALSE(TDRDataManager::defaultNoteStylesFileInfoExists());
    // With no file there, these seven styles are still given. A non-empty list therefore does not
    // show that a file exists; defaultNoteStylesFileInfoExists() answers that.
    EXPECT_EQ(namesOf(TDRDataManager::defaultNoteStylesAsBridgedArray()),
              (QStringList{"Bubble (Blue)", "Bubble (Green)", "Bubble (Pink)", "Bubble (Red)", "Bubble (Yellow)",
                           "Red Text", "Title Text"}));

    // Saving the front document's styles, then resetting by deleting the file.
    const auto manager = TDRDataManager::create();
    NoteStyle mine;
    mine.setName(QStringLiteral("Mine"));
    manager->dataStore()->setNoteStyles({mine});
    EXPECT_EQ(manager->saveDefaultNoteStylesToApplicationSupportFolder(), DefaultNoteStylesFile::SaveResult::saved);
    EXPECT_TRUE(TDRDataManager::defaultNoteStylesFileInfoExists());
    const QVariantList saved = TDRDataManager::defaultNoteStylesAsBridgedArray();
    EXPECT_EQ(namesOf(saved), QStringList{"Mine"});
    // The identifier goes through the file as well, so what is read back is the same style and not
    // a new one of the same name.
    EXPECT_EQ(saved.value(0).toMap().value("UniqueID"), QVariant(mine.uniqueID()));
    EXPECT_EQ(namesOf(TDRDataManager::defaultNoteStyles()), QStringList{"Mine"});
    EXPECT_EQ(namesOf(*TDRDataManager::defaultNotesStylesFromApplicationSupportFolder()), QStringList{"Mine"});

    manager->dataStore()->setNoteStyles({});
    // An empty list does not overwrite the file: the earlier "Mine" is still read afterwards.
    // Saving no styles is therefore no way to reset the defaults.
    EXPECT_EQ(manager->saveDefaultNoteStylesToApplicationSupportFolder(), DefaultNoteStylesFile::SaveResult::nothingToSave);
    EXPECT_EQ(namesOf(TDRDataManager::defaultNoteStylesAsBridgedArray()), QStringList{"Mine"});

    ASSERT_TRUE(QFile::remove(url->toLocalFile()));
    // The answer changes as soon as the file is gone, so it follows the disk and not the earlier
    // save.
    EXPECT_FALSE(TDRDataManager::defaultNoteStylesFileInfoExists());
}
