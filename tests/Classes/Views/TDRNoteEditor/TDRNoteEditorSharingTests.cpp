/*
 * Checks how a note editor hands its text to the desktop: which text it picks for sharing, how the
 * share command answers its sender, and what the speech commands read out. The call on an editor
 * goes by its selection, while the static overload takes a text and a list of ranges, so the
 * joining rules are tested without an editor. Effects outside the editor are seen through
 * DesktopWatch and ScopedSynthesizer, which a test makes before its editor and whose records it
 * compares after the commands.
 */
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/NoteEditorDesktopWatch.h"
#include "Platform/ValidatedUserInterfaceItem.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::DesktopWatch;
using tdrtest::ScopedSynthesizer;
using tdrtest::setTextAndSelection;

namespace {

TEST(NoteEditorSharing, TheStringToShareIsTheSelectionOrTheWholeText)
{
    TDRNoteEditor editor;
    // A range of length 0 is a bare caret and counts as no selection, so the whole text is shared.
    setTextAndSelection(editor, QStringLiteral("one two\nthree"), {4, 0});
    EXPECT_EQ(editor.stringForSharingServices(), QStringLiteral("one two\nthree"));
    // 4 + 9 = 13 is the end of the text, so the selection crosses the line break, which must come
    // back unchanged.
    setTextAndSelection(editor, QStringLiteral("one two\nthree"), {4, 9});
    EXPECT_EQ(editor.stringForSharingServices(), QStringLiteral("two\nthree"));
    // The range covers two spaces and the line feed. A blank selection yields nothing; it does not
    // fall back on the whole text as a caret does.
    setTextAndSelection(editor, QStringLiteral("one  \n two"), {3, 3});
    EXPECT_EQ(editor.stringForSharingServices(), QString());
    setTextAndSelection(editor, QString(), {0, 0});
    EXPECT_EQ(editor.stringForSharingServices(), QString());
}

TEST(NoteEditorSharing, SeveralRangesAreJoinedByLineFeedsLeavingBlankOnesOut)
{
    const QString text = QStringLiteral("alpha    beta");
    EXPECT_EQ(TDRNoteEditor::stringForSharingServices(text, {{0, 5}, {9, 4}}), QStringLiteral("alpha\nbeta"));
    EXPECT_EQ(TDRNoteEditor::stringForSharingServices(text, {{5, 3}, {9, 4}}), QStringLiteral("beta"));
    // With a blank and an empty range nothing is left to join, so no stray line feed may remain.
    EXPECT_EQ(TDRNoteEditor::stringForSharingServices(text, {{5, 3}, {6, 0}}), QString());
}

TEST(NoteEditorSharing, EmailOpensANewMessageHoldingTheText)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    const ValidatedUserInterfaceItem email{.action = QStringLiteral("shareSelectedText:"), .tag = 0};
    setTextAndSelection(editor, QStringLiteral("Fish & chips\nat 5?"), {0, 0});
    editor.shareSelectedText(&email);
    // The ampersand and the question mark must be escaped, or they would be read as part of the
    // link's own syntax. The single line feed goes out as CR LF, %0D%0A.
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("mailto:?body=Fish%20%26%20chips%0D%0Aat%205%3F")});
    EXPECT_EQ(desktop.beeps, 0);
}

TEST(NoteEditorSharing, RefusalsAndServicesThatAreNotHere)
{
    DesktopWatch desktop;
    TDRNoteEditor editor;
    const ValidatedUserInterfaceItem message{.action = QStringLiteral("shareSelectedText:"), .tag = 1};
    const ValidatedUserInterfaceItem unknown{.action = QStringLiteral("shareSelectedText:"), .tag = 7};
    const ValidatedUserInterfaceItem button{.action = QStringLiteral("shareSelectedText:"), .isMenuItem = false};

    setTextAndSelection(editor, QStringLiteral("some text"), {0, 0});
    editor.shareSelectedText(&message);
    editor.shareSelectedText(&unknown);
    // A menu item whose tag has no service here is passed over in silence; beeps are kept for the
    // refusals below.
    EXPECT_EQ(desktop.beeps, 0);
    // A sender that is no menu item.
    editor.shareSelectedText(&button);
    editor.shareSelectedText(nullptr);
    EXPECT_EQ(desktop.beeps, 2);
    // Nothing to share.
    const ValidatedUserInterfaceItem email{.action = QStringLiteral("shareSelectedText:")};
    setTextAndSelection(editor, QString(), {0, 0});
    editor.shareSelectedText(&email);
    EXPECT_EQ(desktop.beeps, 3);
    EXPECT_TRUE(desktop.opened.isEmpty());

    EXPECT_TRUE(TDRNoteEditor::canShare(0, QStringLiteral("text")));
    EXPECT_FALSE(TDRNoteEditor::canShare(1, QStringLiteral("text")));
}

TEST(NoteEditorSpeech, ReadsTheSelectionOrTheWholeText)
{
    ScopedSynthesizer speech(true);
    TDRNoteEditor editor;
    setTextAndSelection(editor, QStringLiteral("read me aloud"), {5, 2});
    editor.startSpeaking();
    setTextAndSelection(editor, QStringLiteral("read me aloud"), {5, 0});
    editor.startSpeaking();
    editor.stopSpeaking();
    setTextAndSelection(editor, QString(), {0, 0});
    editor.startSpeaking();
    // "me" is {5, 2}, the caret at 5 gives the whole text, and the empty text adds no entry after
    // the stop.
    EXPECT_EQ(speech.spoken, (QStringList{QStringLiteral("me"), QStringLiteral("read me aloud"), QStringLiteral("<stop>")}));
}

} // namespace
