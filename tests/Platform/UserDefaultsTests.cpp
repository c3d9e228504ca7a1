/*
 * Exercises the preferences store against a real INI file in the user's configuration directory.
 * Each fixture test gets a domain named after itself, and a second store opened on that domain
 * shows what reached the file. A read takes the user's value if there is one, then the registered
 * default, then a fallback such as false or 0. The later tests cover change handlers, use from
 * several threads, agreement with QSettings byte for byte, and a file path occupied by something
 * other than a regular file.
 */
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsCoding.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <random>

#include <unistd.h>

using namespace tdr;

namespace {

// Has to name the same file the store uses for a domain, because tests write, read and delete that
// file directly. A domain "x" gives "x.conf" in the generic configuration directory.
QString configFilePath(const QString& domain)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + domain
        + QStringLiteral(".conf");
}

// A store of its own per test, with an empty file.
class UserDefaultsTest : public testing::Test {
protected:
    // Runs from a member initialiser, which works because GoogleTest has set the current test
    // before it constructs the fixture. Deriving the domain from the test's name keeps two tests
    // of this fixture from sharing a file.
    static QString uniqueDomain()
    {
        return QStringLiteral("UserDefaultsTests-")
            + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void SetUp() override { QFile::remove(configFilePath(domain)); }
    void TearDown() override { QFile::remove(configFilePath(domain)); }

    // Must stay declared above the store: members are initialised in declaration order, and the
    // store is built from this string.
    const QString domain = uniqueDomain();
    UserDefaults store{domain};
};

// Compares bit patterns because == treats -0.0 and 0.0 as equal, which would hide a lost sign.
bool sameDouble(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

TEST_F(UserDefaultsTest, NothingStoredOrRegisteredReadsAsTheFallbacks)
{
    const QString key = QStringLiteral("missing");
    EXPECT_FALSE(store.boolForKey(key));
    EXPECT_EQ(store.integerForKey(key), 0);
    EXPECT_EQ(store.doubleForKey(key), 0.0);
    EXPECT_FALSE(store.stringForKey(key));
    EXPECT_FALSE(store.dataForKey(key));
    EXPECT_FALSE(store.objectForKey(key));
    // An empty key can be asked for as well, and reads as nothing stored.
    EXPECT_FALSE(store.objectForKey(QString()));
}

TEST_F(UserDefaultsTest, UserValueHidesTheRegisteredOneUntilRemoved)
{
    const QString key = QStringLiteral("width");
    store.registerDefaults({{key, 200.0}, {QStringLiteral("other"), true}});
    EXPECT_EQ(store.doubleForKey(key), 200.0);

    store.setValue(QVariant(350.5), key);
    EXPECT_EQ(store.doubleForKey(key), 350.5);

    store.removeObjectForKey(key);
    EXPECT_EQ(store.doubleForKey(key), 200.0);

    // Puts a user value back first, so that the nullopt on the next line has something to remove
    // and 200.0 can only come from the registration.
    store.setValue(QVariant(1.0), key);
    store.setValue(std::nullopt, key);
    EXPECT_EQ(store.doubleForKey(key), 200.0);
    store.setValue(QVariant(1.0), key);
    store.setValue(QVariant(), key); // an invalid value removes too, rather than storing "nothing"
    EXPECT_EQ(store.doubleForKey(key), 200.0);

    // Registering again replaces that key's value and keeps the other keys.
    store.registerDefaults({{key, 250.0}});
    EXPECT_EQ(store.doubleForKey(key), 250.0);
    EXPECT_TRUE(store.boolForKey(QStringLiteral("other")));
    // Still two entries, since the second registration replaced "width" and left "other" alone.
    EXPECT_EQ(store.registeredDefaults().size(), 2);

    // An invalid value takes the registration away.
    store.registerDefaults({{key, QVariant()}});
    EXPECT_FALSE(store.objectForKey(key));
    EXPECT_EQ(store.registeredDefaults(), (QVariantMap{{QStringLiteral("other"), true}}));
}

TEST_F(UserDefaultsTest, RegisteredValuesAreNeverWrittenToTheFile)
{
    store.registerDefaults({{QStringLiteral("registered"), 1}});
    store.setValue(QVariant(2), QStringLiteral("stored"));
    // Opened while the first store is still alive and without a synchronize(), so the write of 2
    // has to be visible to another store once setValue has returned.
    UserDefaults reopened(domain);
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("registered")));
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("stored")), 2);
}

