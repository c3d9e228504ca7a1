// Bold and italic over the selection, the font manager's conversions and the trait mask: the
// progressive toggle in index order, what is passed over, one-line notes refitted around their
// alignment, stacks following the new heights, and one "Font Attributes" step.
#include "Classes/Coordinator/LaidOutCanvas.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/FontManager.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/Responder.h"
#include "Platform/TextAttributes.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Mask = NSFontManager;

// The bold and italic fonts are derived from this one, so they differ from it by the trait alone.
QFont plainFont() { return fontWithSize(QFont(QStringLiteral("DejaVu Sans")), 12); }
QFont boldFont() { return NSFont::traitApply(plainFont(), NSFont::Trait::bold); }
QFont italicFont() { return NSFont::traitApply(plainFont(), NSFont::Trait::italic); }

// A text note reading `string` in `font`, with its first `boldPrefix` characters bold.
std::shared_ptr<TDRNote> textNote(qint64 id, const QString& string, const QFont& font, qsizetype boldPrefix = 0)
{
    auto note = makeNote(Kind::text, id);
    // The whole text gets `font` first, and the bold version is then laid over the prefix only.
    // With "words" and a prefix of 2, "wo" is bold and "rds" keeps `font`.
    AttributedString text(string, attributes(font));
    if (boldPrefix > 0)
        text.addAttributes(attributes(NSFont::traitApply(font, NSFont::Trait::bold)), NSRange{0, boldPrefix});
    note->setStringAndAttributesInfo(text);
    note->setWidth(100);
    // Notes stand 50 points apart by id: 0 at y = 10, 1 at 60, 3 at 160. Tests that need a stack
    // or another column set their own positions afterwards.
    note->setPosition(QPointF(100, 10 + 50 * id));
    return note;
}

AttributedString displayText(const TDRNote& note)
{
    // Building the display text is not a const member of the note.
    return const_cast<TDRNote&>(note).attributedString(plainFont(), std::nullopt, Color::whiteColor(), false);
}

// How many characters of the note's text are bold, and italic.
std::pair<qsizetype, qsizetype> traitLengths(const TDRNote& note)
{
    // The two traits are counted independently, so a bold italic character adds to both counts. A
    // character without a font adds to neither.
    const AttributedString text = displayText(note);
    qsizetype bold = 0, italic = 0;
    for (qsizetype i = 0; i < text.length(); ++i) {
        const std::optional<QFont> font = text.attributes(i).font;
        bold += font && font->bold();
        italic += font && font->italic();
    }
    return {bold, italic};
}

// `mixed` means that bold or italic covers a part of the text but not all of it.
enum class Look { plain, bold, italic, boldItalic, mixed };

// The mixed check has to come first: once it has passed, a count that is not zero means the whole
// text. "words" with two bold characters has 2 of 5 and is mixed. An empty text has 0 of 0 for
// both traits and comes out as plain.
Look lookOf(const TDRNote& note)
{
    const qsizetype length = displayText(note).length();
    const auto [bold, italic] = traitLengths(note);
    if ((bold != 0 && bold != length) || (italic != 0 && italic != length))
        return Look::mixed;
    if (bold && italic)
        return Look::boldItalic;
    return bold ? Look::bold : italic ? Look::italic : Look::plain;
}

// A canvas where bold text is a point wider a character and 4 points taller, so refits and
// stacks can be computed.
class BoldMeasuringCanvas : public LaidOutCanvas<BoldMeasuringCanvas> {
public:
    // The width is 10 a plain character and 11 a bold one, so "abcd" measures 40 plain and 44
    // bold. A maximum of zero or less means no limit.
    double widthForNote(const AttributedString& string, double maxWidth) const override
    {
        double width = 0;
        for (qsizetype i = 0; i < string.length(); ++i) {
            const std::optional<QFont> font = string.attributes(i).font;
            width += font && font->bold() ? 11.0 : 10.0;
        }
        return maxWidth > 0 ? std::min(width, maxWidth) : width;
    }
    // A single bold character is enough to make the note 38 high.
    static double textHeight(const TDRNote& note) { return traitLengths(note).first > 0 ? 38.0 : 34.0; }
};

using FontBoard = LaidOutBoardOver<BoldMeasuringCanvas>;

// The font manager is shared by the whole process, so a trait left set would carry over into later
// tests. The destructor clears it even when a failed assertion ends the test early.
struct FontManagerActionReset {
    ~FontManagerActionReset() { FontManager::shared().setTraitToAdd(0); }
};

} // namespace

