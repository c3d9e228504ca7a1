/*
 * Holds the preference keys, their factory values and the typed reads against one hand-written
 * table. Tests of keys and factory values go through the table directly; those built on
 * RegisteredPreferences use the standard store with the user's values cleared, and those on
 * PrivateStore start from a store with no registration behind it. A read gives the user's value if
 * there is one, then the registered one, then a fallback such as false, 0 or no value. The
 * standard store and the key strings are shared by the whole program, so a test has to put back
 * what it changes there.
 */
#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Platform/Color.h"
#include "Platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace tdr;
using Key = TDRPref::DefaultKey;

namespace {

// Chooses the typed read that a row is tested with. Both archive kinds are read as plain bytes.
enum class Kind { flag, number, integer, text, colourArchive, fontArchive };

// What is expected of one key. A factory value and its registration are separate facts: the
// background shape border thickness, the default font and smart insert and delete have a value
// that is not registered, so a read of the store does not find it.
struct Row {
    Key key;
    const char* text;
    Kind kind;
    // Empty when the key has no factory value, as with the default text colour.
    std::optional<QVariant> factoryValue;
    // May be true only in a row with a factory value, because the registration test dereferences
    // that value without looking.
    bool registered;
};

// Makes a 64-bit integer variant. A bare 0 in the table would become an int variant and fail the
// type comparison in expectSameValue.
QVariant integer(qint64 value) { return QVariant::fromValue(value); }

// The whole vocabulary: every key in declaration order with its text, its kind, its factory value
// and whether registration puts that value in the store.
const std::vector<Row>& table()
{
    // Built on the first call and then shared, so the translated text and the colour archive are
    // made once. The order of the rows matters: a row's index has to equal the numeric value of
    // its key.
    static const std::vector<Row> rows = {
        {Key::isInspectorVisible, "isInspectorVisible", Kind::flag, true, true},
        {Key::defaultNewNoteText, "ORLDefaultNewNoteText", Kind::text, TDRLocalize::string(QStringLiteral("New Note")), true},
        {Key::fontSizeForNewNotes, "ORLFontSizeForNewNotes", Kind::number, 12.0, true},
        {Key::defaultNoteWidth, "ORLDefaultNoteWidth", Kind::number, 200.0, true},
        {Key::defaultNoteAlignment, "ORLDefaultNoteAlignment", Kind::integer, integer(0), true},
        {Key::useFillForNewNotes, "ORLUseFillForNewNotes", Kind::flag, false, true},
        {Key::defaultFillColor, "ORLDefaultFillColor", Kind::colourArchive, std::nullopt, false},
        {Key::defaultBorderThickness, "ORLDefaultBorderThickness", Kind::integer, integer(0), true},
        {Key::defaultBorderType, "ORLDefaultBorderType", Kind::integer, integer(0), true},
        {Key::defaultBorderColor, "ORLDefaultBorderColor", Kind::colourArchive, std::nullopt, false},
        {Key::newNotesHaveShadow, "ORLNewNotesHaveShadow", Kind::flag, false, true},
        {Key::useSelectedNoteStyleForNewNotes, "ORLUseSelectedNoteStyleForNewNotes", Kind::flag, true, true},
        {Key::useFillForNewBackgroundShapes, "ORLUseFillForNewBackgroundShapes", Kind::flag, false, true},
        {Key::defaultBackgroundShapeFillColor, "ORLDefaultBackgroundShapeFillColor", Kind::colourArchive, std::nullopt, false},
        {Key::defaultBackgroundShapeBorderThickness, "ORLDefaultBackgroundShapeBorderThickness", Kind::integer, integer(1), false},
        {Key::defaultBackgroundShapeBorderType, "ORLDefaultBackgroundShapeBorderType", Kind::integer, integer(0), true},
        {Key::defaultBackgroundShapeBorderColor, "ORLDefaultBackgroundShapeBorderColor", Kind::colourArchive, std::nullopt, false},
        {Key::newBackgroundShapesHaveShadow, "ORLNewBackgroundShapesHaveShadow", Kind::flag, false, true},
        {Key::newBackgroundShapesAreSticky, "ORLNewBackgroundShapesAreSticky", Kind::flag, false, true},
        {Key::fadedOpacity, "ORLFadedOpacity", Kind::number, 0.8, true},
        {Key::returnEndsEditing, "ORLReturnEndsEditing", Kind::flag, false, true},
        {Key::returnCreatesNewNotes, "ORLReturnCreatesNewNotes", Kind::flag, false, true},
        {Key::autoSizeNotes, "ORLAutoSizeNotes", Kind::flag, true, true},
        {Key::useDashesForLinesWithoutArrows, "ORLUseDashesForLinesWithoutArrows", Kind::flag, true, true},
        {Key::defaultBackgroundColor, "ORLDefaultBackgroundColor", Kind::colourArchive, *archived(defaultBackgroundColor()), true},
        {Key::defaultTextColor, "ORLDefaultTextColor", Kind::colourArchive, std::nullopt, false},
        {Key::defaultFont, "ORLDefaultFont", Kind::fontArchive, QVariant::fromValue(NSFont::defaultFont(0.0)), false},
        {Key::usesRightToLeftTextAndInterface, "ORLUsesRightToLeftTextAndInterface", Kind::flag, false, true},
        {Key::spellCheckingEnabled, "ORLSpellCheckingEnabled", Kind::flag, true, true},
        {Key::grammarCheckingEnabled, "ORLGrammarCheckingEnabled", Kind::flag, false, true},
        {Key::spellingCorrectionEnabled, "ORLSpellingCorrectionEnabled", Kind::flag, false, true},
        {Key::smartCopyPasteEnabled, "ORLSmartCopyPasteEnabled", Kind::flag, true, true},
        {Key::smartQuotesEnabled, "ORLSmartQuotesEnabled", Kind::flag, true, true},
        {Key::smartDashesEnabled, "ORLSmartDashesEnabled", Kind::flag, true, true},
        {Key::smartInsertAndDeleteEnabled, "ORLSmartInsertAndDeleteEnabled", Kind::flag, true, false},
        {Key::textReplacementEnabled, "ORLTextReplacementEnabled", Kind::flag, true, true},
        {Key::hideFooterInNewDocs, "ORLHideFooterInNewDocs", Kind::flag, false, true},
        {Key::exportSelectedOnly, "ORLExportSelectedOnly", Kind::flag, false, true},
        {Key::exportDoNotDrawBackground, "ORLExportDoNotDrawBackground", Kind::flag, false, true},
        {Key::exportDrawFadedNotesAtFullOpacity, "ORLExportDrawFadedNotesAtFullOpacity", Kind::flag, false, true},
        {Key::exportTextSeparator, "ORLExportTextSeparator", Kind::text, QStringLiteral(""), true},
        {Key::exportPlainTextUsesTXTExtension, "ORLExportPlainTextUsesTXTExtension", Kind::flag, false, true},
        {Key::exportAddOPMLNotesField, "ORLExportAddOPMLNotesField", Kind::flag, false, true},
        {Key::importSplitsNotes, "ORLImportSplitsNotes", Kind::flag, false, true},
        {Key::importAndSplitSeparator, "ORLImportAndSplitSeparator", Kind::text, QStringLiteral("\n\n"), true},
        {Key::printsHeaderAndFooter, "ORLPrintsHeaderAndFooter", Kind::flag, false, true},
        {Key::printsBackground, "ORLPrintsBackground", Kind::flag, false, true},
        {Key::printsGuides, "ORLPrintsGuides", Kind::flag, false, true},
        {Key::printAutoFitsToOnePage, "ORLPrintAutoFitsToOnePage", Kind::flag, true, true},
    };
    return rows;
}

// Equal values of the same type (QVariant alone calls 12 and 12.0 equal).
void expectSameValue(const QVariant& actual, const QVariant& expected)
{
    // Type first, with both type names in the message, since a mismatch such as int against
    // qlonglong can print as the same number.
    EXPECT_EQ(actual.metaType(), expected.metaType()) << actual.typeName() << " for " << expected.typeName();
    EXPECT_EQ(actual, expected);
}

// Gives the path of a domain's file in the user's configuration folder: the domain "abc" becomes
// "abc.conf" there. PrivateStore uses it to delete its file around each test.
QString configFilePath(const QString& domain)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + domain
        + QStringLiteral(".conf");
}

