/*
 * Checks how a canvas combines its default note attributes with the answers scripted for single
 * notes into fonts, paragraph styles, alignments and text colours, and how it works out the height
 * of a new note. Most tests build a row of text notes, script answers by note index through the
 * board's source and then query the canvas. Answers, defaults and canvas settings are changed
 * between queries and carry over within a test, so the order of setters and expectations matters.
 * A bare view without data source or delegate covers the fallbacks.
 */
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Extensions/TextMeasurement.h"
#include "Platform/Image.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Answers = ScriptedBoardSource::Answers;

// Note i starts at x = 20 + 250 * i, so the default three lie at 20, 270 and 520 in one row. Tests
// that script index 3 or 4 have to ask for more notes.
BoardCanvas board(int notes = 3)
{
    std::vector<std::pair<QString, QPointF>> texts;
    for (int i = 0; i < notes; ++i)
        texts.push_back({QStringLiteral("Note %1").arg(i), QPointF(20 + 250 * i, 20)});
    return BoardCanvas(storeWithTexts(texts));
}

// The tile is solid black on purpose: the colour test expects black text on it, an answer that
// measuring the tile's brightness would not give.
Color pattern()
{
    QImage bitmap(2, 2, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::black);
    return Color::pattern(std::make_shared<const Image>(bitmap));
}

} // namespace

TEST(ThoughtGroupViewNoteAttributes, KindsAskTheShapeQuestionFirst)
{
    BoardCanvas b = board(4);
    // Only note 0 can reveal the order of the questions, because notes 1 and 2 say yes to just one
    // of them. Note 3 has no entry and falls through to text.
    b.source->answers[0] = Answers{.isShape = true, .isImage = true};
    b.source->answers[1] = Answers{.isImage = true};
    b.source->answers[2] = Answers{.isShape = true};
    EXPECT_EQ(b.canvas.noteType(0), View::NoteType::backgroundShape) << "a record that claims both is a shape";
    EXPECT_EQ(b.canvas.noteType(1), View::NoteType::image);
    EXPECT_EQ(b.canvas.noteType(2), View::NoteType::backgroundShape);
    EXPECT_EQ(b.canvas.noteType(3), View::NoteType::text);
    View alone;
    EXPECT_EQ(alone.noteType(0), View::NoteType::text) << "no data source";
}

TEST(ThoughtGroupViewNoteAttributes, FontsTakeTheNotesSize)
{
    // Bold, so that the font resized to 18 can be checked for keeping its trait and family as well
    // as for its size.
    const QFont bold = NSFont::traitApply(pinnedFont(12), NSFont::Trait::bold);
    {
        View alone;
        alone.setDefaultNoteAttributes(TextAttributes{.font = bold});
        EXPECT_EQ(alone.attributesForNote(0).font, bold) << "no data source: the default font at its own size";
    }
    BoardCanvas b = board();
    b.canvas.setDefaultNoteAttributes(TextAttributes{.font = bold});
    b.source->answers[0] = Answers{.fontSize = 0};
    b.source->answers[1] = Answers{.fontSize = 18};
    EXPECT_EQ(b.canvas.attributesForNote(0).font, bold) << "size 0 leaves the font as it is";
    const QFont eighteen = *b.canvas.attributesForNote(1).font;
    EXPECT_EQ(fontSize(eighteen), 18.0);
    EXPECT_TRUE(NSFont::traitCheck(eighteen, NSFont::Trait::bold));
    EXPECT_EQ(eighteen.family(), bold.family());

    // Note 0 still answers size 0 from above, so once the default font is gone nothing supplies
    // one and its entry stays empty.
    b.canvas.setDefaultNoteAttributes(TextAttributes{});
    b.source->answers[2] = Answers{.fontSize = 14};
    EXPECT_EQ(b.canvas.attributesForNote(2).font, NSFont::defaultFont(14)) << "no default font: the user's font";
    EXPECT_FALSE(b.canvas.attributesForNote(0).font) << "size 0 and no default font: no font entry";
}

