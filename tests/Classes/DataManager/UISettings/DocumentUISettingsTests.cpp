/*
 * Exercises the life of a DocumentUISettings object: its starting values from the preferences, its
 * change announcements, its JSON form and its debug text. The preferences are state shared by the
 * tests, so the fixture clears four keys before and after each one. A test that wants stored
 * values has to put them there before it makes the settings, because the constructor reads them
 * once. The JSON tests encode a real object first, then damage one key at a time, so a failed
 * decode can be traced to that key alone.
 */
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/XMLElement.h"
#include "Platform/DecodingError.h"
#include "Platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPalette>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

const QString backgroundKey = QStringLiteral("ORLDefaultBackgroundColor");
const QString textColorKey = QStringLiteral("ORLDefaultTextColor");
const QString fontKey = QStringLiteral("ORLDefaultFont");
const QString rightToLeftKey = QStringLiteral("ORLUsesRightToLeftTextAndInterface");

// Every test starts from preferences without the user's display settings.
class DocumentUISettingsTest : public ::testing::Test {
protected:
    void SetUp() override { clearPreferences(); }
    void TearDown() override { clearPreferences(); }

    // Removes just these four keys. A test that stores another preference has to add its key here,
    // or the value would leak into the tests that run after it.
    static void clearPreferences()
    {
        for (const QString& key : {backgroundKey, textColorKey, fontKey, rightToLeftKey})
            TDRPref::defaults().removeObjectForKey(key);
    }
};

QFont pinnedFont(double size) { return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size); }

// Passes only if decode throws a DecodingError of the given kind. A normal return reaches
// ADD_FAILURE, and an exception of another type is not caught here, so it fails the calling test.
void expectDecodingError(const QJsonValue& value, DecodingError::Kind kind)
{
    try {
        DocumentUISettings::decode(value);
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), kind) << error.description().toStdString();
    }
}

} // namespace

// ---- Creation ------------------------------------------------------------------------------------

TEST_F(DocumentUISettingsTest, CreationValuesComeFromThePreferences)
{
    // Colours and the font are stored as archived bytes, while the direction is a plain boolean.
    // The values differ from the fallbacks checked in the next test, so a constructor that ignored
    // the preferences would fail.
    TDRPref::defaults().setValue(*archived(Color::rgb(0.1, 0.2, 0.3)), backgroundKey);
    TDRPref::defaults().setValue(*archived(Color::gray(0.25)), textColorKey);
    TDRPref::defaults().setValue(*archived(pinnedFont(18.0)), fontKey);
    TDRPref::defaults().setValue(true, rightToLeftKey);

    const DocumentUISettings settings;
    EXPECT_EQ(settings.backgroundColor(), Color::rgb(0.1, 0.2, 0.3));
    EXPECT_EQ(settings.defaultTextColor(), Color::gray(0.25));
    EXPECT_EQ(settings.defaultFont(), pinnedFont(18.0));
    EXPECT_TRUE(settings.rightToLeft());
    // Nothing was stored for the padding or legacy drawing, so these two show the fixed starting
    // values 8.0 and false.
    EXPECT_EQ(settings.noteXPadding(), 8.0);
    EXPECT_FALSE(settings.useLegacyDrawing());

    // Taken when the object is made, not later.
    TDRPref::defaults().setValue(false, rightToLeftKey);
    EXPECT_TRUE(settings.rightToLeft());
}

TEST_F(DocumentUISettingsTest, CreationFallsBackToFactoryValuesAndTheDesktop)
{
    const DocumentUISettings settings;
    EXPECT_EQ(settings.backgroundColor(), defaultBackgroundColor());
    EXPECT_EQ(settings.defaultTextColor(), std::nullopt);
    EXPECT_EQ(settings.defaultFont(), NSFont::defaultFont());
    EXPECT_FALSE(settings.rightToLeft());

    // Stored data that holds no colour gives the desktop's text background, not the factory value.
    TDRPref::defaults().setValue(QByteArray("not an archive"), backgroundKey);
    // A readable archive of the wrong class: a font where a colour is expected. Together with the
    // unreadable background bytes it accounts for the two log lines counted below.
    TDRPref::defaults().setValue(*archived(pinnedFont(12.0)), textColorKey);
    // The optional delays construction until emplace runs inside the capture, as the messages are
    // logged by the constructor itself.
    std::optional<DocumentUISettings> unusable;
    const QStringList lines = tdrtest::captureLogLines([&] { unusable.emplace(); });
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(unusable->backgroundColor(), Color::fromQColor(base, Color::Space::deviceRGB));
    EXPECT_EQ(unusable->defaultTextColor(), std::nullopt);
    EXPECT_EQ(lines.filter(QStringLiteral("Error: Could not unarchive: ")).size(), 2) << lines.join('\n').toStdString();
}

