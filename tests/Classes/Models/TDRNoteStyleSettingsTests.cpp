// Note styles and notes: fit, apply, restyle the text, derive, copy appearance, compare.
#include "Classes/Models/TDRNote.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using Fits = TDRNote::NoteStyleThatFits;
using Included = NoteStyle::IncludedAttributes;
using Values = NoteStyle::Attributes;
using Style = TDRNote::Style;
using AttributeRun = TDRNote::AttributeRun;
using Runs = std::vector<TDRNote::AttributeRun>;

namespace {

// These four parts are on by default, so they have to be switched off by name. Size, faded and
// magnetic are off by default and need no mention.
constexpr Included nothingIncluded{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false};

// Replaces both halves of a new style. Values left out of `values` stay unset, which is different
// from false or 0: applying a part whose value is unset gives the default of that setting, except
// for the size, which is then left alone.
NoteStyle styleWith(Included parts, Values values = {})
{
    NoteStyle style;
    style.setIncludedAttributes(parts);
    style.setAttributes(values);
    return style;
}

Image picture()
{
    QImage bitmap(4, 4, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    return Image(bitmap);
}

std::shared_ptr<TDRNote> textNote(const QString& text = QStringLiteral("Note"))
{
    return std::make_shared<TDRNote>(std::optional<QString>(text));
}

// The note gets no item type here; setting an image is enough for styles to treat it as an image
// note.
std::shared_ptr<TDRNote> imageNote()
{
    auto note = std::make_shared<TDRNote>();
    note->setImage(picture());
    return note;
}

std::shared_ptr<TDRNote> shapeNote()
{
    auto note = std::make_shared<TDRNote>();
    note->setItemType(TDRNote::NoteType::shape);
    return note;
}

// Every setting a style can reach, set away from its default.
void dressUp(TDRNote& note)
{
    note.setFontSize(20);
    note.setAlignment(NSTextAlignment::center);
    note.setIndentLevel(2);
    note.setTextColor(Color::rgb(1, 0, 0));
    note.setBorderThickness(3);
    note.setBorderType(NoteBorderStyle::cloud);
    note.setBorderColor(Color::rgb(0, 1, 0));
    note.setFillColor(Color::rgb(0, 0, 1));
    note.setHasShadow(true);
    note.setIsFaded(true);
    // Set on every kind of note, although a style changes it on shapes alone. A before-and-after
    // comparison can then notice a style that wrongly resets it elsewhere.
    note.setIsStickyShape(true);
    // A new note is 200 by 150, so 250 and 120 both differ from the defaults.
    note.setWidth(250);
    note.setShapeHeight(120);
}

// What a style can change on a note, for before-and-after comparisons.
struct Settings {
    double fontSize;
    NSTextAlignment alignment;
    qint64 indentLevel;
    std::optional<Color> textColor;
    qint64 borderThickness;
    NoteBorderStyle borderType;
    std::optional<Color> borderColor;
    std::optional<Color> fillColor;
    bool hasShadow;
    bool isFaded;
    bool isStickyShape;
    double width;
    double shapeHeight;
    // The text and its runs are part of the snapshot so that an unwanted restyling of the text
    // shows up as well as a changed setting.
    std::optional<QString> string;
    std::optional<Runs> runs;

    // Copies the values out of the note, so the snapshot stays as it was when the note is changed
    // afterwards.
    explicit Settings(const TDRNote& note)
        : fontSize(note.fontSize()), alignment(note.alignment()), indentLevel(note.indentLevel()),
          textColor(note.textColor()), borderThickness(note.borderThickness()), borderType(note.borderType()),
          borderColor(note.borderColor()), fillColor(note.fillColor()), hasShadow(note.hasShadow()),
          isFaded(note.isFaded()), isStickyShape(note.isStickyShape()), width(note.width()),
          shapeHeight(note.shapeHeight()), string(note.string()), runs(note.attributesInfo())
    {
    }
    // The defaulted comparison covers every member, so a new field joins it without more work. It
    // must also be added to the constructor's list, since a plain number left out there would hold
    // an indeterminate value.
    friend bool operator==(const Settings&, const Settings&) = default;
};

QFont pinnedFont(double size = 12)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

// A text note whose runs come from `text`.
std::shared_ptr<TDRNote> noteWithText(const AttributedString& text)
{
    // The placeholder text of textNote() is replaced along with its runs. Tests use this route
    // because runs come from an attributed string, not from the plain constructor text.
    auto note = textNote();
    note->setStringAndAttributesInfo(text);
    return note;
}

QFont bold() { return NSFont::traitApply(pinnedFont(), NSFont::Trait::bold); }
// Adds italic on top of bold(), so both traits are present. Rows that need italic alone apply that
// trait to pinnedFont() instead.
QFont boldItalic() { return NSFont::traitApply(bold(), NSFont::Trait::italic); }

// "ab" in `font` (the pinned one by default) with `attributes` added over `range`.
AttributedString ab(const TextAttributes& attributes, NSRange range, const QFont& font = pinnedFont())
{
    // The range is location and length: {0, 1} is "a", {1, 1} is "b", {0, 2} is both, and {0, 0}
    // adds nothing, which rows use for plain text. A font in `attributes` replaces the base font
    // in that range, so traits of the base are not kept unless the new font has them.
    AttributedString text(QStringLiteral("ab"), TextAttributes{.font = font});
    text.addAttributes(attributes, range);
    return text;
}

// The font part is on by default, so switching off the three other default parts leaves it as the
// only one.
NoteStyle fontStyle(Values values) { return styleWith({.textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false}, values); }

// Per character of the note's display string: which of bold, italic, underline, strikethrough it shows.
QStringList shownStyles(TDRNote& note)
{
    // The letters are appended in the fixed order B, I, U, S, so expected strings must use it too:
    // a bold, underlined character is "BU", a plain one is the empty string.
    QStringList result;
    // Reads the display string, not the stored runs, so the result also depends on the user font.
    // Tests using this helper run in the fixture below, which pins that font.
    const AttributedString text = note.currentAttributedString();
    for (qsizetype i = 0; i < text.length(); ++i) {
        const TextAttributes at = text.attributes(i);
        QString styles;
        if (at.font && at.font->bold())
            styles += QLatin1Char('B');
        if (at.font && at.font->italic())
            styles += QLatin1Char('I');
        // An unset line style and an explicit 0 both mean no line.
        if (at.underlineStyle.value_or(0))
            styles += QLatin1Char('U');
        if (at.strikethroughStyle.value_or(0))
            styles += QLatin1Char('S');
        result << styles;
    }
    return result;
}

// For tests whose result depends on font traits. The user font is process-wide, and TearDown
// restores it even when an assertion ends a test early, so the pinned font does not leak into
// later tests.
class TDRNoteStyleText : public ::testing::Test {
protected:
    void SetUp() override { NSFont::setUserFont(pinnedFont()); }
    void TearDown() override { NSFont::setUserFont(std::nullopt); }
};

} // namespace

// ---- Fit ---------------------------------------------------------------------------------------

TEST(TDRNoteStyleFit, RawValues)
{
    // The numbers are pinned because the flat dictionary test returns and compares them as plain
    // integers, through the constants checked further down.
    EXPECT_EQ(rawValue(Fits::all), 0);
    EXPECT_EQ(rawValue(Fits::textAndBackgroundShape), 1);
    EXPECT_EQ(rawValue(Fits::text), 2);
    EXPECT_EQ(rawValue(Fits::image), 3);
    EXPECT_EQ(rawValue(Fits::backgroundShape), 4);
    for (qint64 raw = 0; raw <= 4; ++raw)
        EXPECT_EQ(TDRNote::noteStyleThatFitsFromRawValue(raw), Fits(raw));
    // One step outside either end of 0 to 4 gives no value, not the nearest case.
    EXPECT_FALSE(TDRNote::noteStyleThatFitsFromRawValue(-1));
    EXPECT_FALSE(TDRNote::noteStyleThatFitsFromRawValue(5));
    EXPECT_EQ(TDRNote::noteStyleAll, 0);
    EXPECT_EQ(TDRNote::noteStyleTextAndBackgroundShape, 1);
    EXPECT_EQ(TDRNote::noteStyleText, 2);
    EXPECT_EQ(TDRNote::noteStyleImage, 3);
    EXPECT_EQ(TDRNote::noteStyleBackgroundShape, 4);
}

TEST(TDRNoteStyleFit, ByIncludedPartsAndBorder)
{
    struct Case {
        const char* name;
        Included parts;
        // Optional because an unset border is a case of its own; it is judged like a rounded one.
        std::optional<NoteBorderStyle> border;
        Fits fits;
    };
    // The body part is judged first. With it on, unset, rounded and square borders fit all, and
    // the other borders here fit text and background shapes, even if text parts are included. With
    // it off, the border no longer matters: a text part gives text, also next to magnetic;
    // magnetic alone gives a background shape; anything else fits all. So "only font" with a cloud
    // border is text, while "default parts" with a cloud border is not.
    const Case cases[] = {
        {"nothing", nothingIncluded, std::nullopt, Fits::all},
        {"only faded", {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false, .fadedSetting = true}, std::nullopt, Fits::all},
        {"only size", {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false, .sizeSetting = true}, NoteBorderStyle::cloud, Fits::all},
        {"body, border unset", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, std::nullopt, Fits::all},
        {"body, rounded", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, NoteBorderStyle::rounded, Fits::all},
        {"body, square", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, NoteBorderStyle::square, Fits::all},
        {"body, jagged", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, NoteBorderStyle::jagged, Fits::textAndBackgroundShape},
        {"body, cloud", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, NoteBorderStyle::cloud, Fits::textAndBackgroundShape},
        {"body, unnamed 4", {.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false}, NoteBorderStyle::unnamedRounded, Fits::textAndBackgroundShape},
        {"default parts, cloud", {}, NoteBorderStyle::cloud, Fits::textAndBackgroundShape},
        {"default parts", {}, std::nullopt, Fits::all},
        {"only text colour", {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false}, std::nullopt, Fits::text},
        {"only font", {.textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false}, NoteBorderStyle::cloud, Fits::text},
        {"only alignment", {.fontStyle = false, .bodyStyle = false, .textColor = false}, std::nullopt, Fits::text},
        {"text parts and magnetic", {.bodyStyle = false, .magneticSetting = true}, std::nullopt, Fits::text},
        {"only magnetic", {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false, .magneticSetting = true}, std::nullopt, Fits::backgroundShape},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDRNote::noteStyleType(styleWith(c.parts, {.borderType = c.border})), c.fits) << c.name;
}

// ---- Applying ------------------------------------------------------------------------------------

TEST(TDRNoteStyleApply, FontPartOnlyReachesTextNotes)
{
    const NoteStyle style = fontStyle({});
    for (auto note : {imageNote(), shapeNote()}) {
        dressUp(*note);
        // Taken after dressing up, so the comparison is against values that differ from the
        // defaults. A style that reset the font size to 12 would be noticed.
        const Settings before(*note);
        // Restyling the text is asked for as well, so this covers both effects of the font part on
        // notes that are not text notes.
        note->setStyle(style, true);
        EXPECT_EQ(Settings(*note), before);
    }
    auto note = textNote();
    dressUp(*note);
    note->setStyle(style, false);
    // The part is included but has no size, so the default of 12 replaces the 20 from dressUp().
    // An included part resets what it does not specify.
    EXPECT_EQ(note->fontSize(), 12.0);
    EXPECT_EQ(note->alignment(), NSTextAlignment::center); // other parts untouched
    note->setStyle(fontStyle({.fontSize = 28}), false);
    EXPECT_EQ(note->fontSize(), 28.0);
}

TEST(TDRNoteStyleApply, TextPartsSetValuesOrDefaultsOnTextNotesOnly)
{
    // Leaves the alignment-and-indent part and the text-colour part on, which are the two parts
    // besides the font that act on text notes.
    const Included textParts{.fontStyle = false, .bodyStyle = false};
    auto note = textNote();
    dressUp(*note);
    // Both parts carry values different from those of dressUp(), so each check below proves an
    // assignment and not a leftover.
    note->setStyle(styleWith(textParts, {.textColor = Color::gray(0.5), .alignment = NSTextAlignment::right, .indentLevel = 3}), false);
    EXPECT_EQ(note->alignment(), NSTextAlignment::right);
    EXPECT_EQ(note->indentLevel(), 3);
    EXPECT_EQ(note->textColor(), Color::gray(0.5));

    // Unset values apply their defaults: natural, no indent, no colour.
    note->setStyle(styleWith(textParts), false);
    EXPECT_EQ(note->alignment(), NSTextAlignment::natural);
    EXPECT_EQ(note->indentLevel(), 0);
    EXPECT_FALSE(note->textColor());

    auto shape = shapeNote();
    dressUp(*shape);
    const Settings before(*shape);
    shape->setStyle(styleWith(textParts), false);
    // Whole-snapshot comparison: a shape must not take the alignment, indent or colour, even
    // though dressUp() stored such values on it.
    EXPECT_EQ(Settings(*shape), before);
}

TEST(TDRNoteStyleApply, BodyWithoutValuesClearsBorderAndFillButNotAnImageNotesFill)
{
    // Body part alone and without values, so applying it resets what the part covers.
    const NoteStyle body = styleWith({.fontStyle = false, .textAlignmentAndIndent = false, .textColor = false});
    auto text = textNote();
    dressUp(*text);
    text->setStyle(body, false);
    EXPECT_EQ(text->borderThickness(), 0);
    EXPECT_EQ(text->borderType(), NoteBorderStyle::rounded);
    EXPECT_FALSE(text->borderColor());
    EXPECT_FALSE(text->fillColor());
    EXPECT_FALSE(text->hasShadow());
    // The text colour has its own part, which is off here, so the red from dressUp() stays
    // although the other colours are cleared.
    EXPECT_EQ(text->textColor(), Color::rgb(1, 0, 0));

    auto image = imageNote();
    dressUp(*image);
    image->setStyle(body, false);
    EXPECT_FALSE(image->borderColor());
    // The body part resets an image note's border but leaves its fill alone: the blue from
    // dressUp() remains. The fill is thus skipped by kind of note, not by whether the style has a
    // value.
    EXPECT_EQ(image->fillColor(), Color::rgb(0, 0, 1));

    auto shape = shapeNote();
    // Same parts as above but with each body value set, on a shape. The values arrive unchanged,
    // which shows that the resets before came from unset values.
    shape->setStyle(styleWith(body.includedAttributes(), {.borderThickness = 4, .borderType = NoteBorderStyle::jagged,
                                                          .borderColor = Color::gray(0.1), .fillColor = Color::gray(0.9),
                                                          .shadow = true}),
                    false);
    EXPECT_EQ(shape->borderThickness(), 4);
    EXPECT_EQ(shape->borderType(), NoteBorderStyle::jagged);
    EXPECT_EQ(shape->borderColor(), Color::gray(0.1));
    EXPECT_EQ(shape->fillColor(), Color::gray(0.9));
    EXPECT_TRUE(shape->hasShadow());
}

TEST(TDRNoteStyleApply, SizeFadedAndMagneticParts)
{
    const Included sizePart{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false, .sizeSetting = true};
    auto text = textNote();
    auto shape = shapeNote();
    // The same style goes to both kinds, so the checks below show where they part: both take the
    // width of 300, but the height of 80 reaches the shape alone.
    for (auto note : {text, shape})
        note->setStyle(styleWith(sizePart, {.size = QSizeF(300, 80)}), false);
    EXPECT_EQ(text->width(), 300);
    // Still the height of a new note. A text note takes no height from a style.
    EXPECT_EQ(text->shapeHeight(), 150);
    EXPECT_EQ(shape->width(), 300);
    EXPECT_EQ(shape->shapeHeight(), 80);

    // No size: nothing changes.
    shape->setStyle(styleWith(sizePart), false);
    // The size is the exception to the reset rule: an included size part without a value leaves
    // the note's size, where other parts would apply a default.
    EXPECT_EQ(shape->width(), 300);
    EXPECT_EQ(shape->shapeHeight(), 80);

    const Included fadedAndMagnetic{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false,
                                    .fadedSetting = true, .magneticSetting = true};
    auto image = imageNote();
    for (auto note : {text, shape, image})
        note->setStyle(styleWith(fadedAndMagnetic, {.faded = true, .magnetic = true}), false);
    // Faded reaches the three kinds of note.
    EXPECT_TRUE(text->isFaded() && shape->isFaded() && image->isFaded());
    EXPECT_TRUE(shape->isStickyShape());
    // Magnetic maps to the sticky flag of a shape; on text and image notes it is ignored even when
    // the style says true.
    EXPECT_FALSE(text->isStickyShape());
    EXPECT_FALSE(image->isStickyShape());

    // Unset: not faded, not sticky.
    shape->setStyle(styleWith(fadedAndMagnetic), false);
    // Faded and magnetic do follow the reset rule: included but unset, they turn the flags off
    // again after the earlier style had set them.
    EXPECT_FALSE(shape->isFaded());
    EXPECT_FALSE(shape->isStickyShape());
}

TEST(TDRNoteStyleApply, SizeFromAStyleStaysOnTheBoard)
{
    const Included sizePart{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false, .sizeSetting = true};
    auto shape = shapeNote();
    // Width and height are judged one by one. 1e300 is cut to the largest board coordinate, while
    // the height that is not a number leaves the existing 150 in place, so one bad component does
    // not discard the other.
    shape->setStyle(styleWith(sizePart, {.size = QSizeF(1e300, std::numeric_limits<double>::quiet_NaN())}), false);
    EXPECT_EQ(shape->width(), maximumBoardCoordinate);
    EXPECT_EQ(shape->shapeHeight(), 150); // not a number: kept
    // The lower limit is 0, so -5 becomes 0. Infinity is not treated like NaN: it is limited to
    // the largest coordinate.
    shape->setStyle(styleWith(sizePart, {.size = QSizeF(-5, std::numeric_limits<double>::infinity())}), false);
    EXPECT_EQ(shape->width(), 0);
    EXPECT_EQ(shape->shapeHeight(), maximumBoardCoordinate);
}

// A style read from a document or dropped from another window carries outside numbers: they reach
// the note within the same limits the note's own readers keep.
TEST(TDRNoteStyleApply, NumbersFromAStyleStayOnTheBoardAsANotesOwnDo)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // With the text colour off, the parts for font, alignment and indent, and body remain, which
    // carry the three numbers under test.
    const Included textAndBody{.textColor = false};
    struct Case {
        const char* name;
        Values values;
        double fontSize;
        qint64 indentLevel;
        qint64 borderThickness;
    };
    // Too large a number is cut to its limit, and the indent has one of its own. Below zero the
    // fields differ: thickness -3 and indent -2 become 0, but font size -4 ends up as 12, the
    // default, not 0. NaN gives 12 too, while the valid 2 and 1 beside it are still applied.
    const Case cases[] = {
        {"huge", {.fontSize = 1e300, .borderThickness = largest, .indentLevel = largest}, maximumBoardCoordinate,
         TDRNote::maximumIndentLevel, qint64(maximumBoardCoordinate)},
        {"negative", {.fontSize = -4, .borderThickness = -3, .indentLevel = -2}, 12, 0, 0},
        {"not a number", {.fontSize = std::numeric_limits<double>::quiet_NaN(), .borderThickness = 2, .indentLevel = 1}, 12, 1, 2},
    };
    for (const Case& c : cases) {
        // A fresh note per row, so values from the row before cannot stand in for an assignment
        // that did not happen.
        auto note = textNote();
        note->setStyle(styleWith(textAndBody, c.values), false);
        EXPECT_EQ(note->fontSize(), c.fontSize) << c.name;
        EXPECT_EQ(note->indentLevel(), c.indentLevel) << c.name;
        EXPECT_EQ(note->borderThickness(), c.borderThickness) << c.name;
    }
}