TEST(ThoughtGroupViewNoteAttributes, IndentsAboveMinusOneReplaceBoth)
{
    BoardCanvas b = board(5);
    // The two default indents differ, so a note that keeps them shows 5 and 7, while one that
    // replaces them shows a single number twice.
    b.canvas.setDefaultNoteAttributes(TextAttributes{
        .font = pinnedFont(12), .paragraphStyle = ParagraphStyle{.firstLineHeadIndent = 5, .headIndent = 7}});
    // The boundary belongs to the keeping side: -1.0 and -3.5 leave 5 and 7 alone, while -0.5,
    // though negative, is written into both fields.
    const struct {
        double indent;
        double first;
        double head;
    } cases[] = {{-1.0, 5, 7}, {-3.5, 5, 7}, {-0.5, -0.5, -0.5}, {0.0, 0, 0}, {36.0, 36, 36}};
    for (qint64 i = 0; i < 5; ++i)
        b.source->answers[i] = Answers{.indent = cases[i].indent};
    for (qint64 i = 0; i < 5; ++i) {
        const ParagraphStyle style = *b.canvas.attributesForNote(i).paragraphStyle;
        EXPECT_EQ(style.firstLineHeadIndent, cases[i].first) << cases[i].indent;
        EXPECT_EQ(style.headIndent, cases[i].head) << cases[i].indent;
    }
    // A new style starts without indents.
    b.canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
    // Note 0 still answers -1 and adds nothing to the fresh style; note 4 answers 36, which fills
    // both fields.
    EXPECT_EQ(b.canvas.attributesForNote(0).paragraphStyle, ParagraphStyle());
    EXPECT_EQ(b.canvas.attributesForNote(4).paragraphStyle, (ParagraphStyle{.firstLineHeadIndent = 36, .headIndent = 36}));
}

TEST(ThoughtGroupViewNoteAttributes, AlignmentsAsGivenAndResolved)
{
    BoardCanvas b = board();
    b.source->answers[0] = Answers{.alignment = NSTextAlignment::natural};
    b.source->answers[1] = Answers{.alignment = NSTextAlignment::center};
    b.source->answers[2] = Answers{.alignment = NSTextAlignment::justified};
    // The attributes carry natural just as it was given. Only textAlignment resolves it to a side,
    // left here and right once the direction is switched below; centre stays centre in both
    // directions.
    EXPECT_EQ(b.canvas.attributesForNote(0).paragraphStyle->alignment, NSTextAlignment::natural);
    EXPECT_EQ(b.canvas.textAlignment(0), NSTextAlignment::left);
    EXPECT_EQ(b.canvas.attributesForNote(1).paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(b.canvas.textAlignment(1), NSTextAlignment::center);
    EXPECT_EQ(b.canvas.textAlignment(2), NSTextAlignment::justified);
    b.canvas.setUsesRightToLeftTextDirection(true);
    EXPECT_EQ(b.canvas.textAlignment(0), NSTextAlignment::right);
    EXPECT_EQ(b.canvas.textAlignment(1), NSTextAlignment::center);

    View alone;
    alone.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
    EXPECT_EQ(alone.attributesForNote(0).paragraphStyle, ParagraphStyle()) << "no delegate: natural, no indents";
    EXPECT_EQ(alone.textAlignment(0), NSTextAlignment::left);
}

TEST(ThoughtGroupViewNoteAttributes, TextColoursComeFromTheDelegate)
{
    BoardCanvas b = board();
    const Color red = Color::deviceRGB(1, 0, 0);
    const Color grey = Color::gray(0.3);
    b.canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12), .foregroundColor = grey});
    b.source->answers[0] = Answers{.textColor = red};
    // An answer of no colour must leave the grey default standing, not clear it.
    b.source->answers[1] = Answers{.textColor = std::optional<Color>()};
    EXPECT_EQ(b.canvas.attributesForNote(0).foregroundColor, red);
    EXPECT_EQ(b.canvas.attributesForNote(1).foregroundColor, grey) << "no colour: the default one stays";
}