// The standard store after registration, with nothing of the user's.
class RegisteredPreferences : public testing::Test {
protected:
    // Registers first and then removes the stored value of each known key, which leaves the
    // registered values showing. Keys outside the vocabulary are not touched, so a test that
    // stores one has to clear it itself.
    void SetUp() override
    {
        TDRPref::initializeDefaultPreferences();
        for (Key key : TDRPref::allDefaultKeys())
            defaults.removeObjectForKey(rawValue(key));
    }
    // The same steps clear what the test stored, so the next user of the shared store starts
    // clean.
    void TearDown() override { SetUp(); }

    // A reference to the one standard store, not a copy: what a test writes here is seen by the
    // code under test.
    UserDefaults& defaults = TDRPref::defaults();
};

// A store of its own, empty and with nothing registered.
class PrivateStore : public testing::Test {
protected:
    // A file that does not exist makes remove() return false, which is ignored because absence is
    // what is wanted.
    void SetUp() override { QFile::remove(configFilePath(domain)); }
    void TearDown() override { QFile::remove(configFilePath(domain)); }

    // Named after the running test, so two tests never share a file. It has to stay declared
    // before the store, because members are initialized in declaration order and the store is
    // built from it.
    const QString domain = QStringLiteral("TDRPrefTests-")
        + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    UserDefaults store{domain};
};

} // namespace