TEST(TDRNoteStyleApply, NothingElseOfTheNoteIsTouched)
{
    auto note = textNote(QStringLiteral("keep me"));
    note->setUniqueID(9);
    note->setPosition({5, 6});
    note->setConnectedNoteIDs(IndexSet(3));
    // The four default parts stay on and the three others are added, so every part is included and
    // the checks below hold for the widest possible style.
    NoteStyle everything = styleWith({.fadedSetting = true, .sizeSetting = true, .magneticSetting = true},
                                     {.size = QSizeF(10, 10)});
    note->setStyle(everything, false);
    EXPECT_EQ(note->uniqueID(), 9);
    EXPECT_EQ(note->position(), QPointF(5, 6));
    EXPECT_EQ(note->connectedNoteIDs(), IndexSet(3));
    EXPECT_EQ(note->string(), QStringLiteral("keep me"));
    // The magnetic part was included, yet it does not turn the text note into a shape.
    EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
}

// The published fields a style assigns on `note`, in the order they were announced.
QStringList assignedFields(TDRNote& note, const NoteStyle& style)
{
    // Declared before the subscriptions, and therefore destroyed after them, because the callbacks
    // write to it by reference.
    QStringList assigned;
    std::vector<Subscription> subscriptions;
    // Generic because the publishers carry different value types; the callback ignores the value
    // and notes the name alone. The subscriptions are kept in the vector until the function
    // returns, so they are in place while the style is applied. The expected lists also need
    // subscribing to report nothing by itself, or names would appear before setStyle() runs.
    auto record = [&](auto publisher, const char* name) {
        subscriptions.push_back(publisher.subscribe([&assigned, name](const auto&) { assigned << QLatin1String(name); }));
    };
    record(note.fontSizePublisher(), "fontSize");
    record(note.alignmentPublisher(), "alignment");
    record(note.indentLevelPublisher(), "indentLevel");
    record(note.textColorPublisher(), "textColor");
    record(note.borderThicknessPublisher(), "borderThickness");
    record(note.borderTypePublisher(), "borderType");
    record(note.borderColorPublisher(), "borderColor");
    record(note.fillColorPublisher(), "fillColor");
    record(note.hasShadowPublisher(), "hasShadow");
    record(note.widthPublisher(), "width");
    record(note.shapeHeightPublisher(), "shapeHeight");
    record(note.isFadedPublisher(), "isFaded");
    record(note.isStickyShapePublisher(), "isStickyShape");
    // Text and image are watched although a style applied without restyling should assign neither.
    // An unexpected assignment would then appear in the list.
    record(note.stringPublisher(), "string");
    record(note.imagePublisher(), "image");
    // Passes false, so the text is not restyled and the list shows the settings alone.
    note.setStyle(style, false);
    return assigned;
}

