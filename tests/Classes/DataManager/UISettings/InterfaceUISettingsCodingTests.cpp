/*
 * Checks the keyed archive form of InterfaceUISettings: which fields it holds, in what order, and
 * which damaged archives are refused. Tests archive an object, in many cases swap or remove one
 * field in the bytes, and decode the result. Failure shows as a null result with an error text,
 * not as an exception. The list of keys near the top drives both the order test and the test for
 * required keys, so a newly archived field has to be added there.
 */
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "InterfaceUISettingsTestSupport.h"
#include "Platform/KeyedArchive.h"
#include "support/KeyedArchiveTestSupport.h"

#include <QCborMap>
#include <QCborValue>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using tdrtest::fieldsOf;

namespace {

// The order is that of writing. The window frame must stay first, because the tests use mid(1) to
// get the 18 keys that are always written and required.
const QStringList archiveKeys = {
    QStringLiteral("windowFrame"), QStringLiteral("hideFooter"), QStringLiteral("fullScreen"),
    QStringLiteral("showInspector"), QStringLiteral("collapseNoteFormatOptions"),
    QStringLiteral("collapseNoteStyles"), QStringLiteral("collapseDocumentSettings"),
    QStringLiteral("isContinuousSpellCheckingEnabled"), QStringLiteral("isGrammarCheckingEnabled"),
    QStringLiteral("isAutomaticSpellingCorrectionEnabled"), QStringLiteral("isAutomaticInsertAndDeleteEnabled"),
    QStringLiteral("isAutomaticQuoteSubstitutionEnabled"), QStringLiteral("isAutomaticDashSubstitutionEnabled"),
    QStringLiteral("isAutomaticTextReplacementEnabled"), QStringLiteral("showsPageGuides"),
    QStringLiteral("scaleFactor"), QStringLiteral("scrollPoint"), QStringLiteral("selection"), QStringLiteral("moveMode"),
};

// Every archived field away from its default, with numbers that only an exact coding keeps.
void changeEveryField(InterfaceUISettings& s)
{
    // Comes first, so that the harder numbers below replace the ones the helper has set.
    tdrtest::changeEveryStoredField(s);
    // The sum is 0.30000000000000004 and not 0.3, so a coding that shortens the digits would be
    // noticed.
    s.setScaleFactor(0.1 + 0.2);
    s.setScrollPoint(QPointF(-12.25, 1e-7));
    // This number is one below the largest 64-bit signed integer. A double cannot hold it exactly,
    // so it survives only if it is coded as an integer.
    s.setSelection(IndexSet::fromRange(2, 9223372036854775806LL));
}

QByteArray archive(const InterfaceUISettings& settings)
{
    QString error;
    // On failure the expectation records the error and the caller gets empty bytes.
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(settings, &error);
    EXPECT_TRUE(data) << error.toStdString();
    return data.value_or(QByteArray());
}

// Archive bytes of `settings` with one key's value replaced, or removed with an undefined value.
QByteArray archiveWith(const InterfaceUISettings& settings, const QString& key, const QCborValue& value)
{
    return tdrtest::archiveWithField(archive(settings), key, value);
}

class InterfaceUISettingsCoding : public ::testing::Test {
protected:
    // As a member it is built before the test body runs, so the preferences are in place when a
    // test makes its settings, and it lasts until the test is over.
    tdrtest::TextCheckingPreferences preferences{{false, false, false, false, false, false, false}};
};

TEST_F(InterfaceUISettingsCoding, RoundTripKeepsEveryField)
{
    InterfaceUISettings changed;
    changeEveryField(changed);
    const std::unique_ptr<InterfaceUISettings> decoded = InterfaceUISettings::unarchived(archive(changed));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(fieldsOf(*decoded), fieldsOf(changed));

    // The fresh object covers what the changed one cannot: a window frame that is not set, and
    // fields at their defaults.
    const InterfaceUISettings fresh;
    const std::unique_ptr<InterfaceUISettings> decodedFresh = InterfaceUISettings::unarchived(archive(fresh));
    ASSERT_TRUE(decodedFresh);
    EXPECT_EQ(fieldsOf(*decodedFresh), fieldsOf(fresh));
}

TEST_F(InterfaceUISettingsCoding, BackgroundColourIsNotArchived)
{
    InterfaceUISettings settings;
    settings.setThoughtGroupViewBackgroundColor(Color::deviceRGB(1, 0, 0));
    const std::unique_ptr<InterfaceUISettings> decoded = InterfaceUISettings::unarchived(archive(settings));
    ASSERT_TRUE(decoded);
    // The transparent grey is the value of a new object. Red was set before archiving, so seeing
    // grey shows that the colour was left out.
    EXPECT_EQ(decoded->thoughtGroupViewBackgroundColor(), Color::gray(0.0, 0.0));
}

TEST_F(InterfaceUISettingsCoding, KeysAreWrittenInOrderTheFrameOnlyWhenSet)
{
    InterfaceUISettings settings;
    // All 19 keys of the list less the window frame, which has not been set yet.
    EXPECT_EQ(tdrtest::rootFields(archive(settings)).keys().size(), 18);
    QStringList written;
    for (const QCborValue& key : tdrtest::rootFields(archive(settings)).keys())
        written << key.toString();
    EXPECT_EQ(written, archiveKeys.mid(1));

    settings.setWindowFrame(QStringLiteral("0 0 1 1"));
    written.clear();
    const QCborMap fields = tdrtest::rootFields(archive(settings));
    for (const QCborValue& key : fields.keys())
        written << key.toString();
    EXPECT_EQ(written, archiveKeys);
    // Switches are stored as CBOR booleans and the scale as a double. The decoder insists on
    // fitting types, as the wrong-type cases below show.
    EXPECT_TRUE(fields.value(QStringLiteral("hideFooter")).isBool());
    EXPECT_TRUE(fields.value(QStringLiteral("scaleFactor")).isDouble());
}

// Decoding starts from the defaults of a new object, preferences included.
TEST_F(InterfaceUISettingsCoding, FrameMayBeAbsentOrNull)
{
    InterfaceUISettings settings;
    changeEveryField(settings);
    // The undefined value removes the key, while the null one keeps the key without a value. Both
    // have to read as no frame.
    for (const QCborValue& value : {QCborValue(), QCborValue(nullptr)}) {
        const std::unique_ptr<InterfaceUISettings> decoded =
            InterfaceUISettings::unarchived(archiveWith(settings, QStringLiteral("windowFrame"), value));
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(decoded->windowFrame());
        // The helper changed this field from its default, so true here shows that the other fields
        // were still read from the archive.
        EXPECT_TRUE(decoded->moveMode());
    }
}

TEST_F(InterfaceUISettingsCoding, EveryOtherKeyIsRequired)
{
    const InterfaceUISettings settings;
    for (const QString& key : archiveKeys.mid(1)) {
        for (const QCborValue& value : {QCborValue(), QCborValue(nullptr)}) {
            QString error;
            EXPECT_FALSE(InterfaceUISettings::unarchived(archiveWith(settings, key, value), &error)) << key.toStdString();
            // The message has to name the key, so that a failed decode can be traced to its field.
            EXPECT_TRUE(error.contains(key)) << error.toStdString();
        }
    }
}

TEST_F(InterfaceUISettingsCoding, ValuesOfTheWrongTypeOrNotFiniteFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Shaped like an archived object, with a class name and a map of fields. Its x is valid and
    // only y is infinite, which checks that numbers inside a nested point are tested as well.
    QCborMap badPoint;
    badPoint.insert(QStringLiteral("class"), QStringLiteral("Point"));
    QCborMap badPointFields;
    badPointFields.insert(QStringLiteral("x"), 1.0);
    badPointFields.insert(QStringLiteral("y"), infinity);
    badPoint.insert(QStringLiteral("fields"), badPointFields);

    // Nothing is converted: text is no number, 1.5 is no boolean, and "1,2" is no point. NaN and
    // infinity have the right type for the scale but are refused because they are not finite.
    const std::vector<std::pair<QString, QCborValue>> cases = {
        {QStringLiteral("windowFrame"), QCborValue(12)},
        {QStringLiteral("hideFooter"), QCborValue(QStringLiteral("Yes"))},
        {QStringLiteral("moveMode"), QCborValue(1.5)},
        {QStringLiteral("scaleFactor"), QCborValue(QStringLiteral("1.0"))},
        {QStringLiteral("scaleFactor"), QCborValue(nan)},
        {QStringLiteral("scaleFactor"), QCborValue(infinity)},
        {QStringLiteral("scrollPoint"), QCborValue(QStringLiteral("1,2"))},
        {QStringLiteral("scrollPoint"), QCborValue(badPoint)},
        {QStringLiteral("selection"), QCborValue(QStringLiteral("1-3"))},
    };
    const InterfaceUISettings settings;
    for (const auto& [key, value] : cases) {
        QString error;
        EXPECT_FALSE(InterfaceUISettings::unarchived(archiveWith(settings, key, value), &error))
            << key.toStdString() << " " << value.toDiagnosticNotation().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(InterfaceUISettingsCoding, AnArchiveOfSomethingElseFails)
{
    QString error;
    EXPECT_FALSE(InterfaceUISettings::unarchived(QByteArray("not an archive"), &error));
    EXPECT_FALSE(error.isEmpty());
    // These bytes are a valid archive, but of an IndexSet, so the refusal has to come from the
    // class and not from the format.
    EXPECT_FALSE(InterfaceUISettings::unarchived(*KeyedArchiver::archivedData(IndexSet{1}), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A data manager's archive holds the settings as one of its objects.
TEST_F(InterfaceUISettingsCoding, NestedInAnotherObject)
{
    InterfaceUISettings settings;
    changeEveryField(settings);
    KeyedArchiver outer(QStringLiteral("Holder"));
    outer.encodeObject(QStringLiteral("interfaceUISettings"), settings);
    // The outer class name has to be among those accepted here, and the inner one is given
    // separately when the nested object is fetched.
    const KeyedUnarchiver coder(outer.encodedData(), {QStringLiteral("Holder")});
    const std::optional<KeyedUnarchiver> nested =
        coder.decodeObject(QStringLiteral("interfaceUISettings"), {InterfaceUISettings::archiveClassName()});
    ASSERT_TRUE(nested);
    // Uses decode on the nested coder, since the settings are only a part of this archive;
    // unarchived takes the bytes of a whole one.
    const std::unique_ptr<InterfaceUISettings> decoded = InterfaceUISettings::decode(*nested);
    ASSERT_TRUE(decoded) << coder.error().toStdString();
    EXPECT_EQ(fieldsOf(*decoded), fieldsOf(settings));
}

} // namespace
