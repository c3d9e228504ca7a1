// Text pasted into the note editor takes the shape notes hold.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedString.h"
#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

const Color red = Color::rgb(1, 0, 0);
const Color green = Color::rgb(0, 0.5, 0);

// The traits are applied one after the other, so passing both flags gives a bold italic font.
QFont serif(double size, bool bold = false, bool italic = false)
{
    QFont font = fontWithSize(QFont(QStringLiteral("DejaVu Serif")), size);
    if (bold)
        font = NSFont::traitApply(font, NSFont::Trait::bold);
    if (italic)
        font = NSFont::traitApply(font, NSFont::Trait::italic);
    return font;
}

// A shown canvas editing a 10-point note, in a document whose font is the pinned family.
struct PasteBoard {
    // The order matters here: the default font and undo manager are set and the window is shown
    // before the note is opened for editing. The checks are EXPECT because gtest's ASSERT macros
    // return from the function, which a constructor does not allow.
    PasteBoard()
        : board([] {
              DataStore::Notes notes = textNotes(1);
              notes[0]->setString(QStringLiteral("x"));
              notes[0]->setPosition(QPointF(20, 20));
              notes[0]->setWidth(300);
              // The note's 10 points differ from the 12 of the document font set below, so a
              // result of 10 can only have come from the note and not from the default font.
              notes[0]->setFontSize(10);
              return notes;
          }())
    {
        board.coordinator->setDefaultFont(fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), 12));
        board.canvas->setUndoManager(board.undo);
        board.canvas->resize(900, 700);
        board.canvas->show();
        board.canvas->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(board.canvas.get()));
        board.canvas->reloadData();
        board.canvas->editNote(0, nullptr, true, false);
        // editor() and note() both rely on this: the editor they reach must be the one open on
        // note 0.
        EXPECT_EQ(board.canvas->editedNoteIndex(), 0);
    }
    TDRNoteEditor& editor() const { return *board.canvas->noteEditor(); }
    TDRNote& note() const { return *board.store().noteAt(0); }
    // The editor's whole text replaced, as a paste leaves it, then the hook.
    void normalise(const AttributedString& pasted)
    {
        {
            // The inner scope ends the view's life before the hook runs, so the hook works on the
            // editor with no second wrapper around it.
            QTextEditTextView view(editor());
            view.replaceCharacters(NSRange{0, view.length()}, pasted);
        }
        // The hook is called directly, so tests using this helper control the exact attributes and
        // never touch the clipboard.
        board.coordinator->noteEditorDidReadSelectionFromPasteboard(*board.canvas, editor());
    }
    AttributedString text() const
    {
        QTextEditTextView view(editor());
        return view.attributedSubstring(NSRange{0, view.length()});
    }

    RealCanvasBoard board;
};

} // namespace

TEST(TDRCoordinatorPastedText, FontsBecomeTheDocumentFamilyAtTheNoteSizeKeepingBoldItalicLinesAndLinks)
{
    PasteBoard paste;
    AttributedString pasted(QStringLiteral("word link"),
                            TextAttributes{.font = serif(24, true), .foregroundColor = red, .backgroundColor = green,
                                           .underlineStyle = NSUnderlineStyle::single, .underlineColor = red,
                                           .strikethroughStyle = NSUnderlineStyle::single, .strikethroughColor = red});
    // The range covers "link", characters 5 to 8. It replaces the bold 24-point font there with an
    // italic 9-point one and adds the link, while the colours, underline and strikethrough set
    // above still span the whole string.
    pasted.addAttributes(TextAttributes{.font = serif(9, false, true), .link = TextLink(QUrl(QStringLiteral("https://a.example")))},
                         NSRange{5, 4});
    paste.normalise(pasted);

    const AttributedString text = paste.text();
    ASSERT_EQ(text.string(), QStringLiteral("word link"));
    for (qsizetype i = 0; i < text.length(); ++i) {
        const TextAttributes a = text.attributes(i);
        SCOPED_TRACE(i);
        // This one is fatal because the font is dereferenced right below.
        ASSERT_TRUE(a.font);
        EXPECT_EQ(a.font->family(), QString::fromLatin1(pinnedFontFamily));
        EXPECT_DOUBLE_EQ(fontSize(*a.font), 10.0);
        // Bold covers indexes 0 to 4, "word" and the space after it; italic and the link begin at
        // 5. The traits survive although family and size are replaced.
        EXPECT_EQ(NSFont::traitCheck(*a.font, NSFont::Trait::bold), i < 5);
        EXPECT_EQ(NSFont::traitCheck(*a.font, NSFont::Trait::italic), i >= 5);
        EXPECT_FALSE(a.backgroundColor);
        EXPECT_FALSE(a.foregroundColor) << "a note without a colour of its own";
        EXPECT_EQ(a.underlineStyle, NSUnderlineStyle::single);
        EXPECT_EQ(a.strikethroughStyle, NSUnderlineStyle::single);
        // The lines keep their style but lose their own colour, although both were pasted in red.
        EXPECT_FALSE(a.underlineColor);
        EXPECT_FALSE(a.strikethroughColor);
        EXPECT_EQ(a.link.has_value(), i >= 5);
    }
}