TEST(TDRNoteStyleApply, EachFieldIsAssignedOnceInOrder)
{
    // Only the size has a value, since the size part does nothing without one. The other parts are
    // included with unset values and must still assign their defaults.
    const NoteStyle everything = styleWith({.fadedSetting = true, .sizeSetting = true, .magneticSetting = true}, {.size = QSizeF(1, 2)});
    // The lists fix which fields are assigned, how often and in what order. Changing the order of
    // the steps in setStyle(), or assigning a field twice, breaks this test even if the final
    // settings are the same.
    EXPECT_EQ(assignedFields(*textNote(), everything),
              (QStringList{"fontSize", "alignment", "indentLevel", "textColor", "borderThickness", "borderType", "borderColor",
                           "fillColor", "hasShadow", "width", "isFaded"}));
    // A shape skips the four text fields at the front and gains two that a text note does not get:
    // shapeHeight after width, and isStickyShape at the end.
    EXPECT_EQ(assignedFields(*shapeNote(), everything),
              (QStringList{"borderThickness", "borderType", "borderColor", "fillColor", "hasShadow", "width", "shapeHeight",
                           "isFaded", "isStickyShape"}));
    // An image note skips the text fields as well, and also the fill, so borderColor is followed
    // directly by hasShadow.
    EXPECT_EQ(assignedFields(*imageNote(), everything),
              (QStringList{"borderThickness", "borderType", "borderColor", "hasShadow", "width", "isFaded"}));
}