// ---- Observation ---------------------------------------------------------------------------------

TEST_F(DocumentUISettingsTest, EveryAssignmentIsAnnouncedBeforeItIsStored)
{
    DocumentUISettings settings;
    int willChange = 0;
    std::vector<double> paddingsSeen;
    // The subscriber reads the property back while it is being told the new value. For the change
    // from 8.0 to 3.0 it is handed 3.0 but still reads 8.0, hence the expected pair 8.0, 8.0.
    std::vector<double> paddingsStoredWhenAnnounced;
    Subscription all = settings.objectWillChange().subscribe([&] { ++willChange; });
    Subscription padding = settings.noteXPaddingPublisher().subscribe([&](const double& value) {
        paddingsSeen.push_back(value);
        paddingsStoredWhenAnnounced.push_back(settings.noteXPadding());
    });
    std::optional<Color> textColorSeen;
    Subscription textColor = settings.defaultTextColorPublisher().subscribe([&](const std::optional<Color>& value) { textColorSeen = value; });

    settings.setNoteXPadding(8.0); // the value it already has
    settings.setNoteXPadding(3.0);
    settings.setDefaultTextColor(Color::gray(0.5));
    // Two padding assignments and one text colour make three. Setting 8.0 over 8.0 counts as well,
    // so the setters do not filter out equal values.
    EXPECT_EQ(willChange, 3);
    EXPECT_EQ(paddingsSeen, std::vector<double>({8.0, 3.0}));
    EXPECT_EQ(paddingsStoredWhenAnnounced, std::vector<double>({8.0, 8.0}));
    EXPECT_EQ(textColorSeen, Color::gray(0.5));

    // Reading sets through the setters: here the background, the font, the direction, legacy
    // drawing and the padding.
    XMLElement element("UISettings");
    // There is no text colour child, so that setter is not called. Legacy drawing has no child
    // either, yet it is assigned its off value, which is why four children give five
    // announcements.
    element.addChildElement("BackgroundColor", "1 1 1");
    element.addChildElement("DefaultFont", QString::fromLatin1(tdrtest::pinnedFontFamily));
    element.addChildElement("RightToLeft", "No");
    element.addChildElement("NoteXPadding", "5.0");
    willChange = 0;
    settings.update(element, 1.2);
    EXPECT_EQ(willChange, 5);
    EXPECT_EQ(paddingsSeen.back(), 5.0);
}

// ---- Coded form ----------------------------------------------------------------------------------

TEST_F(DocumentUISettingsTest, CodedFormReadsBackEveryField)
{
    DocumentUISettings written;
    // The alpha of 0.5 matters here: the coded form has to keep it.
    written.setBackgroundColor(Color::deviceRGB(0.9, 0.8, 0.7, 0.5));
    written.setDefaultFont(pinnedFont(15.0));
    written.setRightToLeft(true);
    written.setNoteXPadding(5.25);
    written.setUseLegacyDrawing(true);
    // Runs once without a text colour and once with one, since the key has to be written in both
    // cases.
    for (const std::optional<Color>& textColor : {std::optional<Color>(), std::optional<Color>(Color::rgb(0.0, 0.5, 1.0))}) {
        written.setDefaultTextColor(textColor);
        const QJsonObject coded = written.encode();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order in which encode inserts them.
        EXPECT_EQ(coded.keys(), QStringList({"backgroundColor", "defaultFont", "defaultTextColor", "noteXPadding",
                                             "rightToLeft", "useLegacyDrawing"}));
        const std::shared_ptr<DocumentUISettings> read = DocumentUISettings::decode(coded);
        EXPECT_EQ(read->backgroundColor(), written.backgroundColor());
        EXPECT_EQ(read->defaultTextColor(), textColor);
        EXPECT_EQ(read->defaultFont(), written.defaultFont());
        EXPECT_TRUE(read->rightToLeft());
        EXPECT_EQ(read->noteXPadding(), 5.25);
        EXPECT_TRUE(read->useLegacyDrawing());
    }
}

