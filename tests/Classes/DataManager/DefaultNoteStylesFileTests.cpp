/*
 * Checks how default note styles are read from and saved to one XML file in the per-user data
 * folder, and that seven stock styles come back when that file is missing or unusable. The tests
 * share state only through the disk: they put a file or an obstacle in place, call the reader or
 * save(), then compare names in order, captured log lines and the bytes left behind. Failing saves
 * are provoked with folders and plain files in the wrong place and with a file-size limit in a
 * child process. The last test carries the saved styles on into new data stores.
 */
#include "Classes/DataManager/DefaultNoteStylesFile.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "PerUserFilesTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;
using SaveResult = DefaultNoteStylesFile::SaveResult;

namespace {

class DefaultNoteStylesFileTest : public ::testing::Test {
protected:
    // Tests here rely on starting with no program folder: one expects the stock styles at once,
    // another asserts that the folder is missing before it saves.
    tdrtest::CleanPerUserFolder clean;

    // Worked out afresh at each call rather than kept, so it follows the data location in force at
    // that moment. The path is cleaned because it is compared as text with the one fileInfo()
    // gives.
    static QString programFolder()
    {
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            + QStringLiteral("/Tandrel");
    }
    static QString filePath() { return programFolder() + QStringLiteral("/DefaultNoteStyles.xml"); }

    // The children go in as raw markup, without escaping, so callers can write odd or unknown
    // elements. Both values are passed to one arg() call, which fills the places in a single pass:
    // a %1 inside the children would stay as it is.
    static void writeStylesFile(const QString& children, const char* root = "DefaultNoteStyles")
    {
        tdrtest::writeFile(filePath(), QStringLiteral("<%1>%2</%1>").arg(QLatin1String(root), children).toUtf8());
    }

    // Keeps the order of the styles, so comparing two of these lists checks sorting as well as
    // content.
    static QStringList namesOf(const std::vector<NoteStyle>& styles)
    {
        QStringList names;
        for (const NoteStyle& style : styles)
            names << style.name();
        return names;
    }

    static NoteStyle style(const QString& name, const QString& shortcut = QString())
    {
        NoteStyle style;
        style.setName(name);
        style.setKeyboardShortcut(shortcut);
        return style;
    }

    // Listed in name order, since the comparisons against it are order-sensitive.
    static const QStringList& builtInNames()
    {
        static const QStringList names = {
            QStringLiteral("Bubble (Blue)"), QStringLiteral("Bubble (Green)"), QStringLiteral("Bubble (Pink)"),
            QStringLiteral("Bubble (Red)"),  QStringLiteral("Bubble (Yellow)"), QStringLiteral("Red Text"),
            QStringLiteral("Title Text"),
        };
        return names;
    }
};

} // namespace

TEST_F(DefaultNoteStylesFileTest, WithoutAFileTheSevenStockStylesComeBackNewEachTime)
{
    const PerUserFileInfo info = DefaultNoteStylesFile::fileInfo();
    EXPECT_EQ(info.path, filePath());
    EXPECT_FALSE(info.exists);

    std::vector<NoteStyle> first;
    // Having no file is a normal state, so the read must log nothing.
    EXPECT_EQ(tdrtest::captureLogLines([&] { first = DefaultNoteStylesFile::defaultNoteStyles(); }), QStringList());
    const std::vector<NoteStyle> second = DefaultNoteStylesFile::defaultNoteStyles();
    EXPECT_EQ(namesOf(first), builtInNames());
    EXPECT_EQ(namesOf(second), builtInNames());
    // Stock styles get both identifiers new at each call. Styles read from a file differ: there
    // only id() changes, while uniqueID() is kept.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i].id(), second[i].id());
        EXPECT_NE(first[i].uniqueID(), second[i].uniqueID());
    }
    EXPECT_FALSE(DefaultNoteStylesFile::stylesFromApplicationSupportFolder().has_value());
    EXPECT_FALSE(QFileInfo::exists(programFolder())); // reading makes no folder
}

