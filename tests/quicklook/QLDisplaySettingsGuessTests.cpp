// The display settings guessed from a board file's end before it is parsed, and the notes' display
// strings made under a guess while the file is read: the same as those made once the settings are
// known, whether the guess holds or not.
#include "QLDisplaySettings.h"
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Made once the test's application is there, as the default font needs.
QLDisplaySettings defaults() { return displaySettingsFromTexts(std::nullopt, std::nullopt, std::nullopt); }

// The three texts go in unescaped, so a caller can place a reference or a CDATA section inside a
// value and have it reach the guess exactly as written.
QByteArray settings(const char* font, const char* color, const char* direction)
{
    return QByteArray("<UISettings><DefaultFont>") + font + "</DefaultFont><DefaultTextColor>" + color
        + "</DefaultTextColor><RightToLeft>" + direction + "</RightToLeft></UISettings>";
}

// A board of `count` formatted notes, with `between` after the notes and `end` last.
QByteArray board(int count, const QByteArray& between, const QByteArray& end)
{
    // Both %1 markers take the id, so each note's text differs. Font sizes run from 10 to 16 with
    // id % 7, and the notes lie in rows of twenty: id 19 is at 2470,0 and id 20 at 0,60. The
    // italic range covers "says" for one-digit ids and starts one or two characters earlier for
    // longer ones, still inside the text.
    QByteArray notes;
    for (int id = 1; id <= count; ++id)
        notes += QStringLiteral("<Note ID=\"%1\" FontSize=\"%2\" Position=\"%3,%4\" Width=\"120.0\"><String>Note %1 "
                                "says more</String><Formatting><FormatRange Bold=\"Yes\">0,4</FormatRange>"
                                "<FormatRange Italic=\"Yes\">7,4</FormatRange></Formatting></Note>")
                     .arg(id)
                     .arg(10 + id % 7)
                     .arg(130 * (id % 20))
                     .arg(60 * (id / 20))
                     .toUtf8();
    // What is passed as `between` comes before `end`, so a board can hold settings far from its
    // end, at its end, or in both places.
    return "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\"><Notes>" + notes + "</Notes>" + between + end
        + "</TandrelDocument>";
}

QImage thumbnailOf(QLThoughtGroupViewController& controller)
{
    QImage image(256, 192, QImage::Format_ARGB32_Premultiplied);
    // Pixels the drawing leaves alone must have a known value, or two pictures of the same board
    // could differ in them when compared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double scale = QLThoughtGroupViewController::scaleToFit(controller.thumbnailSize(), QSizeF(256, 192));
    painter.scale(scale, scale);
    controller.drawDocumentThumbnailInContext(painter);
    return image;
}

} // namespace