// ---- Restyling the text ----------------------------------------------------------------------------

TEST_F(TDRNoteStyleText, BoldAndItalicAreAllOrNothingSwitches)
{
    struct Case {
        const char* name;
        AttributedString text;
        Values values;
        QStringList shown;
    };
    // Bold and italic are decided separately. Set to true, a trait goes on everywhere. Otherwise
    // it is removed if the whole text has it and kept as it is if part of the text has it; false
    // acts here like unset. Take the row with bold text whose first character is also italic, and
    // no values: bold covers both characters and goes, italic covers one and stays, which leaves
    // "I" and "".
    const Case cases[] = {
        {"partly bold, bold unset: kept", ab({.font = bold()}, {0, 1}), {}, {"B", ""}},
        {"wholly bold, bold unset: removed", ab({.font = bold()}, {0, 2}), {}, {"", ""}},
        {"partly bold, bold set: everywhere", ab({.font = bold()}, {1, 1}), {.isBold = true}, {"B", "B"}},
        {"plain, italic set", ab({}, {0, 0}), {.isItalic = true}, {"I", "I"}},
        {"wholly bold italic, only italic set: bold removed", ab({.font = boldItalic()}, {0, 2}), {.isItalic = true}, {"I", "I"}},
        {"wholly bold, partly italic, nothing set: bold removed, italic kept", ab({.font = boldItalic()}, {0, 1}, bold()), {}, {"I", ""}},
        {"wholly bold, bold false: removed", ab({.font = bold()}, {0, 2}), {.isBold = false}, {"", ""}},
    };
    for (const Case& c : cases) {
        auto note = noteWithText(c.text);
        // The second argument asks for the text to be restyled; without it the style would change
        // the font size but leave the runs alone.
        note->setStyle(fontStyle(c.values), true);
        EXPECT_EQ(shownStyles(*note), c.shown) << c.name;
    }
}