TEST_F(DefaultNoteStylesFileTest, TheFilesStylesAreSortedByNameAsPlainText)
{
    // The expected names show that the element name matches in either case (Style and style) while
    // Other is passed over. The order follows character codes: A is 65, a is 97, b is 98.
    writeStylesFile(QStringLiteral("<Style Name=\"b\"/><Style Name=\"A\"/><style Name=\"a\"/><Other Name=\"c\"/>"));
    EXPECT_TRUE(DefaultNoteStylesFile::fileInfo().exists);
    const std::optional<std::vector<NoteStyle>> read = DefaultNoteStylesFile::stylesFromApplicationSupportFolder();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(namesOf(*read), (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(namesOf(DefaultNoteStylesFile::defaultNoteStyles()), namesOf(*read));
}

TEST_F(DefaultNoteStylesFileTest, AnUnusableFileGivesTheStockStyles)
{
    // Two groups: files that parse but yield no styles give the stock ones silently, while a wrong
    // root or broken XML also logs one error. A comment ahead of the first style is enough to put
    // a file in the silent group. The root's name must match in case, unlike that of the style
    // elements.
    const struct {
        const char* contents;
        const char* line; // the error line, or none
    } cases[] = {
        {"<DefaultNoteStyles/>", nullptr},
        {"<DefaultNoteStyles><!-- a comment --><Style Name=\"Mine\"/></DefaultNoteStyles>", nullptr},
        {"<DefaultNoteStyles><Other/></DefaultNoteStyles>", nullptr},
        {"<TandrelDocument><Style Name=\"Mine\"/></TandrelDocument>", "Error: No known root element"},
        {"<defaultnotestyles><Style Name=\"Mine\"/></defaultnotestyles>", "Error: No known root element"},
        {"<DefaultNoteStyles><Style", "Error: "}, // the parser's own words follow
        {"", "Error: "},
    };
    for (const auto& item : cases) {
        tdrtest::writeFile(filePath(), item.contents);
        std::vector<NoteStyle> styles;
        const QStringList lines = tdrtest::captureLogLines([&] { styles = DefaultNoteStylesFile::defaultNoteStyles(); });
        EXPECT_EQ(namesOf(styles), builtInNames()) << item.contents;
        if (item.line) {
            // Must stop the test on a mismatch, because the next checks read lines[0].
            ASSERT_EQ(lines.size(), 1) << item.contents;
            EXPECT_TRUE(lines[0].startsWith(QLatin1String(item.line))) << lines[0].toStdString();
            // The prefix "Error: " is 7 characters long, so a longer line has some message after
            // it.
            EXPECT_GT(lines[0].size(), 7) << item.contents; // never an empty message
        } else {
            EXPECT_EQ(lines, QStringList()) << item.contents;
        }
    }
}

TEST_F(DefaultNoteStylesFileTest, SavedStylesComeBackSortedWithEverythingTheElementCarries)
{
    NoteStyle loud = style(QStringLiteral("Loud"), QStringLiteral("l"));
    loud.setIncludedAttributes({.fontStyle = true, .textAlignmentAndIndent = false, .bodyStyle = false,
                                .textColor = false, .sizeSetting = true});
    loud.setAttributes({.fontSize = 28.0, .size = QSizeF(200, 50), .isBold = true});
    const NoteStyle calm = style(QStringLiteral("Calm"));
    // Saved in reverse name order on purpose: the file must keep Loud before Calm, while reading
    // must return Calm before Loud, so the two orders can't be mistaken for each other.
    EXPECT_EQ(DefaultNoteStylesFile::save({loud, calm}), SaveResult::saved);

    // Written in the saving order, indented.
    const QString text = QString::fromUtf8(tdrtest::readFile(filePath()));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DefaultNoteStyles>\n  <Style Name=\"Loud\"")))
        << text.toStdString();
    // indexOf() gives -1 for a missing name. A missing Calm would therefore fail here, and a
    // missing Loud is already caught by the check on the beginning of the text.
    EXPECT_LT(text.indexOf(QStringLiteral("Name=\"Loud\"")), text.indexOf(QStringLiteral("Name=\"Calm\"")));

    const std::vector<NoteStyle> read = DefaultNoteStylesFile::defaultNoteStyles();
    ASSERT_EQ(namesOf(read), (QStringList{QStringLiteral("Calm"), QStringLiteral("Loud")}));
    const NoteStyle& readLoud = read[1];
    // id() belongs to the object made by one read, whereas uniqueID() is stored in the file and
    // survives the round trip.
    EXPECT_NE(readLoud.id(), loud.id());
    EXPECT_EQ(readLoud.uniqueID(), loud.uniqueID());
    EXPECT_EQ(readLoud.keyboardShortcut(), QStringLiteral("l"));
    EXPECT_EQ(readLoud.includedAttributes(), loud.includedAttributes());
    EXPECT_EQ(readLoud.attributes(), loud.attributes());
    EXPECT_EQ(read[0].uniqueID(), calm.uniqueID());
    EXPECT_NE(DefaultNoteStylesFile::defaultNoteStyles()[1].id(), readLoud.id()); // read afresh
}