TEST(ThoughtGroupViewNoteAttributes, NotesNeverChangeTheDefaultAttributes)
{
    BoardCanvas b = board();
    // The scripted answers differ from these values (size 30 against 12, indent 20 against a head
    // indent of 3, right against left), so a query that wrote into the stored attributes instead
    // of a copy would show in the final comparison.
    const TextAttributes defaults{.font = pinnedFont(12),
                                  .paragraphStyle = ParagraphStyle{.alignment = NSTextAlignment::left, .headIndent = 3}};
    b.canvas.setDefaultNoteAttributes(defaults);
    b.source->answers[0] = Answers{.fontSize = 30, .indent = 20, .alignment = NSTextAlignment::right};
    b.source->answers[1] = Answers{.alignment = NSTextAlignment::center, .textColor = Color::whiteColor()};
    for (qint64 i = 0; i < 3; ++i)
        b.canvas.attributesForNote(i);
    // The height queries also work from the default font, once at another size, so they are held
    // to the same rule; their results do not matter here.
    b.canvas.defaultNewNoteHeight(40);
    b.canvas.defaultNewNoteHeight();
    EXPECT_EQ(b.canvas.defaultNoteAttributes(), defaults);
}

TEST(ThoughtGroupViewNoteAttributes, DefaultTextColoursContrastWithWhatIsBehind)
{
    BoardCanvas b = board(5);
    b.source->answers[0] = Answers{.fillColor = Color::gray(0.2)};
    b.source->answers[1] = Answers{.fillColor = Color::gray(0.9)};
    b.source->answers[2] = Answers{.fillColor = Color::deviceRGB(0.5, 0.5, 0.5)};
    // Without a fill the contrast is taken against the canvas background, so this is the note
    // whose answer changes with the two backgrounds set below.
    b.source->answers[3] = Answers{.fillColor = std::optional<Color>()};
    EXPECT_EQ(b.canvas.defaultTextColorForNote(0), Color::whiteColor()) << "dark fill";
    EXPECT_EQ(b.canvas.defaultTextColorForNote(1), Color::blackColor()) << "light fill";
    EXPECT_EQ(b.canvas.defaultTextColorForNote(2), Color::blackColor()) << "exactly half";

    b.canvas.setBackgroundColor(Color::deviceRGB(0.1, 0.1, 0.3));
    EXPECT_EQ(b.canvas.defaultTextColorForNote(3), Color::whiteColor()) << "no fill: the dark canvas";
    b.canvas.setBackgroundColor(pattern());
    EXPECT_EQ(b.canvas.defaultTextColorForNote(3), Color::blackColor()) << "no fill: black on a pattern";

    const Color chosen = Color::deviceRGB(0.2, 0.6, 0.2);
    b.canvas.setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12), .foregroundColor = chosen});
    // These notes have a dark, a light, a middle and no fill, the last over a pattern, so the
    // chosen colour is tried against each case above.
    for (qint64 i = 0; i < 4; ++i)
        EXPECT_EQ(b.canvas.defaultTextColorForNote(i), chosen) << "the document's colour wins " << i;
}

TEST(ThoughtGroupViewNoteAttributes, NewNoteHeightIsOneLinePlusThePadding)
{
    BoardCanvas b = board();
    // The measuring width of 184 is 192 less a padding of 4 on each side, and the 8 added to the
    // line is the same padding above and below.
    const double line = heightForDrawing(QStringLiteral("H"), 184, false, false, TextAttributes{.font = pinnedFont(12)});
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(12), line + 8);
    // Zero, a negative size and no argument at all give the height for 12, the size of the board's
    // default font.
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(0), b.canvas.defaultNewNoteHeight(12));
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(-4), b.canvas.defaultNewNoteHeight(12));
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(), line + 8);
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(30),
              heightForDrawing(QStringLiteral("H"), 184, false, false, TextAttributes{.font = pinnedFont(30)}) + 8);

    // The compatibility setting rounds the line up before the padding is added: a line of 14.3
    // would give 15 + 6 + 6 = 27.
    b.canvas.setTextNotePadding(QSizeF(4, 6));
    b.canvas.setUses10_2CompatibilityTypesetterBehavior(true);
    EXPECT_EQ(b.canvas.defaultNewNoteHeight(), std::ceil(line) + 12) << "192 wide, whole-point lines, 6 above and below";

    View alone;
    alone.setDefaultNoteAttributes(TextAttributes{});
    EXPECT_EQ(alone.defaultNewNoteHeight(16),
              heightForDrawing(QStringLiteral("H"), 184, false, false, TextAttributes{.font = NSFont::defaultFont(16)}) + 8)
        << "no default font: the user's font at the size";
}