TEST(QLDisplaySettingsGuess, TheLastSettingsAtTheEndAsTheyStand)
{
    // This is the reference for the cases below: the same three texts as in serifSettings, turned
    // into settings without any file around them.
    const QLDisplaySettings serif = displaySettingsFromTexts(QStringLiteral("DejaVu Serif"), QStringLiteral("0 0 1"),
                                                             QStringLiteral("Yes"));
    EXPECT_EQ(serif.defaultFont.family(), QStringLiteral("DejaVu Serif"));
    // The settings name a family only; the size is 12 without being asked for.
    EXPECT_EQ(fontSize(serif.defaultFont), 12.0);
    EXPECT_EQ(serif.defaultTextColor, Color::rgb(0, 0, 1));
    EXPECT_TRUE(serif.usesRightToLeftTextDirection);
    EXPECT_EQ(defaults(), (QLDisplaySettings{NSFont::defaultFont(), std::nullopt, false}));

    const QByteArray serifSettings = settings("DejaVu Serif", "0 0 1", "Yes");
    // Each label is 28 bytes, so this is 28,017 bytes with its outer tags. Put after the settings
    // it moves them far from the file's end; put before them it only makes the file long.
    const QByteArray manyLabels = "<Labels>" + QByteArray("<Label IDs=\"1,2\">far</Label>").repeated(1000) + "</Labels>";
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<QLDisplaySettings> guess;
    };
    // Two outcomes must be kept apart. The defaults are a guess, made when the end shows no
    // settings or empty ones, even if settings stand further up. No value means that no guess is
    // made, as when a text would need real XML reading or the settings are incomplete. The last
    // case loses 40 bytes: 18 of the document's closing tag, 13 of the settings' and 9 of the 14
    // in the direction's, so the file stops at "</Rig".
    const Case cases[] = {
        {"no settings", board(3, QByteArray(), QByteArray()), defaults()},
        {"settings last", board(3, QByteArray(), serifSettings), serif},
        {"empty settings", board(3, QByteArray(), "<UISettings></UISettings>"), defaults()},
        {"the last of two", board(3, settings("DejaVu Sans", "1 0 0", "No"), serifSettings), serif},
        {"settings before many labels", board(3, serifSettings, manyLabels), defaults()},
        {"a reference in the font", board(3, QByteArray(), settings("A &amp; B", "0 0 1", "Yes")), std::nullopt},
        {"a section in the colour", board(3, QByteArray(), settings("DejaVu Serif", "<![CDATA[0 0 1]]>", "Yes")),
         std::nullopt},
        {"cut in the settings", board(3, QByteArray(), serifSettings).chopped(40), std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(displaySettingsGuessedFromEnd(test.file), test.guess);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(board(3, manyLabels, serifSettings));
    // Closing writes out what is still buffered; the guess opens the path by itself and needs the
    // whole end on disk.
    file.close();
    EXPECT_EQ(displaySettingsGuessedFromFile(path), serif);
    EXPECT_EQ(displaySettingsGuessedFromFile(folder.filePath(QStringLiteral("missing.tand"))), std::nullopt);
    // A folder's path exists but can't be read as a file, and gives no guess just as a missing
    // file does.
    EXPECT_EQ(displaySettingsGuessedFromFile(folder.path()), std::nullopt);
}

// Enough notes that they are read, and their strings made, on threads of their own while the
// parse goes on. The document's first settings are its settings; a guess taken from other ones
// at its end is not used.
TEST(QLDisplaySettingsGuess, NotesShowAsTheirDocumentsSettingsSayWhateverWasGuessed)
{
    constexpr int count = 600;
    const QByteArray serifSettings = settings("DejaVu Serif", "0 0 1", "Yes");
    const auto expectSerifSettings = [](const QLThoughtGroupViewController& controller) {
        EXPECT_EQ(controller.defaultFont().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(controller.defaultTextColor(), Color::rgb(0, 0, 1));
        EXPECT_TRUE(controller.usesRightToLeftTextDirection());
    };
    // The only settings stand at the end, so the guess agrees with what the parse finds.
    const auto held = QLThoughtGroupViewController::initWithData(board(count, QByteArray(), serifSettings), QSizeF(256, 192));
    // Here the end suggests another font, red text and left to right, all three different from the
    // first settings, so anything left over from the guess would show in the checks below.
    const auto missed = QLThoughtGroupViewController::initWithData(
        board(count, serifSettings, settings("DejaVu Sans Mono", "1 0 0", "No")), QSizeF(256, 192));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(board(count, QByteArray(), serifSettings));
    file.close();
    const auto fromFile = QLThoughtGroupViewController::initWithURL(path, QSizeF(256, 192));
    for (const auto* controller : {held.get(), missed.get(), fromFile.get()}) {
        ASSERT_EQ(controller->notesCount(), count);
        expectSerifSettings(*controller);
    }

    TDRThoughtGroupView& canvas = held->thoughtGroupView();
    // The strings of `held` are checked against the settings themselves and the other two boards
    // against `held`, so three boards that were wrong in the same way would not pass.
    for (qint64 index = 0; index < count; ++index) {
        SCOPED_TRACE(index);
        const AttributedString shown = held->attributedStringValueForNoteAtIndex(canvas, index);
        // The font is optional and is dereferenced on the next line, so the test has to stop here
        // if there is none.
        ASSERT_TRUE(shown.attributes(0).font);
        EXPECT_EQ(shown.attributes(0).font->family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(shown.attributes(0).foregroundColor, Color::rgb(0, 0, 1));
        EXPECT_EQ(missed->attributedStringValueForNoteAtIndex(missed->thoughtGroupView(), index), shown);
        EXPECT_EQ(fromFile->attributedStringValueForNoteAtIndex(fromFile->thoughtGroupView(), index), shown);
    }
    // The pictures also cover what the strings don't show, such as where the notes are placed;
    // they are compared pixel by pixel.
    const QImage picture = thumbnailOf(*held);
    EXPECT_EQ(thumbnailOf(*missed), picture);
    EXPECT_EQ(thumbnailOf(*fromFile), picture);
}