TEST_F(DefaultNoteStylesFileTest, SavingNoStylesLeavesTheFileAlone)
{
    writeStylesFile(QStringLiteral("<Style Name=\"Kept\"/>"));
    const QByteArray before = tdrtest::readFile(filePath());
    // An empty list has a result of its own, neither saved nor failed, and must not replace
    // existing styles with an empty file.
    EXPECT_EQ(DefaultNoteStylesFile::save({}), SaveResult::nothingToSave);
    EXPECT_EQ(tdrtest::readFile(filePath()), before);

    // The same call without the folder: it must return before making one.
    QDir(programFolder()).removeRecursively();
    EXPECT_EQ(DefaultNoteStylesFile::save({}), SaveResult::nothingToSave);
    EXPECT_FALSE(QFileInfo::exists(programFolder()));
}

TEST_F(DefaultNoteStylesFileTest, SavingMakesTheProgramsFolderWhenItIsMissing)
{
    ASSERT_FALSE(QFileInfo::exists(programFolder()));
    EXPECT_EQ(DefaultNoteStylesFile::save({style(QStringLiteral("First"))}), SaveResult::saved);
    EXPECT_EQ(namesOf(DefaultNoteStylesFile::defaultNoteStyles()), QStringList{QStringLiteral("First")});

    // Deleting the file (the reset) brings the stock styles back.
    ASSERT_TRUE(QFile::remove(filePath()));
    EXPECT_FALSE(DefaultNoteStylesFile::fileInfo().exists);
    EXPECT_EQ(namesOf(DefaultNoteStylesFile::defaultNoteStyles()), builtInNames());
}

TEST_F(DefaultNoteStylesFileTest, AFailedSaveIsReportedAndLeavesTheFileAlone)
{
    // The file's place is taken by a folder holding something.
    tdrtest::writeFile(filePath() + QStringLiteral("/inside"), "x");
    // Starts as the opposite of what is expected, so the check passes only if save() really
    // returned failed.
    SaveResult result = SaveResult::saved;
    // Two lines are expected in this order: first the particular reason with the path, then the
    // general one. The folder holds a file, so it can't be removed as an empty one to make room.
    QStringList lines = tdrtest::captureLogLines([&] { result = DefaultNoteStylesFile::save({style(QStringLiteral("A"))}); });
    EXPECT_EQ(result, SaveResult::failed);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Error: Not written, left as it is: “%1” is a folder, not a regular file").arg(filePath()),
                                  QStringLiteral("Error: Error writing note style defaults")}));
    EXPECT_TRUE(QFileInfo(filePath()).isDir());

    // The program's folder is a plain file.
    QDir(programFolder()).removeRecursively();
    tdrtest::writeFile(programFolder(), "x");
    lines = tdrtest::captureLogLines([&] { result = DefaultNoteStylesFile::save({style(QStringLiteral("A"))}); });
    EXPECT_EQ(result, SaveResult::failed);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Error writing note style defaults")});
    QFile::remove(programFolder());
}