TEST(TDRPrefDefaultKey, TextsInDeclarationOrder)
{
    // The sizes must match before the loop, which uses one index for both the table and the list
    // of keys.
    ASSERT_EQ(table().size(), TDRPref::defaultKeyCount);
    for (std::size_t index = 0; index < table().size(); ++index) {
        const Row& row = table()[index];
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TDRPref::allDefaultKeys()[index], row.key);
        // The numeric value of a key is its position, so inserting a key in the middle of the
        // enumeration means inserting its row at the same place in the table.
        EXPECT_EQ(static_cast<std::size_t>(row.key), index);
        EXPECT_EQ(rawValue(row.key), QLatin1String(row.text));
        // The way back from text to key has to give the same key, which also shows that no two
        // keys share a text.
        EXPECT_EQ(defaultKeyFromRawValue(QLatin1String(row.text)), row.key);
    }
}

TEST(TDRPrefDefaultKey, OnlyTheExactTextMakesAKey)
{
    EXPECT_EQ(defaultKeyFromRawValue(QStringLiteral("ORLFadedOpacity")), Key::fadedOpacity);
    // Wrong case, a trailing space, a leading space, a missing prefix and a null string: the
    // lookup neither folds case, trims nor completes its input.
    for (const QString& text : {QStringLiteral("orlfadedopacity"), QStringLiteral("ORLFadedOpacity "),
                                QStringLiteral(" ORLFadedOpacity"), QStringLiteral("FadedOpacity"), QString()})
        EXPECT_FALSE(defaultKeyFromRawValue(text)) << text.toStdString();
}

TEST(TDRPrefFactoryDefault, EveryKeyHasItsFactoryValue)
{
    for (const Row& row : table()) {
        SCOPED_TRACE(row.text);
        const TDRPref::FactoryDefault::Pair& pair = TDRPref::FactoryDefault::forKey(row.key);
        EXPECT_EQ(pair.key, row.key);
        // Both sides must agree on whether there is a value at all; going on after a mismatch
        // could dereference an empty optional below.
        ASSERT_EQ(pair.value.has_value(), row.factoryValue.has_value());
        if (row.factoryValue)
            expectSameValue(*pair.value, *row.factoryValue);
    }
}