TEST_F(TDRNoteStyleText, UnderlineAndStrikethroughAreAllOrNothingSwitches)
{
    struct Case {
        const char* name;
        TextAttributes line;
        NSRange range;
        Values values;
        QStringList shown;
    };
    // Same rule as for the font traits, with line styles. Covering either half is a partial hit
    // and is kept, so the check has to look at the whole length and not just at the first or last
    // character.
    const Case cases[] = {
        {"first half underlined, unset: kept", {.underlineStyle = 1}, {0, 1}, {}, {"U", ""}},
        {"second half underlined, unset: kept", {.underlineStyle = 1}, {1, 1}, {}, {"", "U"}},
        {"wholly underlined, unset: removed", {.underlineStyle = 1}, {0, 2}, {}, {"", ""}},
        {"half underlined, set: everywhere", {.underlineStyle = 1}, {0, 1}, {.isUnderlined = true}, {"U", "U"}},
        {"first half struck, unset: kept", {.strikethroughStyle = 1}, {0, 1}, {}, {"S", ""}},
        {"wholly struck, unset: removed", {.strikethroughStyle = 1}, {0, 2}, {}, {"", ""}},
        {"plain, struck set", {}, {0, 0}, {.isStruckthrough = true}, {"S", "S"}},
    };
    for (const Case& c : cases) {
        // The base font is plain, so the letters shown come from the line styles alone.
        auto note = noteWithText(ab(c.line, c.range));
        note->setStyle(fontStyle(c.values), true);
        EXPECT_EQ(shownStyles(*note), c.shown) << c.name;
    }
}