// The notes are walked in index order. The trait is added until a note has it throughout; from
// that note on it is taken away. With A plain, B bold, C plain, A becomes bold, B turns the
// command to removing, and C stays plain. A partly bold note does not have the trait throughout,
// so it becomes bold. Actions 101 and 102 remove from the start and do not depend on what the
// notes look like.
TEST(TDRCoordinatorFontCommands, TheTraitToggleAddsUntilTheFirstNoteThatHasItThroughout)
{
    struct Case {
        const char* name;
        qint64 action;
        std::vector<Look> before;
        std::vector<Look> after;
    };
    const Case cases[] = {
        {"plain becomes bold", Mask::boldFontMask, {Look::plain}, {Look::bold}},
        {"bold loses bold", Mask::boldFontMask, {Look::bold}, {Look::plain}},
        {"part bold becomes bold", Mask::boldFontMask, {Look::mixed}, {Look::bold}},
        {"A plain, B bold, C plain", Mask::boldFontMask, {Look::plain, Look::bold, Look::plain},
         {Look::bold, Look::plain, Look::plain}},
        {"A italic, B plain", Mask::italicFontMask, {Look::italic, Look::plain}, {Look::plain, Look::plain}},
        {"italic added to bold", Mask::italicFontMask, {Look::bold}, {Look::boldItalic}},
        {"101 takes italic away", TDRCoordinator::removeItalicFontAction, {Look::plain, Look::italic},
         {Look::plain, Look::plain}},
        {"102 takes bold away", TDRCoordinator::removeBoldFontAction, {Look::mixed, Look::bold},
         {Look::plain, Look::plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::Notes notes;
        for (size_t i = 0; i < c.before.size(); ++i) {
            const Look look = c.before[i];
            // Only plain, bold, italic and mixed can be built here, mixed being plain with a
            // prefix of 2. A case starting from boldItalic would get a plain font and stop at the
            // assertion below.
            const QFont font = look == Look::bold ? boldFont() : look == Look::italic ? italicFont() : plainFont();
            notes.push_back(textNote(qint64(i), QStringLiteral("words"), font, look == Look::mixed ? 2 : 0));
        }
        CoordinatedBoard board(std::move(notes));
        board.coordinator->setDefaultFont(plainFont());
        // The end of the range is included: one note gives 0 to 0, three give 0 to 2.
        board.canvas->selection = IndexSet::fromRange(0, qint64(c.before.size()) - 1);
        for (size_t i = 0; i < c.before.size(); ++i)
            ASSERT_EQ(lookOf(*board.store().noteAt(qint64(i))), c.before[i]);

        board.coordinator->changeFontWithAction(c.action);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(lookOf(*board.store().noteAt(qint64(i))), c.after[i]) << "note " << i;
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Font Attributes"));
        // One update is expected for the whole command, however many notes it changed.
        EXPECT_EQ(board.canvas->selectedFontUpdates, 1);
    }
}

// The empty text stands before note 3 on purpose. With 0 of 0 characters bold it could pass for
// bold throughout and turn the toggle to removing, which would leave "x" plain. Index 9 has no
// note behind it and must be passed over too.
TEST(TDRCoordinatorFontCommands, PicturesShapesAndEmptyTextsArePassedOverAndDoNotStopTheToggle)
{
    auto empty = textNote(1, QString(), plainFont());
    CoordinatedBoard board({makeNote(Kind::image, 0), empty, makeNote(Kind::shape, 2), textNote(3, "x", plainFont())});
    board.canvas->selection = IndexSet{0, 1, 2, 3, 9};
    board.coordinator->changeFontWithAction(Mask::boldFontMask);
    EXPECT_EQ(lookOf(*board.store().noteAt(3)), Look::bold) << "an empty text is no note bold throughout";
    EXPECT_TRUE(displayText(*board.store().noteAt(1)).isEmpty());
    ASSERT_TRUE(board.undo->canUndo());
    board.undo->undo();
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
}

TEST(TDRCoordinatorFontCommands, AnEmptySelectionChangesNothingAndOpensNoStep)
{
    CoordinatedBoard board({textNote(0, "a", plainFont())});
    // Taken just before the command, so reloads from building the board are not counted.
    const int reloads = board.canvas->reloadCount;
    board.coordinator->changeFontWithAction(Mask::boldFontMask);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_EQ(board.canvas->selectedFontUpdates, 0);
    EXPECT_EQ(lookOf(*board.store().noteAt(0)), Look::plain);
}

// The same command gives different results depending on who sends it. From the font manager, a
// bold panel font changes nothing here, but a trait to add does. From the program, the panel
// font's bold is carried over to the text. A trait sent by a menu item acts, while one sent by a
// control does not.
TEST(TDRCoordinatorFontCommands, SendersDecideWhetherTheCommandActs)
{
    const FontManagerActionReset reset;
    struct Case {
        const char* name;
        // This is a plain function pointer, so the lambdas in the table must not capture anything.
        void (*prepare)();
        CommandSender sender;
        bool isTrait; // changeFontTrait: rather than changeFont:
        Look after;
    };
    const Case cases[] = {
        {"the font panel's pick", [] { FontManager::shared().setPanelFont(boldFont()); },
         {.kind = CommandSender::Kind::fontManager}, false, Look::plain},
        {"the font manager adding bold", [] { FontManager::shared().setTraitToAdd(Mask::boldFontMask); },
         {.kind = CommandSender::Kind::fontManager}, false, Look::bold},
        {"another sender converts with the panel's face",
         [] { FontManager::shared().setPanelFont(NSFont::traitApply(QFont(QStringLiteral("DejaVu Serif")), NSFont::Trait::bold)); },
         {.kind = CommandSender::Kind::program}, false, Look::bold},
        {"a family alone leaves the runs", [] { FontManager::shared().setPanelFont(QFont(QStringLiteral("DejaVu Serif"))); },
         {.kind = CommandSender::Kind::program}, false, Look::plain},
        {"the Italic menu item", [] {}, {.kind = CommandSender::Kind::menuItem, .tag = 1}, true, Look::italic},
        {"a control sending the trait", [] {}, {.kind = CommandSender::Kind::control, .tag = 2}, true, Look::plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatedBoard board({textNote(0, "words", plainFont())});
        board.coordinator->setDefaultFont(plainFont());
        board.canvas->selection = IndexSet(0);
        // The manager is shared between the cases, so a case that relies on its state sets that
        // state here, before the command is sent.
        c.prepare();
        if (c.isTrait)
            board.coordinator->changeFontTrait(c.sender);
        else
            board.coordinator->changeFont(c.sender);
        // The look covers bold and italic only, so for a change of family it tells that no trait
        // came or went.
        EXPECT_EQ(lookOf(*board.store().noteAt(0)), c.after);
    }
}

// Bold makes the text 8 points wider, and the alignment decides which edge stays put. Left and
// justified keep x at 100, center gives half the growth to each side (100 - 4 = 96), and right
// keeps the right edge (100 - 8 = 92). Natural behaves as left, or as right when the direction is
// right to left.
TEST(TDRCoordinatorFontCommands, AOneLineNoteIsRefittedAroundItsAlignment)
{
    struct Case {
        NSTextAlignment alignment;
        bool rightToLeft;
        double x;
    };
    // "abcdefgh" is 80 points plain and 88 bold; the note stands at x = 100.
    const Case cases[] = {
        {NSTextAlignment::left, false, 100},   {NSTextAlignment::center, false, 96},
        {NSTextAlignment::right, false, 92},   {NSTextAlignment::natural, false, 100},
        {NSTextAlignment::natural, true, 92},  {NSTextAlignment::justified, false, 100},
    };
    for (const Case& c : cases) {
        // Gives each case its own number: center is 2, so it shows as 20, and a last digit of 1
        // marks right to left.
        SCOPED_TRACE(int(c.alignment) * 10 + c.rightToLeft);
        auto note = textNote(0, QStringLiteral("abcdefgh"), plainFont());
        // Eight plain characters at 10 points, so the note starts out exactly as wide as its text.
        note->setWidth(80);
        note->setAlignment(c.alignment);
        FontBoard board({note});
        board.coordinator->setDefaultFont(plainFont());
        board.canvas->setUsesRightToLeftTextDirection(c.rightToLeft);
        if (c.rightToLeft)
            board.coordinator->setUsesRightToLeftTextDirection(true);
        board.canvas->autoSizes = true;
        board.canvas->singleLineFitted.insert(0);
        board.canvas->selection = IndexSet(0);
        // A copy, since the command moves the note; only y is compared with it, as x is expected
        // to change.
        const QPointF before = note->position();

        board.coordinator->changeFontWithAction(Mask::boldFontMask);
        EXPECT_EQ(note->width(), 88);
        EXPECT_EQ(note->position(), QPointF(c.x, before.y()));
    }
}

// Three characters make the growth odd: 30 becomes 33, and half of 3 moves x from 100 to 98.5. An
// even growth would give a whole number and could not show rounding.
TEST(TDRCoordinatorFontCommands, ACentredRefitIsNotRounded)
{
    auto note = textNote(0, QStringLiteral("abc"), plainFont());
    note->setWidth(30);
    note->setAlignment(NSTextAlignment::center);
    FontBoard board({note});
    board.coordinator->setDefaultFont(plainFont());
    board.canvas->autoSizes = true;
    board.canvas->singleLineFitted.insert(0);
    board.canvas->selection = IndexSet(0);
    board.coordinator->changeFontWithAction(Mask::boldFontMask);
    EXPECT_DOUBLE_EQ(note->position().x(), 98.5);
}

TEST(TDRCoordinatorFontCommands, OneUndoRestoresTextsWidthsAndPositionsAndStacksFollowHeights)
{
    // Three fitted centred notes, each with a note stacked 6 points under it.
    DataStore::Notes notes;
    // Ids match the indices: the fitted notes are 0, 2 and 4, the ones below them 1, 3 and 5. A
    // fitted note starts at y = 10 and is 34 high, so it ends at 44, and the 6 point gap puts the
    // lower note at 50.
    for (qint64 i = 0; i < 3; ++i) {
        auto note = textNote(2 * i, QStringLiteral("abcd"), plainFont());
        note->setWidth(40);
        note->setAlignment(NSTextAlignment::center);
        note->setPosition(QPointF(200 * double(i), 10));
        auto below = textNote(2 * i + 1, QStringLiteral("under"), plainFont());
        below->setPosition(QPointF(200 * double(i), 50));
        notes.push_back(note);
        notes.push_back(below);
    }
    FontBoard board(std::move(notes));
    board.coordinator->setDefaultFont(plainFont());
    board.canvas->autoSizes = true;
    board.canvas->singleLineFitted = {0, 2, 4};
    // Only the upper notes are selected, so the lower ones move because of the stacking and not
    // because the command changed them.
    board.canvas->selection = IndexSet{0, 2, 4};

    board.coordinator->changeFontWithAction(Mask::boldFontMask);
    for (qint64 i : {0, 2, 4}) {
        EXPECT_EQ(lookOf(*board.store().noteAt(i)), Look::bold);
        EXPECT_EQ(board.store().noteAt(i)->width(), 44);
        // The integer division turns an index back into its column: 4 gives column 2, at x = 400.
        // The width grew from 40 to 44, so a centred note moves 2 to the left, here to 398.
        EXPECT_EQ(board.store().noteAt(i)->position().x(), 200 * double(i / 2) - 2);
        EXPECT_EQ(board.y(i + 1), 54) << "the stack follows the 4 points the bold note grew";
    }

    // A single undo must bring back text, width and position and also the lower notes' places,
    // with nothing left to undo afterwards.
    board.undo->undo();
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    for (qint64 i : {0, 2, 4}) {
        EXPECT_EQ(lookOf(*board.store().noteAt(i)), Look::plain);
        EXPECT_EQ(board.store().noteAt(i)->width(), 40);
        EXPECT_EQ(board.store().noteAt(i)->position(), QPointF(200 * double(i / 2), 10));
        EXPECT_EQ(board.y(i + 1), 50);
    }
    board.undo->redo();
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Font Attributes"));
    EXPECT_EQ(lookOf(*board.store().noteAt(2)), Look::bold);
}

// A trait is reported only if no selected index speaks against it; otherwise its "un" flag is set,
// so the mask names both traits either way. Bold and plain together lack both and give `neither`.
// This differs from the toggle, which passes over pictures, shapes and missing notes: here they
// count against. An empty text counts as having both traits, and so does an empty selection.
TEST(TDRCoordinatorFontCommands, TheTraitMask)
{
    const unsigned boldItalic = Mask::boldFontMask | Mask::italicFontMask;
    const unsigned neither = Mask::unboldFontMask | Mask::unitalicFontMask;
    struct Case {
        const char* name;
        IndexSet selection;
        unsigned mask;
    };
    // 0 bold italic, 1 bold, 2 plain, 3 empty, 4 picture, 5 shape.
    const Case cases[] = {
        {"bold italic", IndexSet(0), boldItalic},
        {"bold", IndexSet(1), Mask::boldFontMask | Mask::unitalicFontMask},
        {"bold and plain", IndexSet{1, 2}, neither},
        {"an empty text is both", IndexSet{0, 3}, boldItalic},
        {"a picture counts against", IndexSet{0, 4}, neither},
        {"a shape counts against", IndexSet{0, 5}, neither},
        {"an index without a note counts against", IndexSet{0, 40}, neither},
        {"nothing selected", IndexSet(), boldItalic},
    };
    // The order must match the indices in the selections above. Only the selection changes between
    // cases, so one board serves them all.
    CoordinatedBoard board({textNote(0, "a", NSFont::traitApply(boldFont(), NSFont::Trait::italic)),
                            textNote(1, "b", boldFont()), textNote(2, "c", plainFont()),
                            textNote(3, QString(), plainFont()), makeNote(Kind::image, 4), makeNote(Kind::shape, 5)});
    board.coordinator->setDefaultFont(plainFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.canvas->selection = c.selection;
        EXPECT_EQ(board.coordinator->fontTraitMaskForSelectedNotes(), c.mask);
    }
}