TEST(TDRPrefFactoryDefault, NamedConstantsAreMadeOnceAndKept)
{
    // Equal addresses, not just equal values, show that the named accessor and the lookup by key
    // hand out the same object.
    EXPECT_EQ(&TDRPref::FactoryDefault::fadedOpacity(), &TDRPref::FactoryDefault::forKey(Key::fadedOpacity));
    EXPECT_EQ(TDRPref::FactoryDefault::printAutoFitsToOnePage().key, Key::printAutoFitsToOnePage);

    // A translation that arrives after the first use does not change the value.
    const QVariant before = *TDRPref::FactoryDefault::defaultNewNoteText().value;
    // Stands in for a language file by translating a single source text in code.
    class Translator : public QTranslator {
    public:
        // A QTranslator with no file loaded reports itself as empty; this one has translations
        // without a file and has to say so.
        bool isEmpty() const override { return false; }
        QString translate(const char*, const char* source, const char*, int) const override
        {
            // A null string tells Qt that this translator has no entry, so other texts keep their
            // usual lookup.
            return qstrcmp(source, "New Note") == 0 ? QStringLiteral("Nouvelle note") : QString();
        }
    } translator;
    // Installed after the value was read once. Had the accessor looked the text up on each call,
    // the next read would give "Nouvelle note".
    QCoreApplication::installTranslator(&translator);
    const QVariant after = *TDRPref::FactoryDefault::defaultNewNoteText().value;
    // Taken out again before the test ends, because translators belong to the application and
    // would affect texts looked up by later tests.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(after, before);
}

TEST(TDRPrefFactoryDefault, ColourAndFontValues)
{
    // The colour's factory value is an archive, so it has to be unarchived before it can be
    // compared with a Color.
    const QByteArray background = TDRPref::FactoryDefault::defaultBackgroundColor().value->toByteArray();
    EXPECT_EQ(unarchive<Color>(background), defaultBackgroundColor());

    // The font is the object itself, not an archive.
    const QVariant font = *TDRPref::FactoryDefault::defaultFont().value;
    // The type is checked before value<QFont>(), which would quietly return a default-constructed
    // font for a variant it cannot convert.
    EXPECT_EQ(font.metaType(), QMetaType::fromType<QFont>());
    EXPECT_NE(font.metaType(), QMetaType::fromType<QByteArray>());
    EXPECT_EQ(font.value<QFont>(), NSFont::defaultFont());
}

TEST_F(RegisteredPreferences, RegistersExactlyTheListedKeys)
{
    // A map sorted by key text, like the one the store returns, so the two key lists can be
    // compared whatever order the table has.
    QVariantMap expected;
    for (const Row& row : table()) {
        if (row.registered)
            expected.insert(QLatin1String(row.text), *row.factoryValue);
    }
    // The table has 49 rows, of which 8 are not registered. The fixed number catches a row whose
    // registered flag was changed by mistake.
    ASSERT_EQ(expected.size(), 41);

    const QVariantMap registered = defaults.registeredDefaults();
    // Comparing the key lists first catches a surplus registered key, which the loop over the
    // expected entries would not notice.
    EXPECT_EQ(registered.keys(), expected.keys());
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        expectSameValue(registered.value(entry.key()), entry.value());
    }
    EXPECT_EQ(defaults.initialValues(), registered);

    // Registering a second time must change nothing, as the fixture itself does it before and
    // after each test.
    TDRPref::initializeDefaultPreferences();
    EXPECT_EQ(defaults.registeredDefaults(), registered);
    EXPECT_EQ(defaults.initialValues(), registered);
}

TEST_F(RegisteredPreferences, TypedReadsGiveTheRegisteredValuesAndFallbacksForTheRest)
{
    for (const Row& row : table()) {
        SCOPED_TRACE(row.text);
        // What a read of the store can find, as opposed to what the factory value is. Smart insert
        // and delete has the factory value true but is not registered, so its read gives false;
        // the shape border thickness has 1 and reads as 0.
        const std::optional<QVariant> visible = row.registered ? row.factoryValue : std::nullopt;
        switch (row.kind) {
        case Kind::flag:
            EXPECT_EQ(boolForTDRKey(defaults, row.key), visible && visible->toBool());
            break;
        case Kind::number:
            EXPECT_EQ(doubleForTDRKey(defaults, row.key), visible ? visible->toDouble() : 0.0);
            break;
        case Kind::integer:
            EXPECT_EQ(integerForTDRKey(defaults, row.key), visible ? visible->toLongLong() : 0);
            break;
        case Kind::text:
            // Dereferenced without a check because the three text rows are all registered. A text
            // row without registration would need a case for no value here.
            EXPECT_EQ(stringForTDRKey(defaults, row.key), visible->toString());
            break;
        case Kind::colourArchive:
        case Kind::fontArchive:
            EXPECT_EQ(dataForTDRKey(defaults, row.key),
                      visible ? std::optional(visible->toByteArray()) : std::nullopt);
            break;
        }
        // The flag and number reads cannot tell an absent value from false or 0. The untyped read
        // can, so it settles whether something is there.
        EXPECT_EQ(objectForTDRKey(defaults, row.key).has_value(), row.registered);
    }
}