// The disk gives out while the styles are saved (a file-size limit below the file's size): the
// earlier file stays byte for byte. The file is small enough to sit in a write buffer until the
// very end, where such a failure used to pass as a save.
TEST_F(DefaultNoteStylesFileTest, ASaveTheDiskCannotTakeLeavesTheEarlierFileAlone)
{
    ASSERT_EQ(DefaultNoteStylesFile::save({style(QStringLiteral("Old"))}), SaveResult::saved);
    const QByteArray before = tdrtest::readFile(filePath());
    // Makes sure that the limit taken from this size, half of it, is at least 100 bytes and not
    // close to nothing.
    ASSERT_GT(before.size(), 200);

    // The limit is set in a child process so that it doesn't hinder the writes and reads of this
    // one. The child hands back its outcome as text: the result on the first line, then the log
    // lines.
    const std::optional<QByteArray> reply = tdrtest::runInChildProcess([&] {
        // With an earlier file of 400 bytes the limit would be 200. The new content holds two
        // styles instead of one, so it can't fit.
        tdrtest::limitFileSizeOfThisProcess(before.size() / 2);
        SaveResult result = SaveResult::saved;
        const QStringList lines = tdrtest::captureLogLines([&] {
            result = DefaultNoteStylesFile::save({style(QStringLiteral("New"), QStringLiteral("1")), style(QStringLiteral("Newer"))});
        });
        return (result == SaveResult::failed ? QByteArray("failed") : QByteArray("not failed")) + '\n'
            + lines.join(QLatin1Char('\n')).toUtf8();
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QByteArray("failed\nError: Error writing note style defaults"));
    EXPECT_EQ(tdrtest::readFile(filePath()), before);
    // Hidden files are listed too, so a partly written temporary file left beside the real one
    // would show up here.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DefaultNoteStyles.xml")});
}

TEST_F(DefaultNoteStylesFileTest, WithoutAnApplicationSupportFolderTheStockStylesServeAndSavingFails)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    tdrtest::writeFile(scratch.filePath(QStringLiteral("file")), "x");
    // The data home is placed beneath a plain file, so its folder can't exist or be created. That
    // leaves fileInfo() without a path at all, unlike the case where only the styles file is
    // missing.
    const tdrtest::ScopedDataHome home(scratch.filePath(QStringLiteral("file/data")));

    EXPECT_FALSE(DefaultNoteStylesFile::fileInfo().path.has_value());
    EXPECT_EQ(namesOf(DefaultNoteStylesFile::defaultNoteStyles()), builtInNames());
    SaveResult result = SaveResult::saved;
    const QStringList lines = tdrtest::captureLogLines([&] { result = DefaultNoteStylesFile::save({style(QStringLiteral("A"))}); });
    EXPECT_EQ(result, SaveResult::failed);
    // Checks only that the general error is among the lines, leaving room for others logged along
    // the way.
    EXPECT_TRUE(lines.contains(QStringLiteral("Error: Error writing note style defaults")));
}

// The file's reader is installed for the data stores when the library loads.
TEST_F(DefaultNoteStylesFileTest, NewDataStoresStartWithTheUsersStyles)
{
    // A new store is built for each check, so the one after the save starts from the file and not
    // from the stock styles seen here.
    EXPECT_EQ(namesOf(DataStore().noteStyles()), builtInNames());
    ASSERT_EQ(DefaultNoteStylesFile::save({style(QStringLiteral("Mine")), style(QStringLiteral("Also mine"))}), SaveResult::saved);
    EXPECT_EQ(namesOf(DataStore().noteStyles()), (QStringList{QStringLiteral("Also mine"), QStringLiteral("Mine")}));
    EXPECT_EQ(namesOf(DataStore::defaultNoteStyles()), (QStringList{QStringLiteral("Also mine"), QStringLiteral("Mine")}));
}