TEST(TDRCoordinatorPastedText, TheNoteColourAlignmentAndIndentHoldForEveryParagraph)
{
    PasteBoard paste;
    // The note changes after editing has begun, so the expected values below hold only if the hook
    // reads the note as it is at the time of the paste.
    paste.note().setTextColor(green);
    paste.note().setAlignment(NSTextAlignment::center);
    paste.note().setIndentLevel(2);
    ParagraphStyle source;
    source.alignment = NSTextAlignment::right;
    source.headIndent = 5;
    paste.normalise(AttributedString(QStringLiteral("one\ntwo"),
                                     TextAttributes{.foregroundColor = red, .paragraphStyle = source}));
    const AttributedString text = paste.text();
    // In "one\ntwo" the line break is character 3, so index 0 lies in the first paragraph and 5,
    // the "w", in the second.
    for (qsizetype i : {qsizetype(0), qsizetype(5)}) {
        const TextAttributes a = text.attributes(i);
        EXPECT_EQ(a.foregroundColor, green);
        ASSERT_TRUE(a.paragraphStyle);
        EXPECT_EQ(a.paragraphStyle->alignment, NSTextAlignment::center);
        // Indent level 2 comes out as 36 points, and the pasted head indent of 5 is replaced:
        // added on top it would give 41.
        EXPECT_EQ(a.paragraphStyle->headIndent, 36);
        EXPECT_EQ(a.paragraphStyle->firstLineHeadIndent, 36);
    }
}

TEST(TDRCoordinatorPastedText, AFormFeedWithTabsBecomesASpaceAndLeadingBlanksGoWithoutLosingFormatting)
{
    PasteBoard paste;
    AttributedString pasted(QStringLiteral("\t\tChapter 1\fmore"), TextAttributes{.font = serif(12, true)});
    // Two tabs, the nine characters of "Chapter 1" and the form feed fill indexes 0 to 11, so
    // "more" is at 12 to 15. With the two tabs gone it starts at 10, the index checked for italic
    // below.
    pasted.addAttributes(TextAttributes{.font = serif(12, false, true)}, NSRange{12, 4});
    paste.normalise(pasted);
    const AttributedString text = paste.text();
    ASSERT_EQ(text.string(), QStringLiteral("Chapter 1 more"));
    EXPECT_TRUE(NSFont::traitCheck(*text.attributes(0).font, NSFont::Trait::bold));
    EXPECT_TRUE(NSFont::traitCheck(*text.attributes(10).font, NSFont::Trait::italic)) << "each keeps its own";
    EXPECT_FALSE(NSFont::traitCheck(*text.attributes(10).font, NSFont::Trait::bold));

    struct Case {
        const char* in;
        const char* out;
    };
    // A form feed without a tab, or a tab without a form feed, leaves the text untouched, even a
    // leading tab. The last case holds both, and two spaces remain of its four characters, so
    // blank text is not stripped down to nothing.
    for (const Case& c : {Case{"a\fb", "a\fb"}, Case{"\ta\tb", "\ta\tb"}, Case{" \t\f ", "  "}}) {
        paste.normalise(AttributedString(QString::fromUtf8(c.in)));
        EXPECT_EQ(paste.text().string(), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(TDRCoordinatorPastedText, APasteAndItsNormalisingAreOneStepOfTheEditorsHistory)
{
    PasteBoard paste;
    QTextDocument& document = *paste.editor().document();
    // No parent and no delete: the clipboard takes ownership of the data in setMimeData.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<span style=\"font-family:'DejaVu Serif'; font-size:30pt; background:#ff0\">pasted text</span>"));
    QGuiApplication::clipboard()->setMimeData(data);
    // This goes through the editor's own paste and not normalise(), so it also checks that a real
    // paste reaches the hook.
    paste.editor().paste();
    const AttributedString text = paste.text();
    ASSERT_TRUE(text.string().contains(QStringLiteral("pasted")));
    // The position is looked up because the note's "x" may still stand beside the pasted text.
    const qsizetype at = text.string().indexOf(QStringLiteral("pasted"));
    EXPECT_DOUBLE_EQ(fontSize(*text.attributes(at).font), 10.0);
    EXPECT_FALSE(text.attributes(at).backgroundColor);
    document.undo();
    EXPECT_EQ(paste.text().string(), QStringLiteral("x")) << "one undo takes the paste and its normalising back";
}

// A paste into the editor refused for a bound reaches the window as the board's refusals do: one
// alert that names the bound, and the note as it was.
TEST(TDRCoordinatorPastedText, ARefusedPasteIsTheAlertThatNamesTheBound)
{
    PasteBoard paste;
    const auto delegate = std::make_shared<CountingUIDelegate>();
    paste.board.coordinator->setUiDelegate(delegate);
    auto* data = new QMimeData;
    // One element more than the limit, the smallest paste that must be refused.
    data->setHtml(QStringLiteral("<li>item</li>").repeated(maximumPastedFormattingElementCount + 1));
    QGuiApplication::clipboard()->setMimeData(data);
    BeepCounter beeps;
    captureLogLines([&] { paste.editor().paste(); });
    // Fatal, since alerts[0] is read next; it also rules out a second alert for the same refusal.
    ASSERT_EQ(delegate->alerts.size(), 1u);
    EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The text could not be pasted."));
    // The numbers are formatted by the default locale, so the expected text follows its digit
    // grouping wherever the test runs.
    EXPECT_EQ(delegate->alerts[0].message,
              QStringLiteral("Its formatting holds %1 elements, and one paste can read at most %2.")
                  .arg(QLocale().toString(qint64(maximumPastedFormattingElementCount + 1)),
                       QLocale().toString(qint64(maximumPastedFormattingElementCount))));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(paste.text().string(), QStringLiteral("x"));
    // A refusal must leave no undo step, not merely restore the text.
    EXPECT_FALSE(paste.editor().document()->isUndoAvailable());
    // The clipboard is shared by the whole process, so the oversized HTML would otherwise still be
    // there for later tests.
    QGuiApplication::clipboard()->clear();
}