TEST_F(RegisteredPreferences, NamedEdgeCases)
{
    // Reading by literal text shows that registration uses the same strings that outside callers
    // would pass, independently of the key enumeration.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("ORLFontSizeForNewNotes")), 12.0);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("ORLDefaultNoteWidth")), 200.0);
    EXPECT_EQ(doubleForTDRKey(defaults, Key::fadedOpacity), 0.8);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ORLDefaultNoteAlignment")), 0);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ORLPrintAutoFitsToOnePage")));

    const std::optional<QString> separator = stringForTDRKey(defaults, Key::exportTextSeparator);
    ASSERT_TRUE(separator);
    EXPECT_TRUE(separator->isEmpty());
    EXPECT_EQ(stringForTDRKey(defaults, Key::importAndSplitSeparator), QStringLiteral("\n\n"));

    // The two colours have no factory value at all; the font has one that is left unregistered. In
    // the store both cases look the same.
    for (const char* absent : {"ORLDefaultFillColor", "ORLDefaultTextColor", "ORLDefaultFont"})
        EXPECT_FALSE(defaults.objectForKey(QLatin1String(absent))) << absent;

    EXPECT_EQ(dataForTDRKey(defaults, Key::defaultBackgroundColor), archived(defaultBackgroundColor()));
}

TEST_F(RegisteredPreferences, UserValueIsReadUntilRemoved)
{
    // Written by text and read by key: both forms reach the same entry.
    defaults.setValue(QVariant(320.0), QStringLiteral("ORLDefaultNoteWidth"));
    EXPECT_EQ(doubleForTDRKey(defaults, Key::defaultNoteWidth), 320.0);
    // Setting no value removes the user's 320.0, and the registered 200.0 shows through again.
    setValueForTDRKey(defaults, std::nullopt, Key::defaultNoteWidth);
    EXPECT_EQ(doubleForTDRKey(defaults, Key::defaultNoteWidth), 200.0);

    setValueForTDRKey(defaults, QVariant(true), Key::printsGuides);
    EXPECT_TRUE(boolForTDRKey(defaults, Key::printsGuides));
    setValueForTDRKey(defaults, std::nullopt, Key::printsGuides);
    EXPECT_FALSE(boolForTDRKey(defaults, Key::printsGuides));
}

TEST_F(RegisteredPreferences, StoredColourIsBytesUntilUnarchived)
{
    const Color fill = Color::rgb(0.25, 0.5, 0.75);
    defaults.setValue(QVariant(*archived(fill)), QStringLiteral("ORLDefaultFillColor"));

    // The colour read does not unarchive: stored bytes give no colour, even when they are a valid
    // colour archive. Callers have to fetch the data and unarchive it, as the lines below do.
    EXPECT_FALSE(colorForTDRKey(defaults, Key::defaultFillColor));
    const std::optional<QVariant> object = objectForTDRKey(defaults, Key::defaultFillColor);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->metaType(), QMetaType::fromType<QByteArray>());
    const std::optional<QByteArray> data = dataForTDRKey(defaults, Key::defaultFillColor);
    ASSERT_TRUE(data);
    EXPECT_EQ(unarchive<Color>(*data), fill);
}

