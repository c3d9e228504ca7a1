// Preferences written by one process are read by the next: the parent writes, then runs this test
// program again as a child, with the same configuration folder, to read them and write back.
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Platform/Color.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <bit>

using namespace tdr;
using Key = TDRPref::DefaultKey;

namespace {

// Set in the child's environment by the parent test; ChildSide skips itself when it is unset or
// empty.
const char* const childVariable = "TANDREL_TEST_PREFERENCES_CHILD";

// Plain keys beside the preference keys, for values no preference holds.
const QString bytesKey = QStringLiteral("TDRPrefProcessTests.bytes");
const QString tinyKey = QStringLiteral("TDRPrefProcessTests.tiny");
const QString negativeZeroKey = QStringLiteral("TDRPrefProcessTests.negativeZero");
const QString fromChildKey = QStringLiteral("TDRPrefProcessTests.fromChild");

// Holds the values 0 to 255 in order, so zero bytes, line breaks and bytes that are not valid text
// all have to survive storage. Parent and child each build their own copy to write or compare.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.append(char(byte));
    return bytes;
}

const Color fillColor = Color::deviceRGB(0.1, 0.2, 0.3, 0.4);

// Clears the preference keys and the four plain ones, whichever process wrote them. The parent
// calls it first, against leftovers of a run that stopped early, and last, so that later tests
// meet no stored values.
void removeWhatTheTestsWrite()
{
    UserDefaults& defaults = TDRPref::defaults();
    for (Key key : TDRPref::allDefaultKeys())
        defaults.removeObjectForKey(rawValue(key));
    for (const QString& key : {bytesKey, tinyKey, negativeZeroKey, fromChildKey})
        defaults.removeObjectForKey(key);
}

// Compares representations instead of values: 0.0 == -0.0 is true, though the two differ in the
// sign bit, and a lost sign has to show.
bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

TEST(TDRPrefAcrossProcesses, ChildReadsWhatTheParentWrote)
{
    TDRPref::initializeDefaultPreferences();
    removeWhatTheTestsWrite();
    UserDefaults& defaults = TDRPref::defaults();
    // Neither 1000.0 / 3.0 nor 0.1 + 0.2 is short in decimal: the second is 0.30000000000000004,
    // so a store that rounds to 15 digits would give back 0.3 and fail the child's bit comparison.
    setValueForTDRKey(defaults, 1000.0 / 3.0, Key::defaultNoteWidth);
    setValueForTDRKey(defaults, 0.1 + 0.2, Key::fadedOpacity);
    setValueForTDRKey(defaults, 14.0, Key::fontSizeForNewNotes);
    setValueForTDRKey(defaults, QVariant::fromValue(qint64(3)), Key::defaultBorderType);
    setValueForTDRKey(defaults, true, Key::printsGuides);
    setValueForTDRKey(defaults, false, Key::printAutoFitsToOnePage);
    setValueForTDRKey(defaults, QStringLiteral("12"), Key::defaultNewNoteText);
    setValueForTDRKey(defaults, QStringLiteral("\n--\n"), Key::importAndSplitSeparator);
    setValueForTDRKey(defaults, QStringLiteral(""), Key::exportTextSeparator);
    setValueForTDRKey(defaults, *archived(fillColor), Key::defaultFillColor);
    setValueForTDRKey(defaults, true, Key::returnEndsEditing);
    // No value means removal, so the child should see the registered false and not the true
    // written just before.
    setValueForTDRKey(defaults, std::nullopt, Key::returnEndsEditing);
    defaults.setValue(everyByte(), bytesKey);
    defaults.setValue(5e-324, tinyKey);
    defaults.setValue(-0.0, negativeZeroKey);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDREL_TEST_KEEP_XDG"), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to ChildSide. Unfiltered, it would run this test as well and
    // start a child of its own, and so on.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TDRPrefAcrossProcesses.ChildSide")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not proof enough: GoogleTest also returns it when the filter matches nothing
    // or the test is skipped, and then reports 0 passed tests.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    ASSERT_TRUE(defaults.synchronize());
    // The registered value is false and the parent had removed any stored one, so true can come
    // only from the child.
    EXPECT_TRUE(boolForTDRKey(defaults, Key::printsBackground));
    const std::optional<QVariant> fromChild = defaults.objectForKey(fromChildKey);
    ASSERT_TRUE(fromChild);
    EXPECT_EQ(fromChild->metaType().id(), QMetaType::Double);
    EXPECT_TRUE(sameBits(fromChild->toDouble(), 2.0 / 3.0));

    removeWhatTheTestsWrite();
}

