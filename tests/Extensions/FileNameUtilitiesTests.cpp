/*
 * Checks the cleaning of file names under different option sets, and the split of a path into its
 * extension and the rest. A table fixes the exact result for each text, then names made of dots,
 * slashes and colons are crossed with the option sets to show that no result ends in a directory
 * name. The remaining tests cover NUL in an extension, the make-up of the combined option and the
 * path split.
 */
#include "Extensions/FileNameUtilities.h"

#include <gtest/gtest.h>

using namespace tdr;
using Compat = FilenameCompatibilityOption;

TEST(RemovingInvalidFilenameCharacters, FollowsTheChosenRules)
{
    const FilenameCompatibility none;
    // Without options the text is one name, so its slashes go too. With options only the last
    // component is cleaned: `dir:one/sub?dir/na?me.txt` keeps the colon and question mark of its
    // directories. Order shows in `a. :.txt`: the colon still ends the stem when trailing spaces
    // and dots are trimmed, so `a. ` survives once the colon goes. In the dropbox rows, characters
    // above U+FFFF are dropped while U+200D, U+2764 and U+FE0F stay.
    const struct {
        QString text;
        FilenameCompatibility options;
        QString expected;
    } cases[] = {
        {"report:2024/q1", none, "report2024q1"},
        {"/Users/me/notes:old", none, "Usersmenotesold"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), none, "ab"},
        {"", none, ""},
        {"plan<1>?.txt", Compat::extensive, "plan1.txt"},
        {"?*.pdf", Compat::extensive, "Untitled.pdf"},
        {"   .txt", Compat::extensive, "Untitled.txt"},
        {"minutes .. .txt", Compat::extensive, "minutes.txt"},
        {"a. :.txt", Compat::extensive, "a. .txt"},
        {"back\\slash|pipe\"quote", Compat::extensive, "backslashpipequote"},
        {"Plain name", Compat::extensive, "Plain name"},
        {"trailing . .", Compat::extensive, "trailing"},
        {"name. ", Compat::extensive, "name. "}, // " " is the extension, which stays
        {".hidden.txt", Compat::unhidden, "hidden.txt"},
        {"..notes", Compat::unhidden, ".notes"},
        {".hidden.txt", Compat::extensive, ".hidden.txt"},
        {".hidden.txt", Compat::all, ".hidden.txt"},
        {"a<b>:c.txt", Compat::unhidden, "a<b>c.txt"},
        {QStringLiteral("\U0001F600\U0001F601.png"), Compat::dropbox, "Untitled.png"},
        {QStringLiteral("x\U0001F600\u200D\u2764\uFE0F.png"), Compat::dropbox, QStringLiteral("x\u200D\u2764\uFE0F.png")},
        {"dir:one/sub?dir/na?me.txt", Compat::extensive, "dir:one/sub?dir/name.txt"},
        {"/abs/path/we*rd.pdf", Compat::all, "/abs/path/werd.pdf"},
        {"name.t?t", Compat::extensive, "name.t?t"}, // the extension is never cleaned
        {"", Compat::extensive, "Untitled"},
        {"CON", Compat::all, "CON"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removingInvalidFilenameCharacters(c.text, c.options), c.expected)
            << c.text.toStdString() << " options " << c.options.toInt();
}

TEST(RemovingInvalidFilenameCharacters, NeverNamesADirectory)
{
    for (FilenameCompatibility options : {FilenameCompatibility(), FilenameCompatibility(Compat::extensive),
                                          FilenameCompatibility(Compat::unhidden), FilenameCompatibility(Compat::dropbox),
                                          FilenameCompatibility(Compat::all)}) {
        // The last two become dot names only through the cleaning: without its colon, `:.` is `.`
        // and `.:.` is `..`. A check made before the removal would miss them.
        for (const char* text : {".", "..", "...", "/..", "../.", ":.", ".:."}) {
            const QString name = removingInvalidFilenameCharacters(QString::fromUtf8(text), options);
            // The part after the last slash, or the whole name when it has none.
            const QString last = name.section(QLatin1Char('/'), -1);
            EXPECT_NE(last, ".") << text << " options " << options.toInt();
            EXPECT_NE(last, "..") << text << " options " << options.toInt();
        }
    }
    // Empty text stays empty without options, but a directory name is replaced even then.
    EXPECT_EQ(removingInvalidFilenameCharacters("..", FilenameCompatibility()), "Untitled");
    EXPECT_EQ(removingInvalidFilenameCharacters("notes/..", Compat::dropbox), "notes/Untitled");
}

TEST(RemovingInvalidFilenameCharacters, NoNulSurvivesInTheExtension)
{
    // Other characters of an extension are left alone, as in `name.t?t` above; NUL is the
    // exception.
    const QString text = QStringLiteral("photo.pn") + QChar(0) + QStringLiteral("g");
    EXPECT_EQ(removingInvalidFilenameCharacters(text, Compat::extensive), "photo.png");
}

TEST(FilenameCompatibility, AllIsExtensiveAndDropboxOnly)
{
    const FilenameCompatibility all(Compat::all);
    EXPECT_TRUE(all.testFlag(Compat::extensive));
    EXPECT_TRUE(all.testFlag(Compat::dropbox));
    // The combined option is not every flag: unhidden is left out, which is why `.hidden.txt`
    // keeps its dot under it.
    EXPECT_FALSE(all.testFlag(Compat::unhidden));
    EXPECT_EQ(all, FilenameCompatibility(Compat::extensive) | Compat::dropbox);
}

TEST(PathExtension, SplitsTheLastComponentAsTheCleaningDoes)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    };
    // Leading dots start no extension, so `..notes.txt` splits at its later dot. A final dot gives
    // no extension and stays in the name, and a dot in a directory does not count. A trailing
    // slash is passed over to find the component, then kept: `/x/pic.png/` becomes `/x/pic/`.
    const Case cases[] = {
        {"/x/archive.tar.png", "png", "/x/archive.tar"},
        {"Photo.JPEG", "JPEG", "Photo"},
        {"/x/noext", "", "/x/noext"},
        {"/x/.hidden", "", "/x/.hidden"},
        {"/x/..notes.txt", "txt", "/x/..notes"},
        {"/x/name.", "", "/x/name."},
        {"/x.d/name", "", "/x.d/name"},
        {"/x/pic.png/", "png", "/x/pic/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension));
        EXPECT_EQ(deletingPathExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.withoutExtension));
    }
}