TEST_F(TDRNoteStyleText, RestyledTextKeepsItsTextLinksAndTheStylesSettings)
{
    // The whole text of eight characters is bold, and the link covers {4, 4}, the word "link". The
    // style below leaves bold unset, so bold is removed as well.
    AttributedString text(QStringLiteral("see link"), TextAttributes{.font = bold()});
    text.addAttributes({.link = TextLink(QUrl(QStringLiteral("https://example.org")))}, {4, 4});
    auto note = noteWithText(text);
    note->setStyle(fontStyle({.fontSize = 20, .isUnderlined = true}), true);

    EXPECT_EQ(note->string(), QStringLiteral("see link"));
    EXPECT_EQ(note->fontSize(), 20);
    // Underline now covers the whole text, yet there are two runs because the link begins at 4.
    // Neither run lists bold, and the link keeps its address and range, so restyling changes the
    // styles of a run without merging or dropping links.
    EXPECT_EQ(note->attributesInfo(),
              (Runs{AttributeRun{{Style::underline}, std::nullopt, NSRange{0, 4}},
                    AttributeRun{{Style::underline}, QUrl(QStringLiteral("https://example.org")), NSRange{4, 4}}}));

    // Alignment and indent set by the same style survive the text being stored again.
    note->setStyle(styleWith({.bodyStyle = false, .textColor = false}, {.alignment = NSTextAlignment::center, .indentLevel = 2, .isBold = true}), true);
    // Restyling stores the text again, which could overwrite paragraph settings with older ones;
    // the values of the style just applied must win.
    EXPECT_EQ(note->alignment(), NSTextAlignment::center);
    EXPECT_EQ(note->indentLevel(), 2);
    // Eight times "B": bold was set by this second style, and the underline is gone because it was
    // unset here and covered the whole text.
    EXPECT_EQ(shownStyles(*note), QStringList(8, QStringLiteral("B")));
}

TEST_F(TDRNoteStyleText, RestylingIsSkippedWhereItDoesNotApply)
{
    // Every text style is on, so a restyling that ran by mistake would leave runs behind.
    const Values allOn{.isBold = true, .isItalic = true, .isUnderlined = true, .isStruckthrough = true};
    // Not asked for, or a style without the font part.
    auto plain = noteWithText(ab({}, {0, 0}));
    // The font part is there but restyling is not asked for, so no runs appear.
    plain->setStyle(fontStyle(allOn), false);
    EXPECT_FALSE(plain->attributesInfo());
    // Now it is the other way round: restyling is asked for, but the style lacks the font part.
    // Both conditions are needed.
    plain->setStyle(styleWith({.fontStyle = false}, allOn), true);
    EXPECT_FALSE(plain->attributesInfo());

    // Background shapes keep their text and runs.
    auto shape = shapeNote();
    // Wholly bold text with unset values is the case where a text note would lose its bold, so
    // unchanged runs prove that the shape was skipped.
    shape->setStringAndAttributesInfo(ab({.font = bold()}, {0, 2}));
    const auto runs = shape->attributesInfo();
    shape->setStyle(fontStyle({}), true);
    EXPECT_EQ(shape->attributesInfo(), runs);
    EXPECT_EQ(shape->string(), QStringLiteral("ab"));

    // An image note keeps its image.
    auto image = imageNote();
    image->setStyle(fontStyle(allOn), true);
    EXPECT_TRUE(image->image());
    // Restyling must not give an image note a text of its own.
    EXPECT_FALSE(image->string());

    // An empty text stays empty, without runs.
    auto empty = textNote(QString());
    empty->setStyle(fontStyle(allOn), true);
    // The note still has a text, an empty one, and does not end up with none at all. With no
    // characters to cover, no runs are stored either.
    EXPECT_EQ(empty->string(), QStringLiteral(""));
    EXPECT_FALSE(empty->attributesInfo());
}

// ---- Deriving a style ------------------------------------------------------------------------------