// Runs only as the child of the test above.
TEST(TDRPrefAcrossProcesses, ChildSide)
{
    if (qEnvironmentVariableIsEmpty(childVariable))
        GTEST_SKIP() << "runs as the child of ChildReadsWhatTheParentWrote";

    TDRPref::initializeDefaultPreferences();
    const UserDefaults& defaults = TDRPref::defaults();

    const std::optional<QVariant> width = objectForTDRKey(defaults, Key::defaultNoteWidth);
    ASSERT_TRUE(width);
    EXPECT_EQ(width->metaType().id(), QMetaType::Double);
    EXPECT_TRUE(sameBits(width->toDouble(), 1000.0 / 3.0));
    EXPECT_TRUE(sameBits(doubleForTDRKey(defaults, Key::fadedOpacity), 0.1 + 0.2));
    EXPECT_EQ(objectForTDRKey(defaults, Key::fontSizeForNewNotes), QVariant(14.0));
    // The comparison above would accept an integer 14 as well, so the type is checked apart.
    EXPECT_EQ(objectForTDRKey(defaults, Key::fontSizeForNewNotes)->metaType().id(), QMetaType::Double);
    EXPECT_EQ(integerForTDRKey(defaults, Key::defaultBorderType), 3);
    EXPECT_EQ(objectForTDRKey(defaults, Key::defaultBorderType)->metaType().id(), QMetaType::LongLong);
    EXPECT_TRUE(boolForTDRKey(defaults, Key::printsGuides));
    EXPECT_EQ(objectForTDRKey(defaults, Key::printsGuides)->metaType().id(), QMetaType::Bool);
    // Registered as true, so reading false shows that a stored false is kept and wins over
    // registration.
    EXPECT_FALSE(boolForTDRKey(defaults, Key::printAutoFitsToOnePage));
    EXPECT_EQ(objectForTDRKey(defaults, Key::defaultNewNoteText), QVariant(QStringLiteral("12")));
    EXPECT_EQ(stringForTDRKey(defaults, Key::importAndSplitSeparator), QStringLiteral("\n--\n"));
    EXPECT_EQ(stringForTDRKey(defaults, Key::exportTextSeparator), QStringLiteral(""));
    const std::optional<QByteArray> fill = dataForTDRKey(defaults, Key::defaultFillColor);
    ASSERT_TRUE(fill);
    EXPECT_EQ(unarchive<Color>(*fill), fillColor);
    EXPECT_FALSE(boolForTDRKey(defaults, Key::returnEndsEditing));
    EXPECT_EQ(defaults.dataForKey(bytesKey), everyByte());
    EXPECT_TRUE(sameBits(defaults.doubleForKey(tinyKey), 5e-324));
    EXPECT_TRUE(sameBits(defaults.doubleForKey(negativeZeroKey), -0.0));
    // Registered values are not part of the file: those the parent did not change are factory ones.
    EXPECT_TRUE(boolForTDRKey(defaults, Key::autoSizeNotes));

    // Goes through TDRPref::defaults() because the reference above is const. The parent reads both
    // values back.
    setValueForTDRKey(TDRPref::defaults(), true, Key::printsBackground);
    TDRPref::defaults().setValue(2.0 / 3.0, fromChildKey);
}