TEST_F(RegisteredPreferences, StoredFontRoundTripsAsAnArchive)
{
    QFont font(QString::fromLatin1(tdrtest::pinnedFontFamily));
    font = fontWithSize(font, 17);
    // An archive is stored although the factory value of this key is a QFont object, so code that
    // handles both sources has to expect two types.
    setValueForTDRKey(defaults, QVariant(*archived(font)), Key::defaultFont);
    const std::optional<QByteArray> data = dataForTDRKey(defaults, Key::defaultFont);
    ASSERT_TRUE(data);
    const std::optional<QFont> read = unarchive<QFont>(*data);
    ASSERT_TRUE(read);
    // Family and size are compared one by one, so other attributes of the font are not covered
    // here.
    EXPECT_EQ(read->family(), font.family());
    EXPECT_EQ(fontSize(*read), 17.0);
}

TEST_F(RegisteredPreferences, DebugDescriptionListsEveryVisibleValue)
{
    // Overrides the registered 0.8, so the first expectation also shows that the description
    // prints the value a read would give.
    defaults.setValue(QVariant(0.5), QStringLiteral("ORLFadedOpacity"));
    const QString description = TDRPref::tdrUserDefaultsDebugDescription();
    EXPECT_TRUE(description.contains(QStringLiteral("ORLFadedOpacity = 0.5 \n")));
    EXPECT_TRUE(description.contains(QStringLiteral("ORLPrintAutoFitsToOnePage = true \n")));
    EXPECT_TRUE(description.contains(QStringLiteral("ORLDefaultNoteAlignment = 0 \n")));
    // Each entry is the key, " = ", the value, a space and a newline. The value here is itself two
    // newlines, which are printed unescaped, so an entry can run over several lines.
    EXPECT_TRUE(description.contains(QStringLiteral("ORLImportAndSplitSeparator = \n\n \n")));
    // Bytes are described starting with their length. Only that beginning is matched, so the test
    // does not depend on the size of the archive.
    EXPECT_TRUE(description.contains(QStringLiteral("ORLDefaultBackgroundColor = {length = ")));
    EXPECT_FALSE(description.contains(QStringLiteral("ORLDefaultTextColor")));
    // With the multiline option ^ matches at each line start. Counting plain lines would be wrong,
    // as the separator's own newlines add some; those do not match this pattern.
    const QRegularExpression entry(QStringLiteral("^(ORL\\w+|isInspectorVisible) = "),
                                   QRegularExpression::MultilineOption);
    // The same 41 as are registered: the stored opacity replaces its registered entry instead of
    // adding one.
    EXPECT_EQ(description.count(entry), 41);
}

TEST_F(RegisteredPreferences, ResetRemovesTheUsersValuesOnly)
{
    setValueForTDRKey(defaults, QVariant(true), Key::printsGuides);
    // Not in the key vocabulary, so this tells a reset of the whole store from a loop over the
    // known keys, which would leave it behind.
    defaults.setValue(QVariant(QStringLiteral("x")), QStringLiteral("SomeOtherKey"));
    resetDefaults();
    EXPECT_FALSE(boolForTDRKey(defaults, Key::printsGuides));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("SomeOtherKey")));
    // Registration survives the reset; otherwise this would read as 0.0.
    EXPECT_EQ(doubleForTDRKey(defaults, Key::fadedOpacity), 0.8);
}

TEST_F(PrivateStore, NothingStoredOrRegisteredReadsAsTheFallbacks)
{
    // Registered as true in the standard store, so false here shows that the read itself does not
    // consult the factory values. The opacity below likewise gives 0.0 and not 0.8.
    EXPECT_FALSE(boolForTDRKey(store, Key::printAutoFitsToOnePage));
    EXPECT_EQ(doubleForTDRKey(store, Key::fadedOpacity), 0.0);
    EXPECT_EQ(integerForTDRKey(store, Key::defaultNoteAlignment), 0);
    EXPECT_FALSE(dataForTDRKey(store, Key::defaultBackgroundColor));
    EXPECT_FALSE(objectForTDRKey(store, Key::defaultNewNoteText));
    EXPECT_FALSE(stringForTDRKey(store, Key::exportTextSeparator));
    EXPECT_FALSE(colorForTDRKey(store, Key::defaultTextColor));
}

TEST_F(PrivateStore, ColourReadGivesOnlyAColourObject)
{
    // The other side of StoredColourIsBytesUntilUnarchived: a variant that holds a Color object is
    // returned as a colour. It is put in by registration, so the read covers registered values as
    // well.
    store.registerDefaults({{QStringLiteral("ORLDefaultTextColor"), QVariant::fromValue(Color::gray(0.5))}});
    EXPECT_EQ(colorForTDRKey(store, Key::defaultTextColor), Color::gray(0.5));
}