TEST(TDRNoteStyleDerive, TakesTheNotesSettings)
{
    // The note is dressed up with the sticky flag on, but it is a text note, so the expected
    // values below have no magnetic entry.
    auto note = textNote();
    dressUp(*note);
    const NoteStyle style = note->styleAttributes();
    EXPECT_EQ(style.name(), QStringLiteral("Untitled Note Style"));
    // Called without an argument, the derived style includes the default parts only, even though
    // its values also hold the size and the faded flag. Applying it would leave those two alone.
    EXPECT_EQ(style.includedAttributes(), Included{});
    EXPECT_EQ(style.attributes(), (Values{.fontSize = 20,
                                          .textColor = Color::rgb(1, 0, 0),
                                          .borderThickness = 3,
                                          .borderType = NoteBorderStyle::cloud,
                                          .borderColor = Color::rgb(0, 1, 0),
                                          .fillColor = Color::rgb(0, 0, 1),
                                          .alignment = NSTextAlignment::center,
                                          .indentLevel = 2,
                                          .size = QSizeF(250, 120),
                                          .faded = true,
                                          .shadow = true}));
    // A new style each time.
    EXPECT_NE(note->styleAttributes().uniqueID(), style.uniqueID());

    // With true the three optional parts are switched on next to the four default ones, so the
    // derived style includes every part.
    EXPECT_EQ(note->styleAttributes(true).includedAttributes(),
              (Included{.fadedSetting = true, .sizeSetting = true, .magneticSetting = true}));

    // Unset colours stay unset; a shape's sticky flag is carried, false too.
    auto shape = shapeNote();
    const NoteStyle shapeStyle = shape->styleAttributes();
    EXPECT_FALSE(shapeStyle.attributes().textColor || shapeStyle.attributes().borderColor || shapeStyle.attributes().fillColor);
    // The value is optional, so this comparison needs a real false; an unset value would fail.
    EXPECT_EQ(shapeStyle.attributes().magnetic, false);
    EXPECT_EQ(shapeStyle.attributes().size, QSizeF(200, 150));
}