TEST_F(DocumentUISettingsTest, CodedFormRequiresEveryKey)
{
    const QJsonObject complete = DocumentUISettings().encode();
    // Each round removes one key from a fresh copy of the complete object. This includes
    // defaultTextColor: having no colour is a legal value, but leaving out the key is an error.
    for (const QString& key : complete.keys()) {
        QJsonObject missing = complete;
        missing.remove(key);
        expectDecodingError(missing, DecodingError::Kind::keyNotFound);
    }
    expectDecodingError(QJsonValue(QStringLiteral("settings")), DecodingError::Kind::typeMismatch);

    // Conversions are strict: the number 1 is no boolean and the text "8.0" is no number. A key
    // that is present with a JSON null reports valueNotFound, unlike a removed key, which reports
    // keyNotFound.
    const struct {
        const char* key;
        QJsonValue value;
        DecodingError::Kind kind;
    } unreadable[] = {
        {"rightToLeft", 1, DecodingError::Kind::typeMismatch},
        {"noteXPadding", QStringLiteral("8.0"), DecodingError::Kind::typeMismatch},
        {"useLegacyDrawing", QJsonValue(), DecodingError::Kind::valueNotFound},
        {"backgroundColor", QStringLiteral("!!"), DecodingError::Kind::dataCorrupted},
    };
    for (const auto& c : unreadable) {
        QJsonObject coded = complete;
        coded.insert(QString::fromLatin1(c.key), c.value);
        expectDecodingError(coded, c.kind);
    }

    // An archive of something else: the archive's own complaint comes through unchanged.
    QJsonObject colourAsFont = complete;
    // The Base64 text and the archive inside it are both well formed; only the archived class is
    // wrong. That gives an ArchiveError, which expectDecodingError would not catch, so
    // EXPECT_THROW is used.
    colourAsFont.insert(QStringLiteral("defaultFont"), QString::fromLatin1(archived(Color())->toBase64()));
    EXPECT_THROW(DocumentUISettings::decode(colourAsFont), ArchiveError);

    // The optional colour never fails: anything unusable reads as none.
    QJsonObject coded = complete;
    // The same text under backgroundColor is reported as dataCorrupted in the table above.
    coded.insert(QStringLiteral("defaultTextColor"), QStringLiteral("!!"));
    EXPECT_EQ(DocumentUISettings::decode(coded)->defaultTextColor(), std::nullopt);
}

// ---- Debug text ----------------------------------------------------------------------------------

TEST_F(DocumentUISettingsTest, DebugTextListsTheSixValues)
{
    DocumentUISettings settings;
    settings.setBackgroundColor(Color::deviceRGB(1.0, 0.5, 0.0));
    settings.setDefaultFont(pinnedFont(12.0));
    // The debug text shows 8.25 in full and adds the colour's alpha, here 1.0, as a fourth number.
    settings.setNoteXPadding(8.25);
    settings.setUseLegacyDrawing(true);
    EXPECT_EQ(settings.tdrDebugDescription(),
              QStringLiteral("\ndocumentUISettings:\n"
                             "------------------\n"
                             "backgroundColor:  Device RGB 1.0 0.5 0.0 1.0\n"
                             "defaultTextColor: nil\n"
                             "defaultFont:      DejaVu Sans 12.0 pt.\n"
                             "rightToLeft:      false\n"
                             "noteXPadding:     8.25\n"
                             "useLegacyDrawing: true"));
    // A colour that is set appears wrapped in Optional(...), while a missing one is printed as
    // nil, as in the full text above.
    settings.setDefaultTextColor(Color::gray(0.5));
    EXPECT_TRUE(settings.tdrDebugDescription().contains(QStringLiteral("defaultTextColor: Optional(Gray 0.5 1.0)\n")));
}