TEST_F(UserDefaultsTest, DictionaryRepresentationShowsUserValuesOverRegisteredOnes)
{
    store.registerDefaults({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    store.setValue(QVariant(QStringLiteral("x")), QStringLiteral("b"));
    store.setValue(QVariant(true), QStringLiteral("c"));
    // "b" is in both layers and shows the user's "x", not the registered 2, while "a" comes only
    // from the registration and "c" only from the user.
    const QVariantMap expected{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}, {QStringLiteral("c"), true}};
    EXPECT_EQ(store.dictionaryRepresentation(), expected);
}

TEST_F(UserDefaultsTest, InitialValuesAreReplacedAsAWhole)
{
    store.setInitialValues({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    store.setInitialValues({{QStringLiteral("c"), 3}});
    // The second call drops "a" and "b" instead of merging, unlike registerDefaults, which keeps
    // the keys it isn't given.
    EXPECT_EQ(store.initialValues(), (QVariantMap{{QStringLiteral("c"), 3}}));
    // Initial values are kept apart from the registered ones, so setting them must not register
    // anything.
    EXPECT_TRUE(store.registeredDefaults().isEmpty());
}

// The INI file keeps flags and numbers as bare text; the store must give back what was written,
// of the same kind and, for floating-point numbers, to the bit.
TEST_F(UserDefaultsTest, ValuesKeepTheirKindAndExactValueThroughTheFile)
{
    // Picks values whose bare text could be mistaken for another kind: the text "12" against the
    // number 12, 12.0 against the integer 12, and texts that begin with the "@" used for markers.
    // The numbers include both ends of qint64, a quint64 above that range, negative zero and the
    // smallest subnormal double. A value's index becomes its key, so the same list serves for
    // writing and for checking.
    const std::vector<QVariant> values = {
        true, false,
        QVariant::fromValue(qint64(0)), QVariant::fromValue(qint64(-12)),
        QVariant::fromValue(std::numeric_limits<qint64>::min()), QVariant::fromValue(std::numeric_limits<qint64>::max()),
        QVariant::fromValue(std::numeric_limits<quint64>::max()),
        0.1, 0.8, 12.0, -0.0, 0.1 + 0.2, 1.0 / 3.0, 1e300, 5e-324, -2.5e-7, 1e16,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        QString(), QStringLiteral("12"), QStringLiteral("-0"), QStringLiteral("007"), QStringLiteral("true"),
        QStringLiteral("0.8"), QStringLiteral("12.0"), QStringLiteral("nan"), QStringLiteral("inf"),
        QStringLiteral("@Text(12)"), QStringLiteral("@Text("), QStringLiteral("@x"), QStringLiteral("@@"),
        QStringLiteral("a, b"), QStringLiteral("\n\n"), QStringLiteral(" 1"), QStringLiteral("Ünïcødé ✓"),
        QString(QChar(0)) + QStringLiteral("after a null"), QStringLiteral("ends with )"),
        QByteArray(), QByteArray("\x00\x01", 2), QByteArray("0a\\x41)"),
    };
    for (std::size_t index = 0; index < values.size(); ++index)
        store.setValue(values[index], QStringLiteral("value%1").arg(index));
    // Holds each of the 256 byte values once, so a byte that the file's escaping mishandled would
    // show up here.
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte.append(char(byte));
    store.setValue(QVariant(everyByte), QStringLiteral("everyByte"));
    ASSERT_TRUE(store.synchronize());

    UserDefaults reopened(domain);
    for (std::size_t index = 0; index < values.size(); ++index) {
        SCOPED_TRACE(index);
        const QVariant& written = values[index];
        const std::optional<QVariant> read = reopened.objectForKey(QStringLiteral("value%1").arg(index));
        ASSERT_TRUE(read);
        // Doubles need their own branch because the QVariant comparison below would accept 0.0 for
        // a written -0.0.
        if (written.metaType().id() == QMetaType::Double) {
            ASSERT_EQ(read->metaType().id(), QMetaType::Double);
            EXPECT_TRUE(sameDouble(read->toDouble(), written.toDouble())) << read->toDouble();
        } else if (written.metaType().id() == QMetaType::ULongLong) {
            // Only the number is compared for quint64; the kind it comes back as is left open.
            EXPECT_EQ(read->toULongLong(), written.toULongLong());
        } else {
            // The kind is checked apart from the value because QVariant's == may convert between
            // numeric types, so an equal value alone would not prove the kind was kept.
            EXPECT_EQ(read->metaType(), written.metaType()) << read->typeName();
            EXPECT_EQ(*read, written);
        }
    }
    EXPECT_EQ(reopened.dataForKey(QStringLiteral("everyByte")), everyByte);
}

TEST_F(UserDefaultsTest, RandomDoublesComeBackToTheBit)
{
    // The fixed seed makes every run test the same 500 numbers, so a failure can be repeated.
    std::mt19937_64 random(20240229);
    std::vector<double> numbers;
    while (numbers.size() < 500) {
        // Reads 64 random bits as a double, which spreads the numbers over the whole range of
        // exponents, far beyond what a uniform distribution over an interval would reach.
        const double number = std::bit_cast<double>(random());
        // NaN is left out because it has many bit patterns and sameDouble would demand the very
        // same one; the next test covers it.
        if (!std::isnan(number))
            numbers.push_back(number);
    }
    for (std::size_t index = 0; index < numbers.size(); ++index)
        store.setValue(QVariant(numbers[index]), QStringLiteral("n%1").arg(index));
    for (std::size_t index = 0; index < numbers.size(); ++index)
        ASSERT_TRUE(sameDouble(store.doubleForKey(QStringLiteral("n%1").arg(index)), numbers[index])) << numbers[index];
}

TEST_F(UserDefaultsTest, NotANumberStaysANumber)
{
    store.setValue(QVariant(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("nan"));
    // Reads through a temporary second store. The result is held by value, so it stays usable
    // after that store is destroyed at the end of the statement.
    const std::optional<QVariant> read = UserDefaults(domain).objectForKey(QStringLiteral("nan"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->metaType().id(), QMetaType::Double);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(read->toDouble()));
}

// What another program, or a person with an editor, leaves in the file: bare texts that are
// canonical flags and numbers take that kind; anything else stays text.
TEST_F(UserDefaultsTest, HandWrittenFileReadsByTheCanonicalForms)
{
    QFile file(configFilePath(domain));
    // The configuration directory may not exist yet, and QFile does not create missing directories
    // when it opens a file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\n"
               "flag=true\n"
               "width=250\n"
               "opacity=0.5\n"
               "padded=0.50\n"
               "wrapped=@@Text(42)\n"
               "escaped=@@x\n"
               "bytes=@ByteArray(ab)\n");
    // Closing flushes QFile's buffer; without it the reader below could find an empty or partial
    // file.
    file.close();

    UserDefaults reader(domain);
    EXPECT_EQ(reader.objectForKey(QStringLiteral("flag")), QVariant(true));
    EXPECT_EQ(reader.objectForKey(QStringLiteral("width")), QVariant::fromValue(qint64(250)));
    EXPECT_EQ(reader.objectForKey(QStringLiteral("opacity")), QVariant(0.5));
    // "0.50" is not how the store writes one half, so it stays text and keeps its trailing zero.
    // Asking for a double still parses that text to 0.5.
    EXPECT_EQ(reader.objectForKey(QStringLiteral("padded")), QVariant(QStringLiteral("0.50")));
    EXPECT_EQ(reader.doubleForKey(QStringLiteral("padded")), 0.5);
    // Two layers come off here: the doubled "@" stands for a single one, giving "@Text(42)", and
    // that wrapper marks its content as text, so the result is the string "42" and not a number.
    EXPECT_EQ(reader.objectForKey(QStringLiteral("wrapped")), QVariant(QStringLiteral("42")));
    EXPECT_EQ(reader.objectForKey(QStringLiteral("escaped")), QVariant(QStringLiteral("@x")));
    EXPECT_EQ(reader.dataForKey(QStringLiteral("bytes")), QByteArray("ab"));
}

TEST_F(UserDefaultsTest, NumbersAndFlagsAreWrittenAsPlainText)
{
    store.setValue(QVariant(0.8), QStringLiteral("opacity"));
    store.setValue(QVariant(12.0), QStringLiteral("size"));
    store.setValue(QVariant(true), QStringLiteral("flag"));
    store.setValue(QVariant(QStringLiteral("12")), QStringLiteral("text"));
    QFile file(configFilePath(domain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("opacity=0.8\n")) << contents.constData();
    // The ".0" is what tells the double 12.0 from the integer 12 when the file is read back.
    EXPECT_TRUE(contents.contains("size=12.0\n"));
    EXPECT_TRUE(contents.contains("flag=true\n"));
    // A string that looks like a number is wrapped as "@Text(12)", and its leading "@" is then
    // doubled, as QSettings does for strings that begin with one.
    EXPECT_TRUE(contents.contains("text=@@Text(12)\n"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertLikeThePlatform)
{
    // One stored value and what each typed read must return for it. A text of nullopt means that
    // stringForKey gives nothing, as for bytes, which differs from giving an empty string.
    struct Case {
        QVariant value;
        bool flag;
        qint64 integer;
        double number;
        std::optional<QString> text;
    };
    // Numbers outside the qint64 range clamp to its nearer end: 1e300 and the text
    // "99999999999999999999" both read as this maximum, and their negatives as the minimum.
    const qint64 maxInteger = std::numeric_limits<qint64>::max();
    const qint64 minInteger = std::numeric_limits<qint64>::min();
    // Text too large for a double reads as infinity, so "1e400" gives this value, while "1e-400"
    // underflows to 0.0. The word "inf" is not taken as a number and reads as 0.0.
    const double infinity = std::numeric_limits<double>::infinity();
    // Text is parsed from the front and the rest ignored. "1.5e3x" gives the integer 1, since that
    // parse stops at the point, but the double 1500.0, and "2e" gives 2.0 because an exponent
    // without digits doesn't count. As flags, "yes" and "True" are true, and so is "+007", which
    // has a non-zero digit after its zeros; "000" and ".5" are false. Stored doubles truncate
    // toward zero, so -3.7 reads as -3. The largest quint64 has no exact double and rounds up to
    // 2^64.
    const std::vector<Case> cases = {
        {true, true, 1, 1.0, QStringLiteral("1")},
        {false, false, 0, 0.0, QStringLiteral("0")},
        {QVariant::fromValue(qint64(12)), true, 12, 12.0, QStringLiteral("12")},
        {0.8, true, 0, 0.8, QStringLiteral("0.8")},
        {12.0, true, 12, 12.0, QStringLiteral("12")},
        {-3.7, true, -3, -3.7, QStringLiteral("-3.7")},
        {1e300, true, maxInteger, 1e300, QStringLiteral("1e+300")},
        {-1e300, true, minInteger, -1e300, QStringLiteral("-1e+300")},
        {QVariant::fromValue(std::numeric_limits<quint64>::max()), true, maxInteger, 18446744073709551616.0,
         QStringLiteral("18446744073709551615")},
        {QStringLiteral("  -0042abc"), true, -42, -42.0, QStringLiteral("  -0042abc")},
        {QStringLiteral("yes"), true, 0, 0.0, QStringLiteral("yes")},
        {QStringLiteral("True"), true, 0, 0.0, QStringLiteral("True")},
        {QStringLiteral("no"), false, 0, 0.0, QStringLiteral("no")},
        {QStringLiteral("000"), false, 0, 0.0, QStringLiteral("000")},
        {QStringLiteral("+007"), true, 7, 7.0, QStringLiteral("+007")},
        {QStringLiteral("1.5e3x"), true, 1, 1500.0, QStringLiteral("1.5e3x")},
        {QStringLiteral(".5"), false, 0, 0.5, QStringLiteral(".5")},
        {QStringLiteral("2e"), true, 2, 2.0, QStringLiteral("2e")},
        {QStringLiteral("99999999999999999999"), true, maxInteger, 1e20, QStringLiteral("99999999999999999999")},
        {QStringLiteral("-99999999999999999999"), true, minInteger, -1e20, QStringLiteral("-99999999999999999999")},
        {QStringLiteral("1e400"), true, 1, infinity, QStringLiteral("1e400")},
        {QStringLiteral("1e-400"), true, 1, 0.0, QStringLiteral("1e-400")},
        {QStringLiteral("inf"), false, 0, 0.0, QStringLiteral("inf")},
        {QString(), false, 0, 0.0, QString()},
        {QByteArray("1"), false, 0, 0.0, std::nullopt},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(testing::Message() << index << ' ' << c.value.toString().toStdString());
        const QString key = QStringLiteral("k%1").arg(index);
        store.setValue(c.value, key);
        EXPECT_EQ(store.boolForKey(key), c.flag);
        EXPECT_EQ(store.integerForKey(key), c.integer);
        EXPECT_EQ(store.doubleForKey(key), c.number);
        EXPECT_EQ(store.stringForKey(key), c.text);
        // Only a stored byte array reads as data; text and numbers are not turned into bytes.
        EXPECT_EQ(store.dataForKey(key).has_value(), c.value.metaType().id() == QMetaType::QByteArray);
    }
}

TEST_F(UserDefaultsTest, RegistrationDomainIsReadWithTheSameConversions)
{
    // The registered values are a plain int and a text, neither of which has been through the
    // file. The text "4.5" still parses to the integer 4, as a stored one would.
    store.registerDefaults({{QStringLiteral("int"), 3}, {QStringLiteral("text"), QStringLiteral("4.5")}});
    EXPECT_EQ(store.doubleForKey(QStringLiteral("int")), 3.0);
    EXPECT_EQ(store.stringForKey(QStringLiteral("int")), QStringLiteral("3"));
    EXPECT_EQ(store.integerForKey(QStringLiteral("text")), 4);
}

TEST_F(UserDefaultsTest, RefusesValuesItCannotKeepAndSaysSo)
{
    const QString key = QStringLiteral("list");
    // Stored first so that the refused list below has an earlier value it could damage; the final
    // check finds 7 still there.
    store.setValue(QVariant(7), key);
    const QStringList lines = tdrtest::captureLogLines([&] {
        // A list is not among the kinds the store can write as a single preference, so it is
        // refused with a log line naming the key.
        store.setValue(QVariant(QVariantList{1, 2}), key);
        store.setValue(QVariant(1), QString());
    });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Error: Could not store the preference \"list\"")));
    EXPECT_EQ(lines[1], QStringLiteral("Error: Could not store a preference without a key"));
    EXPECT_EQ(store.integerForKey(key), 7);
}

TEST_F(UserDefaultsTest, RemovingThePersistentDomainKeepsRegisteredValues)
{
    store.registerDefaults({{QStringLiteral("a"), 1}});
    store.setValue(QVariant(5), QStringLiteral("a"));
    store.setValue(QVariant(6), QStringLiteral("b"));

    // An empty name matches no domain, so this must not be read as "the current one": the 5 stays.
    store.removePersistentDomain(QString());
    EXPECT_EQ(store.integerForKey(QStringLiteral("a")), 5);

    QStringList announced;
    // Subscribed after the two writes, so the list holds only what the removal itself announces.
    const auto subscription = store.subscribeAll([&](const QString& key) { announced.append(key); });
    store.removePersistentDomain(domain);
    EXPECT_EQ(store.integerForKey(QStringLiteral("a")), 1);
    EXPECT_FALSE(store.objectForKey(QStringLiteral("b")));
    // Sorted because the test doesn't fix the order in which the removed keys are announced.
    announced.sort();
    EXPECT_EQ(announced, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(UserDefaults(domain).objectForKey(QStringLiteral("b")));
}

TEST_F(UserDefaultsTest, RemovingAnotherDomainLeavesThisOne)
{
    const QString otherDomain = domain + QStringLiteral("-other");
    UserDefaults other(otherDomain);
    other.setValue(QVariant(1), QStringLiteral("x"));
    store.setValue(QVariant(2), QStringLiteral("x"));
    // Called on one store with the name of another's domain, so the store has to go by the name it
    // is given and not by its own.
    store.removePersistentDomain(otherDomain);
    EXPECT_FALSE(UserDefaults(otherDomain).objectForKey(QStringLiteral("x")));
    EXPECT_EQ(store.integerForKey(QStringLiteral("x")), 2);
    // TearDown deletes only the fixture's own file, so the second domain's is removed here.
    QFile::remove(configFilePath(otherDomain));
}

TEST_F(UserDefaultsTest, ChangeHandlersHearWritesAndRemovalsOfTheirKey)
{
    QStringList widthChanges;
    QStringList allChanges;
    // The handles are kept in variables because a subscription ends when its handle is destroyed.
    auto width = store.subscribe(QStringLiteral("width"), [&](const QString& key) { widthChanges.append(key); });
    auto all = store.subscribeAll([&](const QString& key) { allChanges.append(key); });

    store.setValue(QVariant(1.0), QStringLiteral("width"));
    store.setValue(QVariant(1.0), QStringLiteral("width")); // the same value is still a write
    store.setValue(QVariant(true), QStringLiteral("flag"));
    store.removeObjectForKey(QStringLiteral("width"));
    store.removeObjectForKey(QStringLiteral("width")); // nothing left to remove: no change
    // Registering a default is not announced, even for a key that has a handler and no user value
    // left.
    store.registerDefaults({{QStringLiteral("width"), 2.0}});

    // Three calls: two writes and one removal. The handler for all keys hears those and the write
    // to "flag", which makes four.
    EXPECT_EQ(widthChanges, QStringList(3, QStringLiteral("width")));
    EXPECT_EQ(allChanges, (QStringList{QStringLiteral("width"), QStringLiteral("width"), QStringLiteral("flag"),
                                       QStringLiteral("width")}));

    width.cancel();
    EXPECT_FALSE(width.isActive());
    store.setValue(QVariant(3.0), QStringLiteral("width"));
    EXPECT_EQ(widthChanges.size(), 3);
    // The write of 3.0 still reaches the handler for all keys, the fifth call, because cancelling
    // one handle leaves the others active.
    EXPECT_EQ(allChanges.size(), 5);
}

TEST_F(UserDefaultsTest, SubscriptionsEndWithTheirHandleAndMayOutliveTheStore)
{
    int calls = 0;
    {
        auto subscription = store.subscribeAll([&](const QString&) { ++calls; });
        // Moving hands the subscription over: the source becomes inactive, and from here the
        // lifetime of "moved" decides when the calls end, which is at the close of this block.
        UserDefaults::Subscription moved = std::move(subscription);
        EXPECT_FALSE(subscription.isActive());
        EXPECT_TRUE(moved.isActive());
        store.setValue(QVariant(1), QStringLiteral("a"));
    }
    store.setValue(QVariant(2), QStringLiteral("a"));
    EXPECT_EQ(calls, 1);

    auto shortLived = std::make_unique<UserDefaults>(domain);
    UserDefaults::Subscription orphan = shortLived->subscribeAll([&](const QString&) { ++calls; });
    shortLived.reset();
    // Destroying the store deactivates its handles. Cancelling one afterwards, and destroying it
    // later, must not reach into the store that has gone.
    EXPECT_FALSE(orphan.isActive());
    orphan.cancel();
}

TEST_F(UserDefaultsTest, HandlersMayWriteAndUnsubscribeWhileBeingCalled)
{
    // Declared before the handler is made so that the handler can capture it by reference and
    // cancel its own subscription.
    UserDefaults::Subscription first;
    int secondCalls = 0;
    first = store.subscribe(QStringLiteral("a"), [&](const QString&) {
        // The handler goes on using its captures after cancelling itself, so the store must keep
        // the callable alive until the call returns. The write that follows re-enters the store,
        // which would deadlock if a non-recursive lock were held while handlers run.
        first.cancel();
        store.setValue(QVariant(QStringLiteral("echo")), QStringLiteral("b"));
    });
    auto second = store.subscribe(QStringLiteral("b"), [&](const QString&) { ++secondCalls; });
    store.setValue(QVariant(1), QStringLiteral("a"));
    store.setValue(QVariant(2), QStringLiteral("a"));
    // The second write to "a" finds no handler any more, so "b" is written only once.
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(store.stringForKey(QStringLiteral("b")), QStringLiteral("echo"));
}

TEST_F(UserDefaultsTest, SeveralThreadsMayReadAndWriteAtOnce)
{
    store.registerDefaults({{QStringLiteral("shared"), 1}});
    std::vector<std::unique_ptr<QThread>> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // The thread's number is captured by value, since the loop variable changes while the
        // threads run. It goes into the key, so no two threads write the same one.
        threads.emplace_back(QThread::create([this, thread] {
            for (int round = 0; round < 50; ++round) {
                store.setValue(QVariant(round), QStringLiteral("t%1-%2").arg(thread).arg(round));
                (void)store.integerForKey(QStringLiteral("shared"));
                (void)store.dictionaryRepresentation();
            }
        }));
        threads.back()->start();
    }
    // Each thread has to finish before the vector goes away, because destroying a QThread that is
    // still running aborts the program.
    for (auto& thread : threads)
        thread->wait();
    // 4 threads with 50 keys each, plus the registered "shared", make 201; a write lost between
    // threads would lower the count.
    EXPECT_EQ(store.dictionaryRepresentation().size(), 4 * 50 + 1);
}

// A file the settings of an earlier version left (QSettings' own, in the user's scope) reads value
// for value, and a change leaves in it the bytes QSettings itself would leave.
TEST_F(UserDefaultsTest, AFileQSettingsWroteReadsAndChangesAsItWould)
{
    const QVariantMap values = {
        {QStringLiteral("ORLFadedOpacity"), 0.8},
        {QStringLiteral("ORLDefaultNoteWidth"), qint64(250)},
        {QStringLiteral("ORLPrintAutoFitsToOnePage"), false},
        {QStringLiteral("ORLImportAndSplitSeparator"), QStringLiteral("\n\n")},
        {QStringLiteral("ORLExportTextSeparator"), QStringLiteral("@Text(1), \"x\"; y=z")},
        {QStringLiteral("ORLDefaultFillColor"), QByteArray("\x00\x01" "archive" "\xff", 10)},
    };
    {
        // Where and how QSettings' native form in the user's scope keeps it on this system.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(configFilePath(domain)).absolutePath()));
        // Scoped so that its destructor writes pending changes to disk before the file is copied.
        // Values pass through storedForm because QSettings alone would not mark which texts only
        // look like numbers or flags.
        QSettings earlier(configFilePath(domain), QSettings::IniFormat);
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
            earlier.setValue(entry.key(), UserDefaultsCoding::storedForm(entry.value()));
    }
    // Taken before the store changes anything, so both files start from the same bytes. A leftover
    // copy is deleted first because QFile::copy refuses to overwrite.
    const QString copy = configFilePath(domain) + QStringLiteral(".copy");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(configFilePath(domain), copy));

    UserDefaults reader(domain);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        EXPECT_EQ(reader.objectForKey(entry.key()), entry.value()) << entry.key().toStdString();

    reader.setValue(QVariant(0.5), QStringLiteral("ORLFadedOpacity"));
    reader.removeObjectForKey(QStringLiteral("ORLPrintAutoFitsToOnePage"));
    {
        // Makes the same two changes to the copy through QSettings, and the end of the scope
        // writes them out before the files are compared.
        QSettings earlier(copy, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("ORLFadedOpacity"), UserDefaultsCoding::storedForm(0.5));
        earlier.remove(QStringLiteral("ORLPrintAutoFitsToOnePage"));
    }
    QFile written(configFilePath(domain));
    QFile expected(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Comparing whole files also covers key order, escaping and line endings, which a comparison
    // of values would miss.
    EXPECT_EQ(written.readAll(), expected.readAll());
    QFile::remove(copy);
}

// A FIFO, or a link to a device, where the file would be: the store does not wait on the FIFO nor
// replace the device. It reads as no file, keeps what is set for this process, says the file
// cannot be kept, and leaves the node as it was.
TEST_F(UserDefaultsTest, AFIFOOrDeviceAtTheFileIsLeftAsItIs)
{
    // A wait for ever fails the test instead of hanging the run.
    struct HangGuard {
        // SIGALRM's default action ends the process after 60 seconds. The destructor cancels the
        // alarm, also when a failed ASSERT returns early, so it can't strike a later test.
        HangGuard() { ::alarm(60); }
        ~HangGuard() { ::alarm(0); }
    } guard;
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "a link to a device" : "a FIFO");
        const QString path = configFilePath(domain);
        // In the device case this is the node itself and the store's path is a link to it; in the
        // FIFO case the path is the node.
        const QString end = path + QStringLiteral(".device");
        QFile::remove(path);
        QFile::remove(end);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (device) {
            // A returned reason means the device could not be made here, so that case is reported
            // and skipped instead of failing the test.
            if (const std::optional<QString> why = tdrtest::makeNullDevice(end)) {
                std::cout << "Skipped the device: " << why->toStdString() << std::endl;
                continue;
            }
            ASSERT_TRUE(QFile::link(end, path));
        } else {
            ASSERT_TRUE(tdrtest::makeFIFO(path));
        }
        // Recorded before any store touches the path, for comparison afterwards. For the device it
        // looks at the link's target, which is what must not be replaced.
        const tdrtest::FileNode node = tdrtest::nodeAt(device ? end : path);

        tdrtest::captureLogLines([&] {
            UserDefaults reader(domain);
            EXPECT_FALSE(reader.objectForKey(QStringLiteral("ORLFadedOpacity")));
            reader.setValue(QVariant(0.5), QStringLiteral("ORLFadedOpacity"));
            EXPECT_EQ(reader.doubleForKey(QStringLiteral("ORLFadedOpacity")), 0.5);
            // The value set above reads back from memory, yet synchronize() must report failure
            // because nothing could be kept on disk.
            EXPECT_FALSE(reader.synchronize());
            // The fixture's store was built before the node was put there, so this covers a path
            // that changes under a live store. Removing the whole domain must leave the node in
            // place too.
            store.setValue(QVariant(0.25), QStringLiteral("ORLFadedOpacity"));
            store.removePersistentDomain(domain);
        });
        EXPECT_EQ(tdrtest::nodeAt(device ? end : path), node);
        QFile::remove(path);
        QFile::remove(end);
    }
}

// Uses no fixture because the standard store's domain is fixed and its file may hold other values.
// For that reason it removes only the key it wrote and leaves the file.
TEST(StandardUserDefaults, IsOneStoreInTheApplicationsConfigurationFile)
{
    UserDefaults& standard = UserDefaults::standardUserDefaults();
    // Compares addresses, since two separate stores on one domain could hold equal values and
    // still not be the same object.
    EXPECT_EQ(&standard, &UserDefaults::standardUserDefaults());
    EXPECT_EQ(standard.domainName(), QStringLiteral("Tandrel"));
    standard.setValue(QVariant(true), QStringLiteral("StandardUserDefaultsTest"));
    // The file has to exist once setValue returns, before synchronize() is called.
    EXPECT_TRUE(QFile::exists(configFilePath(QStringLiteral("Tandrel"))));
    EXPECT_TRUE(standard.synchronize());
    standard.removeObjectForKey(QStringLiteral("StandardUserDefaultsTest"));
}