TEST_F(TDRNoteStyleText, DerivedTextStylesAreTrueOnlyForTheWholeText)
{
    struct Case {
        const char* name;
        AttributedString text;
        // An empty optional means that the style is not set. Derived values hold true or nothing,
        // never false, in these rows.
        std::optional<bool> bold, italic, underlined, struckthrough;
    };
    // A style counts when it covers the whole text. In "bold, then italic" the second character's
    // font replaces the bold one, so bold covers just "a" and italic just "b", and neither is
    // derived. In the row with half struck text, bold and italic cover both characters and are
    // derived while the strikethrough is not.
    const Case cases[] = {
        {"no runs", ab({}, {0, 0}), {}, {}, {}, {}},
        {"wholly bold and underlined", ab({.font = bold(), .underlineStyle = 1}, {0, 2}), true, {}, true, {}},
        {"wholly bold italic, half struck", ab({.strikethroughStyle = 1}, {0, 1}, boldItalic()), true, true, {}, {}},
        {"bold, then italic", ab({.font = NSFont::traitApply(pinnedFont(), NSFont::Trait::italic)}, {1, 1}, bold()), {}, {}, {}, {}},
        {"partly bold", ab({.font = bold()}, {0, 1}), {}, {}, {}, {}},
        {"wholly struck", ab({.strikethroughStyle = 1}, {0, 2}), {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        auto note = noteWithText(c.text);
        const Values values = note->styleAttributes().attributes();
        EXPECT_EQ(values.isBold, c.bold) << c.name;
        EXPECT_EQ(values.isItalic, c.italic) << c.name;
        EXPECT_EQ(values.isUnderlined, c.underlined) << c.name;
        EXPECT_EQ(values.isStruckthrough, c.struckthrough) << c.name;
    }
}

TEST_F(TDRNoteStyleText, ADerivedStyleRestylesAnotherNoteAlike)
{
    // Bold and underlined throughout, so the derived style carries true for both and leaves italic
    // and strikethrough unset.
    auto source = noteWithText(ab({.font = bold(), .underlineStyle = 1}, {0, 2}));
    dressUp(*source);
    // Chosen so that each switch has work to do: bold is already there and stays, italic and
    // strikethrough cover the whole text and are removed because the style leaves them unset, and
    // underline is added.
    auto target = noteWithText(ab({.font = boldItalic(), .strikethroughStyle = 1}, {0, 2}));
    // The first true includes every part in the derived style, so that size, faded and magnetic
    // travel too; the second asks for the text to be restyled.
    target->setStyle(source->styleAttributes(true), true);

    EXPECT_TRUE(TDRNote::notesHaveSameStyleSettings({source, target}));
    // The comparison above ignores indent and width, so they are checked separately, and so are
    // the text styles.
    EXPECT_EQ(target->indentLevel(), 2);
    EXPECT_EQ(target->width(), 250);
    EXPECT_EQ(shownStyles(*target), shownStyles(*source));
}

// ---- Copying appearance ------------------------------------------------------------------------------

TEST(TDRNoteStyleCopy, ApplySettingsCopiesTheAppearanceOnly)
{
    // The source differs from the target in kind, text, size and sticky flag, so each of the
    // things that must not be copied would be visible.
    auto from = shapeNote();
    dressUp(*from);
    from->setString(QStringLiteral("shape text"));
    auto to = textNote(QStringLiteral("mine"));
    to->applySettings(from.get());

    // The source is a shape, yet its text colour, alignment, font size and indent arrive as well.
    // Unlike setStyle(), this copy is not filtered by the kind of note.
    EXPECT_EQ(to->textColor(), from->textColor());
    EXPECT_EQ(to->borderColor(), from->borderColor());
    EXPECT_EQ(to->fillColor(), from->fillColor());
    EXPECT_EQ(to->borderThickness(), 3);
    EXPECT_EQ(to->borderType(), NoteBorderStyle::cloud);
    EXPECT_EQ(to->alignment(), NSTextAlignment::center);
    EXPECT_TRUE(to->isFaded());
    EXPECT_TRUE(to->hasShadow());
    EXPECT_EQ(to->fontSize(), 20);
    EXPECT_EQ(to->indentLevel(), 2);
    // Not copied.
    EXPECT_EQ(to->itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(to->string(), QStringLiteral("mine"));
    EXPECT_EQ(to->width(), 200);
    EXPECT_EQ(to->shapeHeight(), 150);
    // The source is sticky, so a copied flag would show up here.
    EXPECT_FALSE(to->isStickyShape());

    const Settings before(*to);
    // A null source is accepted and changes nothing.
    to->applySettings(nullptr);
    EXPECT_EQ(Settings(*to), before);
    // Copying a note onto itself leaves it as it was.
    to->applySettings(to.get());
    EXPECT_EQ(Settings(*to), before);

    // Unset colours are copied as unset.
    to->applySettings(textNote().get());
    EXPECT_FALSE(to->textColor() || to->borderColor() || to->fillColor());
}

// ---- Comparing appearance ------------------------------------------------------------------------------

TEST(TDRNoteStyleCompare, NotesHaveSameStyleSettings)
{
    // No notes do not count as alike, a single note does, and a null entry makes the answer false
    // without being read.
    EXPECT_FALSE(TDRNote::notesHaveSameStyleSettings({}));
    EXPECT_TRUE(TDRNote::notesHaveSameStyleSettings({textNote()}));
    EXPECT_FALSE(TDRNote::notesHaveSameStyleSettings({textNote(), nullptr}));

    struct Case {
        const char* name;
        // Receives both notes, so a row can change either side. The first is the reference the
        // other is compared with.
        std::function<void(TDRNote& reference, TDRNote& other)> change;
        bool same;
    };
    // Font sizes are compared exactly: 12.0000001 differs from 12. Colours count as the same when
    // their hex values agree, so alpha is ignored and gray(1) equals rgb(1, 1, 1). A colour set on
    // one side alone is a difference, and the rows try it from both sides, because a check that
    // looks only at the colours of the reference would miss one set on the other note.
    const Case cases[] = {
        {"defaults", [](TDRNote&, TDRNote&) {}, true},
        {"font 12 and 12.0000001", [](TDRNote&, TDRNote& o) { o.setFontSize(12.0000001); }, false},
        {"text colours differing only in alpha",
         [](TDRNote& r, TDRNote& o) { r.setTextColor(Color::rgb(1, 0, 0)); o.setTextColor(Color::rgb(1, 0, 0, 0.3)); }, true},
        {"same hex, different spaces",
         [](TDRNote& r, TDRNote& o) { r.setFillColor(Color::gray(1)); o.setFillColor(Color::rgb(1, 1, 1)); }, true},
        {"text colour set on the reference only", [](TDRNote& r, TDRNote&) { r.setTextColor(Color::rgb(1, 0, 0)); }, false},
        {"text colour set on the other only", [](TDRNote&, TDRNote& o) { o.setTextColor(Color::rgb(1, 0, 0)); }, false},
        {"border colour set on the reference only", [](TDRNote& r, TDRNote&) { r.setBorderColor(Color::gray(0)); }, false},
        {"border colour set on the other only", [](TDRNote&, TDRNote& o) { o.setBorderColor(Color::gray(0)); }, false},
        {"fill colour set on the reference only", [](TDRNote& r, TDRNote&) { r.setFillColor(Color::gray(0)); }, false},
        {"fill colour set on the other only", [](TDRNote&, TDRNote& o) { o.setFillColor(Color::gray(0)); }, false},
        {"different fill colours", [](TDRNote& r, TDRNote& o) { r.setFillColor(Color::gray(0)); o.setFillColor(Color::gray(0.5)); }, false},
        {"border thickness", [](TDRNote&, TDRNote& o) { o.setBorderThickness(1); }, false},
        {"border type", [](TDRNote&, TDRNote& o) { o.setBorderType(NoteBorderStyle::square); }, false},
        {"alignment", [](TDRNote&, TDRNote& o) { o.setAlignment(NSTextAlignment::left); }, false},
        {"faded", [](TDRNote&, TDRNote& o) { o.setIsFaded(true); }, false},
        {"shadow", [](TDRNote&, TDRNote& o) { o.setHasShadow(true); }, false},
        {"not compared: indent, size, sticky, kind",
         [](TDRNote&, TDRNote& o) {
             // These settings can differ while the result stays true. A caller that needs size,
             // indent, sticky flag or kind to match has to compare them itself.
             o.setIndentLevel(3);
             o.setWidth(10);
             o.setShapeHeight(10);
             o.setIsStickyShape(true);
             o.setItemType(TDRNote::NoteType::shape);
         },
         true},
    };
    for (const Case& c : cases) {
        // New notes for each row, because `change` alters them and a difference would otherwise
        // carry over into later rows.
        auto reference = textNote();
        auto other = textNote();
        c.change(*reference, *other);
        EXPECT_EQ(TDRNote::notesHaveSameStyleSettings({reference, other}), c.same) << c.name;
    }

    // Every note is compared with the first, not with its neighbour.
    auto a = textNote();
    auto b = textNote();
    auto c = textNote();
    // The first two notes match, so the result depends on the third: thickness 2 against 0 in the
    // first. Stopping after the first pair would wrongly give true.
    c->setBorderThickness(2);
    EXPECT_FALSE(TDRNote::notesHaveSameStyleSettings({a, b, c}));
}