TEST_F(PrivateStore, DebugDescriptionOfOneAndOfNoEntry)
{
    // Passing a store describes that one instead of the standard store. With no entries the result
    // is an empty string, with no heading or newline.
    EXPECT_EQ(TDRPref::tdrUserDefaultsDebugDescription(store), QString());
    store.setValue(QVariant(1), QStringLiteral("a"));
    EXPECT_EQ(TDRPref::tdrUserDefaultsDebugDescription(store), QStringLiteral("a = 1 \n"));
}

namespace {
// True if the call compiles for the given type. It has to be a template: there a missing member
// makes the concept false, while outside one it would be a compile error.
template <typename T>
concept HasInsertAndDeleteKeyString = requires { T::smartInsertAndDeleteEnabledDefaultKey(); };
} // namespace

TEST(TDRPrefKeyStrings, OnePropertyPerKeyButSmartInsertAndDelete)
{
    // Checked by the compiler, so adding a getter for this key stops the build until the test is
    // revised.
    static_assert(!HasInsertAndDeleteKeyString<TDRPref>);
    // Pairs the address of each static getter with its literal text, so a getter that returns a
    // neighbour's key is caught. The enumeration is not consulted.
    const std::vector<std::pair<QString (*)(), const char*>> properties = {
        {&TDRPref::isInspectorVisibleDefaultKey, "isInspectorVisible"},
        {&TDRPref::defaultNewNoteTextDefaultKey, "ORLDefaultNewNoteText"},
        {&TDRPref::fontSizeForNewNotesDefaultKey, "ORLFontSizeForNewNotes"},
        {&TDRPref::defaultNoteWidthDefaultKey, "ORLDefaultNoteWidth"},
        {&TDRPref::defaultNoteAlignmentDefaultKey, "ORLDefaultNoteAlignment"},
        {&TDRPref::useFillForNewNotesDefaultKey, "ORLUseFillForNewNotes"},
        {&TDRPref::defaultFillColorDefaultKey, "ORLDefaultFillColor"},
        {&TDRPref::defaultBorderThicknessDefaultKey, "ORLDefaultBorderThickness"},
        {&TDRPref::defaultBorderTypeDefaultKey, "ORLDefaultBorderType"},
        {&TDRPref::defaultBorderColorDefaultKey, "ORLDefaultBorderColor"},
        {&TDRPref::newNotesHaveShadowDefaultKey, "ORLNewNotesHaveShadow"},
        {&TDRPref::useSelectedNoteStyleForNewNotesDefaultKey, "ORLUseSelectedNoteStyleForNewNotes"},
        {&TDRPref::useFillForNewBackgroundShapesDefaultKey, "ORLUseFillForNewBackgroundShapes"},
        {&TDRPref::defaultBackgroundShapeFillColorDefaultKey, "ORLDefaultBackgroundShapeFillColor"},
        {&TDRPref::defaultBackgroundShapeBorderThicknessDefaultKey, "ORLDefaultBackgroundShapeBorderThickness"},
        {&TDRPref::defaultBackgroundShapeBorderTypeDefaultKey, "ORLDefaultBackgroundShapeBorderType"},
        {&TDRPref::defaultBackgroundShapeBorderColorDefaultKey, "ORLDefaultBackgroundShapeBorderColor"},
        {&TDRPref::newBackgroundShapesHaveShadowDefaultKey, "ORLNewBackgroundShapesHaveShadow"},
        {&TDRPref::newBackgroundShapesAreStickyDefaultKey, "ORLNewBackgroundShapesAreSticky"},
        {&TDRPref::fadedOpacityDefaultKey, "ORLFadedOpacity"},
        {&TDRPref::returnEndsEditingDefaultKey, "ORLReturnEndsEditing"},
        {&TDRPref::returnCreatesNewNotesDefaultKey, "ORLReturnCreatesNewNotes"},
        {&TDRPref::autoSizeNotesDefaultKey, "ORLAutoSizeNotes"},
        {&TDRPref::useDashesForLinesWithoutArrowsDefaultKey, "ORLUseDashesForLinesWithoutArrows"},
        {&TDRPref::defaultBackgroundColorDefaultKey, "ORLDefaultBackgroundColor"},
        {&TDRPref::defaultTextColorDefaultKey, "ORLDefaultTextColor"},
        {&TDRPref::defaultFontDefaultKey, "ORLDefaultFont"},
        {&TDRPref::usesRightToLeftTextAndInterfaceDefaultKey, "ORLUsesRightToLeftTextAndInterface"},
        {&TDRPref::spellCheckingEnabledDefaultKey, "ORLSpellCheckingEnabled"},
        {&TDRPref::grammarCheckingEnabledDefaultKey, "ORLGrammarCheckingEnabled"},
        {&TDRPref::spellingCorrectionEnabledDefaultKey, "ORLSpellingCorrectionEnabled"},
        {&TDRPref::smartCopyPasteEnabledDefaultKey, "ORLSmartCopyPasteEnabled"},
        {&TDRPref::smartQuotesEnabledDefaultKey, "ORLSmartQuotesEnabled"},
        {&TDRPref::smartDashesEnabledDefaultKey, "ORLSmartDashesEnabled"},
        {&TDRPref::textReplacementEnabledDefaultKey, "ORLTextReplacementEnabled"},
        {&TDRPref::hideFooterInNewDocsDefaultKey, "ORLHideFooterInNewDocs"},
        {&TDRPref::exportSelectedOnlyDefaultKey, "ORLExportSelectedOnly"},
        {&TDRPref::exportDoNotDrawBackgroundDefaultKey, "ORLExportDoNotDrawBackground"},
        {&TDRPref::exportDrawFadedNotesAtFullOpacityDefaultKey, "ORLExportDrawFadedNotesAtFullOpacity"},
        {&TDRPref::exportTextSeparatorDefaultKey, "ORLExportTextSeparator"},
        {&TDRPref::exportPlainTextUsesTXTExtensionDefaultKey, "ORLExportPlainTextUsesTXTExtension"},
        {&TDRPref::exportAddOPMLNotesFieldDefaultKey, "ORLExportAddOPMLNotesField"},
        {&TDRPref::importSplitsNotesDefaultKey, "ORLImportSplitsNotes"},
        {&TDRPref::importAndSplitSeparatorDefaultKey, "ORLImportAndSplitSeparator"},
        {&TDRPref::printsHeaderAndFooterDefaultKey, "ORLPrintsHeaderAndFooter"},
        {&TDRPref::printsBackgroundDefaultKey, "ORLPrintsBackground"},
        {&TDRPref::printsGuidesDefaultKey, "ORLPrintsGuides"},
        {&TDRPref::printAutoFitsToOnePageDefaultKey, "ORLPrintAutoFitsToOnePage"},
    };
    // One fewer than the 49 keys, smart insert and delete being the one left out.
    EXPECT_EQ(properties.size(), 48u);
    for (const auto& [getter, text] : properties)
        EXPECT_EQ(getter(), QLatin1String(text));
}

TEST_F(RegisteredPreferences, AssigningAKeyStringChangesOnlyWhatItsGetterGives)
{
    TDRPref::setFadedOpacityDefaultKey(QStringLiteral("SomethingElse"));
    EXPECT_EQ(TDRPref::fadedOpacityDefaultKey(), QStringLiteral("SomethingElse"));
    // Typed reads take their text from rawValue, not from the assignable string, so they still
    // find the registered value after the assignment.
    EXPECT_EQ(doubleForTDRKey(defaults, Key::fadedOpacity), 0.8);
    EXPECT_EQ(rawValue(Key::fadedOpacity), QStringLiteral("ORLFadedOpacity"));
    EXPECT_EQ(TDRPref::printsGuidesDefaultKey(), QStringLiteral("ORLPrintsGuides"));
    // The string is static and the fixture does not restore it, so without this line later users
    // of the getter in this program would get "SomethingElse".
    TDRPref::setFadedOpacityDefaultKey(QStringLiteral("ORLFadedOpacity"));
}
