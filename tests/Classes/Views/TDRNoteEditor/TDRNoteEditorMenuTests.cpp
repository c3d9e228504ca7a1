/*
 * Checks the context menu that the thought group view builds for its note editor. Most tests set a
 * text, a selection and perhaps a board mode, flatten the resulting menu into lines of text and
 * compare them with expected blocks joined in menu order: context items, look-up, editing, speech
 * and writing tools, sharing. The others trigger items and read the effect from the document, the
 * spell checker, the synthesizer or DesktopWatch. The spell checker is shared by all tests, so the
 * fixture clears learned words around each one.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include "Classes/Views/TDRNoteEditor/NoteEditorDesktopWatch.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/MenuItem.h"
#include "Platform/SpellChecker.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::DesktopWatch;
using tdrtest::ScopedSynthesizer;
using tdrtest::setTextAndSelection;

namespace {

// One line per row: "title|action|tag", "---" for a separator, "title>" before a submenu's rows,
// which are indented; "(off)" after an item that is disabled.
void describe(const QMenu& menu, QStringList& lines, const QString& indent)
{
    for (const QAction* action : menu.actions()) {
        // The menu shows "&&" as one '&'.
        const QString title = QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        // Separators are handled first, as they have neither a submenu nor a command worth
        // printing.
        if (action->isSeparator()) {
            lines << indent + QStringLiteral("---");
        } else if (const QMenu* submenu = action->menu()) {
            lines << indent + title + QLatin1Char('>');
            // The deeper indent is part of the row's text, so an expected row of a submenu must
            // start with the same two spaces.
            describe(*submenu, lines, indent + QStringLiteral("  "));
        } else {
            const ValidatedUserInterfaceItem item = validatedItem(*action);
            // Passing the strings to arg in one call fills the places in a single pass, so a "%1"
            // inside a title would not be replaced again.
            lines << indent + QStringLiteral("%1|%2|%3%4").arg(title, item.action, QString::number(item.tag),
                                                               action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
    }
}

QStringList describe(const QMenu& menu)
{
    QStringList lines;
    describe(menu, lines, QString());
    return lines;
}

// The rows after the context section and the look-up item, for an editable rich-text board.
QStringList editableRows(bool hasSelection)
{
    // Only Cut and Copy carry this suffix, as they need a selection. Paste and the date item are
    // listed as enabled either way.
    const QString off = hasSelection ? QString() : QStringLiteral(" (off)");
    // The order matters beyond the comparison: the first eight rows, up to "Check Document Now",
    // are what a plain-text board shows, and APlainTextBoardHasNoFontSubmenu cuts the list there.
    // A row added before "Font>" means changing that count too.
    return {QStringLiteral("Cut|cut:|0") + off,
            QStringLiteral("Copy|copy:|0") + off,
            QStringLiteral("Paste|paste:|0"),
            QStringLiteral("Insert Date and Time|insertDateAndTime|0"),
            QStringLiteral("---"),
            QStringLiteral("Spelling and Grammar>"),
            QStringLiteral("  Show Spelling and Grammar|showGuessPanel:|0"),
            QStringLiteral("  Check Document Now|checkSpelling:|0"),
            QStringLiteral("Font>"),
            QStringLiteral("  Bold|changeFontTrait:|2"),
            QStringLiteral("  Italic|changeFontTrait:|1"),
            QStringLiteral("  Underline|underline:|0"),
            QStringLiteral("  Strikethrough|strikethrough:|0")};
}

// This block is expected in editable and locked menus alike, so it is kept apart from
// editableRows.
const QStringList speechAndWritingTools{
    QStringLiteral("Speech>"),
    QStringLiteral("  Start Speaking|startSpeaking:|0"),
    QStringLiteral("  Stop Speaking|stopSpeaking:|0"),
    QStringLiteral("Writing Tools>"),
    QStringLiteral("  Look Up in Dictionary and Thesaurus|lookUpSelectedRangeInDictionary:|0 (off)"),
    QStringLiteral("  ---"),
    QStringLiteral("  Look Up in Spotlight|lookUpSelectedRangeInSpotlight:|0 (off)"),
    QStringLiteral("  Look Up in Google|lookUpSelectedRangeInGoogle:|0"),
    QStringLiteral("  Look Up in Wikipedia|lookUpSelectedRangeInWikipedia:|0"),
};

// Added last, and only where the note has something to share. The separator belongs to this block
// because a menu without sharing ends directly after Writing Tools.
const QStringList shareRows{QStringLiteral("---"), QStringLiteral("Share>"),
                            QStringLiteral("  Email|shareSelectedText:|0")};

// The string is put in whole and not cut at 24 characters, so callers must pass text that fits the
// menu title. The row is marked as off because the look-up overlay has no counterpart here.
QString lookUpRow(const QString& string)
{
    return QStringLiteral("Look Up \"%1...\"|lookUpSelectedRangeInPopover:|0 (off)").arg(string);
}

// The cases compare titles, actions and tags; which items are enabled is tested on its own.
QStringList withoutState(QStringList lines)
{
    // The list was passed by value, so the caller's rows keep their marks.
    for (QString& line : lines)
        line.remove(QStringLiteral(" (off)"));
    return lines;
}

// Gives each test a fresh canvas with its own editor, and a spell checker without words learned by
// earlier tests. Tests either call menuFor, which sets the text and selection first, or prepare
// the document themselves and call currentMenu.
class NoteEditorMenu : public testing::Test {
protected:
    void SetUp() override
    {
        // Words learned in an earlier run would otherwise change which words count as misspelt.
        QFile::remove(SpellChecker::learnedWordsFilePath());
        // There before the menus ask, as the program's launch loads it.
        ASSERT_TRUE(SpellChecker::shared().hasDictionary());
    }
    void TearDown() override
    {
        // The checker outlives the test, so removing the file alone would leave the word known in
        // memory. This runs after each test, including those that never learned the word.
        SpellChecker::shared().unlearnWord(QStringLiteral("Tandrelish"));
        QFile::remove(SpellChecker::learnedWordsFilePath());
    }

    QStringList menuFor(const QString& text, NSRange selection)
    {
        setTextAndSelection(editor(), text, selection);
        return currentMenu();
    }
    QStringList currentMenu()
    {
        // The caller owns the returned menu. It is flattened to strings before it is destroyed at
        // the end of this function.
        const std::unique_ptr<QMenu> menu = canvas.textView(editor(), nullptr, nullptr, 0);
        // A missing menu becomes a row of its own, so a test fails with a readable difference
        // instead of a null dereference.
        return menu ? describe(*menu) : QStringList{QStringLiteral("no menu")};
    }
    TDRNoteEditor& editor() { return *canvas.noteEditor(); }

    // Declared before the canvas, so it is in place when the canvas and its editor are built and
    // is destroyed after them.
    ScopedSynthesizer speech{true};
    TDRThoughtGroupView canvas;
};

TEST_F(NoteEditorMenu, ACaretOnAnEditableBoardStartsWithCut)
{
    // There is no look-up row, although the caret stands inside a word: that row needs a
    // selection.
    const QStringList expected = editableRows(false) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("the river bank"), {6, 0})), withoutState(expected));
    // A caret inside a link is no link case either.
    AttributedString linked(QStringLiteral("see the page"));
    linked.addAttributes(TextAttributes{.link = QUrl(QStringLiteral("https://example.com"))}, {4, 8});
    setTextDocumentContent(*editor().document(), linked);
    // The range counts positions in the new text, so it is set after the content has been
    // replaced.
    setNoteEditorSelectedRange(editor(), {6, 0});
    EXPECT_EQ(withoutState(currentMenu()), withoutState(expected));
}

TEST_F(NoteEditorMenu, ACaretOnALockedBoardStartsWithCopy)
{
    // Locking removes every item that changes the text: Cut, Paste, the date, spelling and fonts.
    // Copy, speech, writing tools and sharing stay.
    canvas.setIsEditable(false);
    const QStringList expected = QStringList{QStringLiteral("Copy|copy:|0 (off)"), QStringLiteral("---")}
        + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("the river bank"), {6, 0})), withoutState(expected));
}

TEST_F(NoteEditorMenu, ASelectionCoveringOneLinkExactlyGivesTheLinkItems)
{
    // The link text is misspelt: still no spelling items.
    AttributedString linked(QStringLiteral("see teh page now"));
    // The range {4, 8} is "teh page", the same range that is selected below. The link items depend
    // on this exact match.
    linked.addAttributes(TextAttributes{.link = QUrl(QStringLiteral("https://example.com"))}, {4, 8});
    setTextDocumentContent(*editor().document(), linked);
    setNoteEditorSelectedRange(editor(), {4, 8});
    const QStringList expected = QStringList{QStringLiteral("Open Link|openSelectedLinkFromContextualMenu:|0"),
                                             QStringLiteral("Copy Link|copyLinkFromContextualMenu:|0"),
                                             QStringLiteral("Edit Link|orderFrontLinkPanel:|0"),
                                             QStringLiteral("Remove Link|unlink:|0"),
                                             QStringLiteral("---"),
                                             lookUpRow(QStringLiteral("teh page")),
                                             QStringLiteral("---")}
        + editableRows(true) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(currentMenu()), withoutState(expected));

    // Part of the link, or more than it: ordinary text (here a misspelt word, then two words).
    setNoteEditorSelectedRange(editor(), {4, 3});
    // The row is compared with its state, so this also shows that the item is enabled. Selecting
    // "teh" alone makes it a misspelt word again.
    EXPECT_TRUE(currentMenu().contains(QStringLiteral("Ignore Spelling|ignoreSelectedSpellingFromContextualMenu:|0")));
    setNoteEditorSelectedRange(editor(), {3, 9});
    // The range {3, 9} takes in the space before the link. With neither link nor spelling items,
    // the look-up row comes first, and its title keeps that space.
    EXPECT_EQ(withoutState(currentMenu()).first(), lookUpRow(QStringLiteral(" teh page")).remove(QStringLiteral(" (off)")));

    // A link held as text is no link.
    AttributedString textLink(QStringLiteral("see teh page now"));
    // The attribute can hold a QUrl or a string. Only the QUrl form used above brings up the link
    // items.
    textLink.addAttributes(TextAttributes{.link = QStringLiteral("https://example.com")}, {4, 8});
    setTextDocumentContent(*editor().document(), textLink);
    setNoteEditorSelectedRange(editor(), {4, 8});
    EXPECT_FALSE(currentMenu().first().startsWith(QStringLiteral("Open Link")));
}

TEST_F(NoteEditorMenu, AnAddressThatIsNoLinkGivesOpenURLAndMakeLinkWithoutASeparator)
{
    // The address needs no scheme to be recognised. Unlike the link items, these two run straight
    // into the look-up row.
    const QStringList expected = QStringList{QStringLiteral("Open URL|openSelectedTextAsLinkFromContextualMenu:|0"),
                                             QStringLiteral("Make Link|makeSelectedTextLinkFromContextualMenu:|0"),
                                             lookUpRow(QStringLiteral("www.example.com")),
                                             QStringLiteral("---")}
        + editableRows(true) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("visit www.example.com today"), {6, 15})), withoutState(expected));
}

TEST_F(NoteEditorMenu, AMisspeltWordGivesItsGuessesThenIgnoreAndLearn)
{
    // The guesses depend on the loaded dictionary, so the expected rows are built from the
    // checker's own answer, in its order.
    const QStringList guesses = SpellChecker::shared().guesses(QStringLiteral("quikc"));
    ASSERT_FALSE(guesses.isEmpty());
    QStringList expected;
    for (const QString& guess : guesses)
        expected << guess + QStringLiteral("|changeSelectedSpellingFromContextualMenu:|0");
    expected << QStringLiteral("---") << QStringLiteral("Ignore Spelling|ignoreSelectedSpellingFromContextualMenu:|0")
             << QStringLiteral("Learn Spelling|learnSelectedSpellingFromContextualMenu:|0") << QStringLiteral("---")
             << lookUpRow(QStringLiteral("quikc")) << QStringLiteral("---");
    expected += editableRows(true) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("the quikc fox"), {4, 5})), withoutState(expected));

    // Without guesses, a disabled "No Guesses Found" with no action stands in their place.
    const QStringList none = menuFor(QStringLiteral("a xqzvbnmkj here"), {2, 9});
    // State is kept in this comparison because the placeholder has to be disabled. Its empty
    // action shows as two bars side by side.
    EXPECT_EQ(none.mid(0, 5), (QStringList{QStringLiteral("No Guesses Found||0 (off)"), QStringLiteral("---"),
                                           QStringLiteral("Ignore Spelling|ignoreSelectedSpellingFromContextualMenu:|0"),
                                           QStringLiteral("Learn Spelling|learnSelectedSpellingFromContextualMenu:|0"),
                                           QStringLiteral("---")}));
}

TEST_F(NoteEditorMenu, AnAmpersandInATitleIsShownAndMarksNoShortcutKey)
{
    setTextAndSelection(editor(), QStringLiteral("fish & chips"), {0, 12});
    // The item list holds titles as they read, with a single ampersand.
    const QList<NoteEditorMenuItem> rows = noteEditorMenuItems(editor(), true, true);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().title, QStringLiteral("Look Up \"fish & chips...\""));
    const std::unique_ptr<QMenu> menu = makeNoteEditorMenu(editor(), rows);
    // Qt takes a single ampersand in an action's text as the mark of a shortcut key and hides it,
    // so building the menu doubles it. describe turns the pair back into one.
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Look Up \"fish && chips...\""));
}

TEST_F(NoteEditorMenu, TwoWordsWhoseFirstIsMisspeltAreNoMisspeltWord)
{
    // A selection of two words gets neither guesses nor Ignore and Learn, even though "quikc"
    // alone would.
    const QStringList expected = QStringList{lookUpRow(QStringLiteral("quikc fox")), QStringLiteral("---")}
        + editableRows(true) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("the quikc fox"), {4, 9})), withoutState(expected));
}

TEST_F(NoteEditorMenu, ALearnedWordGivesUnlearnSpelling)
{
    // The word must be learned before the menu is built. A learned word is no longer misspelt, so
    // Unlearn stands alone without guesses.
    SpellChecker::shared().learnWord(QStringLiteral("Tandrelish"));
    const QStringList expected = QStringList{QStringLiteral("Unlearn Spelling|unlearnSelectedSpellingFromContextualMenu:|0"),
                                             QStringLiteral("---"), lookUpRow(QStringLiteral("Tandrelish")),
                                             QStringLiteral("---")}
        + editableRows(true) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("a Tandrelish idea"), {2, 10})), withoutState(expected));
}

TEST_F(NoteEditorMenu, APlainTextBoardHasNoFontSubmenu)
{
    canvas.setIsRichText(false);
    // Eight rows reach from "Cut" to "Check Document Now", which leaves out "Font>" and its four
    // items.
    QStringList expected = editableRows(false).mid(0, 8) + speechAndWritingTools + shareRows;
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("the river bank"), {6, 0})), withoutState(expected));
}

TEST_F(NoteEditorMenu, NothingToShareEndsTheMenuWithWritingTools)
{
    QStringList expected = editableRows(false) + speechAndWritingTools;
    EXPECT_EQ(withoutState(menuFor(QString(), {0, 0})), withoutState(expected));
    // Blank selected text is nothing to share either; white space gives no look-up item.
    expected = editableRows(true) + speechAndWritingTools;
    // The range {1, 3} selects three of the four spaces, so the menu starts with Cut although
    // there is a selection.
    EXPECT_EQ(withoutState(menuFor(QStringLiteral("a    b"), {1, 3})), withoutState(expected));
}

TEST_F(NoteEditorMenu, ItemsAreEnabledByWhatTheEditorCanDoNow)
{
    QStringList menu = menuFor(QStringLiteral("the river bank"), {4, 5});
    // contains compares whole rows, so a disabled item, which ends in " (off)", would not match
    // these.
    for (const QString& row : {QStringLiteral("Cut|cut:|0"), QStringLiteral("Copy|copy:|0"),
                               QStringLiteral("  Start Speaking|startSpeaking:|0"),
                               QStringLiteral("  Look Up in Google|lookUpSelectedRangeInGoogle:|0"),
                               QStringLiteral("  Check Document Now|checkSpelling:|0"),
                               QStringLiteral("  Email|shareSelectedText:|0")})
        EXPECT_TRUE(menu.contains(row)) << row.toStdString();
    // The look-up overlay, the dictionary and the system search have no counterpart here.
    EXPECT_TRUE(menu.contains(lookUpRow(QStringLiteral("river"))));

    // No speech engine: both speech items are disabled.
    ScopedSynthesizer mute(false);
    // The menu is built anew, because the earlier list of rows describes the state with a speech
    // engine.
    menu = currentMenu();
    EXPECT_TRUE(menu.contains(QStringLiteral("  Start Speaking|startSpeaking:|0 (off)")));
    EXPECT_TRUE(menu.contains(QStringLiteral("  Stop Speaking|stopSpeaking:|0 (off)")));
}

// The item of the menu or its submenus with the title; null when there is none.
QAction* findItem(const QMenu& menu, const QString& title)
{
    // The list grows while it is walked: items of a submenu are added at the end, so top-level
    // items are found first. The index stays valid when the list reallocates, which an iterator
    // would not. Titles are compared as stored, so an ampersand has to be given doubled.
    QList<QAction*> all = menu.actions();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i]->text() == title)
            return all[i];
        if (all[i]->menu())
            all += all[i]->menu()->actions();
    }
    return nullptr;
}

TEST_F(NoteEditorMenu, ChoosingAnItemSendsItsCommandToTheEditor)
{
    DesktopWatch desktop;
    setTextAndSelection(editor(), QStringLiteral("the quikc fox"), {4, 5});
    // The menu is held for the whole test because the actions found in it are triggered later.
    const std::unique_ptr<QMenu> menu = canvas.textView(editor(), nullptr, nullptr, 0);
    const auto find = [&](const QString& title) { return findItem(*menu, title); };
    ASSERT_TRUE(find(QStringLiteral("Look Up in Wikipedia")));
    find(QStringLiteral("Look Up in Wikipedia"))->trigger();
    find(QStringLiteral("Email"))->trigger();
    // Both commands take the selected word, and the order of the list shows that each opened one
    // address.
    EXPECT_EQ(desktop.opened, (QStringList{QStringLiteral("https://en.wikipedia.org/wiki/Special:Search?search=quikc&ie=UTF-8"),
                                           QStringLiteral("mailto:?body=quikc")}));
    find(QStringLiteral("Start Speaking"))->trigger();
    EXPECT_EQ(speech.spoken, QStringList{QStringLiteral("quikc")});
    find(QStringLiteral("Ignore Spelling"))->trigger();
    // Ignored words are kept under the editor's document tag, not for the whole checker, so the
    // list is asked for with that tag.
    EXPECT_EQ(SpellChecker::shared().ignoredWords(editor().spellCheckerDocumentTag()), QStringList{QStringLiteral("quikc")});
    EXPECT_EQ(desktop.beeps, 0);
}

TEST_F(NoteEditorMenu, LinkAndStrikethroughItemsSendTheEditorsTextCommands)
{
    DesktopWatch desktop;
    AttributedString linked(QStringLiteral("see the page now"));
    // The strikethrough covers the same range as the link, so a single selection brings up the
    // link items and a checked Strikethrough.
    linked.addAttributes(TextAttributes{.strikethroughStyle = 1, .link = QUrl(QStringLiteral("https://example.com/a"))},
                         {4, 8});
    setTextDocumentContent(*editor().document(), linked);
    setNoteEditorSelectedRange(editor(), {4, 8});
    std::unique_ptr<QMenu> menu = canvas.textView(editor(), nullptr, nullptr, 0);
    QAction* strike = findItem(*menu, QStringLiteral("Strikethrough"));
    ASSERT_TRUE(strike);
    EXPECT_TRUE(strike->isEnabled());
    EXPECT_TRUE(strike->isCheckable() && strike->isChecked());
    findItem(*menu, QStringLiteral("Open Link"))->trigger();
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://example.com/a")});
    // The link panel (NoteEditorLinkPanelTests) is there for a rich-text note.
    EXPECT_TRUE(findItem(*menu, QStringLiteral("Edit Link"))->isEnabled());

    findItem(*menu, QStringLiteral("Remove Link"))->trigger();
    const AttributedString after = fromTextDocument(*editor().document());
    // Position 5 lies inside the former link, which covered 4 to 11.
    EXPECT_FALSE(after.attributes(5).link);

    strike->trigger();
    // A checkable action flips its own check mark when triggered, so the old item would prove
    // nothing about the text. A new menu reads the state from the document. The old menu is
    // destroyed here, so strike must not be used after this line.
    menu = canvas.textView(editor(), nullptr, nullptr, 0);
    EXPECT_FALSE(findItem(*menu, QStringLiteral("Strikethrough"))->isChecked());
    EXPECT_EQ(desktop.beeps, 0);
}

TEST_F(NoteEditorMenu, GuessAndFontItemsSendTheEditorsCommands)
{
    DesktopWatch desktop;
    setTextAndSelection(editor(), QStringLiteral("the quikc fox"), {4, 5});
    std::unique_ptr<QMenu> menu = canvas.textView(editor(), nullptr, nullptr, 0);
    // value(0) gives an empty string when there are no guesses, which the next line catches.
    const QString guess = SpellChecker::shared().guesses(QStringLiteral("quikc")).value(0);
    ASSERT_FALSE(guess.isEmpty());
    QAction* guessItem = findItem(*menu, guess);
    ASSERT_TRUE(guessItem && guessItem->isEnabled());
    guessItem->trigger();
    // Only the selected word is replaced. The spaces around it stay.
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("the ") + guess + QStringLiteral(" fox"));

    // Bold and Italic show the typing font's traits; Underline toggles the selection's underline.
    setTextAndSelection(editor(), QStringLiteral("plain words"), {0, 5});
    // The first menu was built for the misspelt word, so the new text needs its own.
    menu = canvas.textView(editor(), nullptr, nullptr, 0);
    QAction* bold = findItem(*menu, QStringLiteral("Bold"));
    ASSERT_TRUE(bold && bold->isEnabled() && bold->isCheckable());
    EXPECT_FALSE(bold->isChecked());
    bold->trigger();
    findItem(*menu, QStringLiteral("Underline"))->trigger();
    const AttributedString text = fromTextDocument(*editor().document());
    // The font is dereferenced on the next line, so it has to be there.
    ASSERT_TRUE(text.attributes(0).font);
    EXPECT_TRUE(text.attributes(0).font->bold());
    EXPECT_EQ(text.attributes(0).underlineStyle, std::optional<int>(NSUnderlineStyle::single));
    // Position 7 lies in "words", outside the selection {0, 5}, and must stay without an
    // underline.
    EXPECT_FALSE(text.attributes(7).underlineStyle);
    menu = canvas.textView(editor(), nullptr, nullptr, 0);
    EXPECT_TRUE(findItem(*menu, QStringLiteral("Bold"))->isChecked());
    // Choosing Underline a second time on the same selection takes the attribute away altogether.
    findItem(*menu, QStringLiteral("Underline"))->trigger();
    EXPECT_FALSE(fromTextDocument(*editor().document()).attributes(0).underlineStyle);
    EXPECT_EQ(desktop.beeps, 0);
}

} // namespace
