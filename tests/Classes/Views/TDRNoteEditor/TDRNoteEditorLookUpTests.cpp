/*
 * Checks how the note editor turns a selection into a web search. One test covers which text is
 * picked, another how that text is encoded into an address, and a third joins both by running the
 * Google and Wikipedia commands and reading the openings and beeps that DesktopWatch records. The
 * last test covers how the same kind of text is shortened for the title of the Look Up menu item.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"
#include "Classes/Views/TDRNoteEditor/NoteEditorDesktopWatch.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::DesktopWatch;
using tdrtest::setTextAndSelection;

namespace {

TEST(NoteEditorLookUp, TheLookUpStringIsTheSelectionOrTheWordAtTheInsertionPoint)
{
    // Selections are {location, length}. Three outcomes are kept apart: some text, an empty string
    // where there is only punctuation, and nullopt where there is no word at all. In "end. more"
    // offset 3 is the full stop, so the result is empty, not missing.
    const struct {
        const char* name;
        QString text;
        NSRange selection;
        std::optional<QString> expected;
    } cases[] = {
        {"insertion point inside a word", QStringLiteral("the river bank"), {6, 0}, QStringLiteral("river")},
        {"insertion point before a word", QStringLiteral("the river bank"), {4, 0}, QStringLiteral("river")},
        {"insertion point at the start", QStringLiteral("the river bank"), {0, 0}, QStringLiteral("the")},
        {"insertion point after the last character", QStringLiteral("the river bank"), {14, 0}, std::nullopt},
        {"insertion point before white space", QStringLiteral("the river bank"), {3, 0}, std::nullopt},
        {"insertion point between two spaces", QStringLiteral("a  b"), {2, 0}, std::nullopt},
        {"insertion point before a line break", QStringLiteral("one\ntwo"), {3, 0}, std::nullopt},
        {"insertion point before punctuation", QStringLiteral("end. more"), {3, 0}, QString()},
        {"empty text", QString(), {0, 0}, std::nullopt},
        {"selection", QStringLiteral("in New York now"), {3, 8}, QStringLiteral("New York")},
        {"selection keeps its spaces", QStringLiteral("in New York now"), {2, 10}, QStringLiteral(" New York ")},
        {"selection of punctuation only", QStringLiteral("what?! no"), {4, 2}, QString()},
        {"selection across paragraphs", QStringLiteral("one\ntwo"), {0, 7}, QStringLiteral("one\ntwo")},
        {"selection with a form feed", QStringLiteral("a\fb"), {0, 3}, QStringLiteral("a\nb")},
    };
    // One editor serves all the rows, so each row has to set both the text and the selection.
    TDRNoteEditor editor;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        setTextAndSelection(editor, item.text, item.selection);
        // Stops the test if the selection did not land as asked, since the look-up result would
        // then say nothing about this row.
        ASSERT_EQ(noteEditorSelectedRange(editor), item.selection);
        // Comparing the optionals keeps nullopt and an empty string distinct. A null and an empty
        // QString count as equal.
        EXPECT_EQ(editor.lookUpString(), item.expected);
    }
}

TEST(NoteEditorLookUp, WebSearchAddressesCarryTheTextAsOneQueryValue)
{
    using Service = TDRNoteEditor::WebSearchService;
    const struct {
        Service service;
        QString text;
        const char* expected;
    } cases[] = {
        {Service::google, QStringLiteral("river"), "https://www.google.com/search?q=river&ie=UTF-8"},
        {Service::wikipedia, QStringLiteral("New York"),
         "https://en.wikipedia.org/wiki/Special:Search?search=New%20York&ie=UTF-8"},
        {Service::google, QStringLiteral(" river "), "https://www.google.com/search?q=%20river%20&ie=UTF-8"},
        // Characters that would end the value or add a parameter are encoded, so the text is
        // searched as it reads.
        {Service::google, QStringLiteral("a&b"), "https://www.google.com/search?q=a%26b&ie=UTF-8"},
        {Service::google, QStringLiteral("x=1+2#3?"), "https://www.google.com/search?q=x%3D1%2B2%233%3F&ie=UTF-8"},
        {Service::google, QStringLiteral("it's (a) test!/:;@$*,~_.-"),
         "https://www.google.com/search?q=it's%20(a)%20test!/:;@$*,~_.-&ie=UTF-8"},
        {Service::wikipedia, QStringLiteral("Z\u00fcrich \U0001F600"),
         "https://en.wikipedia.org/wiki/Special:Search?search=Z%C3%BCrich%20%F0%9F%98%80&ie=UTF-8"},
        {Service::google, QStringLiteral("100%\n\"quoted\""),
         "https://www.google.com/search?q=100%25%0A%22quoted%22&ie=UTF-8"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.toStdString());
        const std::optional<QUrl> url = TDRNoteEditor::webSearchURL(item.service, item.text);
        // The address is dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(url);
        // FullyEncoded compares the address as it is sent. The default form of QUrl decodes some
        // sequences, such as %20, for reading.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromLatin1(item.expected));
    }
    // A lone surrogate has no UTF-8 form: no address.
    EXPECT_FALSE(TDRNoteEditor::webSearchURL(Service::google, QString(QChar(0xD800))));
}

TEST(NoteEditorLookUp, TheWebCommandsOpenTheSearchPageOrBeep)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    // The caret stands inside "river", so both commands search for that whole word.
    setTextAndSelection(editor, QStringLiteral("the river bank"), {6, 0});
    editor.lookUpSelectedRangeInGoogle();
    editor.lookUpSelectedRangeInWikipedia();
    EXPECT_EQ(desktop.opened, (QStringList{QStringLiteral("https://www.google.com/search?q=river&ie=UTF-8"),
                                           QStringLiteral("https://en.wikipedia.org/wiki/Special:Search?search=river&ie=UTF-8")}));
    EXPECT_EQ(desktop.beeps, 0);

    // None (the end of the text, white space) or empty (punctuation): a beep and nothing opened.
    for (const auto& [text, selection] : {std::pair{QStringLiteral("the river bank"), NSRange{14, 0}},
                                          std::pair{QStringLiteral("a  b"), NSRange{2, 0}},
                                          std::pair{QStringLiteral("what?! no"), NSRange{4, 2}},
                                          std::pair{QString(), NSRange{0, 0}}}) {
        setTextAndSelection(editor, text, selection);
        editor.lookUpSelectedRangeInGoogle();
        editor.lookUpSelectedRangeInWikipedia();
    }
    // Four texts with two commands each give eight beeps, while the list of opened addresses keeps
    // its two entries from above.
    EXPECT_EQ(desktop.beeps, 8);
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST(NoteEditorLookUp, TheMenuItemShowsTwentyFourCharactersAndThreeFullStops)
{
    EXPECT_EQ(lookUpMenuItemTitle(QStringLiteral("river")), QStringLiteral("Look Up \"river...\""));
    // Forty characters go in and the first 24, a to x, remain.
    EXPECT_EQ(lookUpMenuItemTitle(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD")),
              QStringLiteral("Look Up \"abcdefghijklmnopqrstuvwx...\""));
    // Exactly 24 characters fit whole, yet the full stops still follow. They are part of the
    // title, not a sign that something was cut.
    EXPECT_EQ(lookUpMenuItemTitle(QStringLiteral("abcdefghijklmnopqrstuvwx")),
              QStringLiteral("Look Up \"abcdefghijklmnopqrstuvwx...\""));
    // User-perceived characters: an accent stays with its letter and a flag is one character.
    const QString accented = QStringLiteral("e\u0301").repeated(30);
    // Each accented letter takes two UTF-16 units, so 24 characters are 48 units of the 60.
    EXPECT_EQ(lookUpMenuItemTitle(accented), QStringLiteral("Look Up \"") + accented.left(48) + QStringLiteral("...\""));
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA").repeated(25);
    // A flag is two code points of two units each, so 24 flags are 96 units of the 100. A limit
    // counted in units or code points would cut earlier.
    EXPECT_EQ(lookUpMenuItemTitle(flags), QStringLiteral("Look Up \"") + flags.left(96) + QStringLiteral("...\""));
}

} // namespace
