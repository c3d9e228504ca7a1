// Note styles and notes: which notes a style fits, applying a style, deriving one from a note,
// copying one note's appearance to another, and whether notes share one appearance.
#include "Classes/Models/TDRNote.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"

namespace tdr {

namespace {

using Trait = NSFont::Trait;

// Three kinds of note matter in this code: shapes, notes with an image, and text notes, which are
// neither.
bool isShape(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::shape; }
bool isTextNote(const TDRNote& note) { return !isShape(note) && !note.image(); }

// Bold, italic, underline and strikethrough as switches over a whole text.
struct TextStyles {
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    bool struckthrough = false;
};

// Whether an underline or strikethrough attribute is on from the first character to the last.
bool coversWholeText(const AttributedString& text, AttributeName name)
{
    // The text must not be empty, since the attribute is read at character 0. The stretch found
    // there has to reach the end: in a text of 10 characters underlined over the first 6, its
    // length is 6 and the answer is no. A style value of 0 counts as no line.
    const NSRange whole = text.wholeRange();
    NSRange stretch;
    const TextAttributes value = text.attribute(name, 0, &stretch, whole);
    const std::optional<int> style = name == AttributeName::underlineStyle ? value.underlineStyle : value.strikethroughStyle;
    return style.value_or(0) != 0 && stretch.length == whole.length;
}

// Which of the four styles the whole of a non-empty text carries. A stretch without a font
// carries neither bold nor italic.
TextStyles wholeTextStyles(const AttributedString& text)
{
    TextStyles styles{.underlined = coversWholeText(text, AttributeName::underlineStyle),
                      .struckthrough = coversWholeText(text, AttributeName::strikethroughStyle)};
    // Both start true and a single stretch without the trait clears them for good, so the loop
    // stops early once neither can hold any more.
    bool allBold = true;
    bool allItalic = true;
    const qsizetype length = text.length();
    qsizetype position = 0;
    while (position < length && (allBold || allItalic)) {
        NSRange stretch;
        const std::optional<QFont> font = text.attribute(AttributeName::font, position, &stretch, {position, length - position}).font;
        if (!font) {
            allBold = allItalic = false;
            break;
        }
        allBold = allBold && NSFont::traitCheck(*font, Trait::bold);
        allItalic = allItalic && NSFont::traitCheck(*font, Trait::italic);
        // Continues behind the stretch just read, so each font is tested once per stretch and not
        // once per character.
        position = stretch.max();
    }
    styles.bold = allBold;
    styles.italic = allItalic;
    return styles;
}

// A style that is on goes over the whole text; one that is off comes off only when the whole
// text has it.
void switchLine(AttributedString& text, AttributeName name, bool on)
{
    // With `on` false a partial line survives: if 4 of 10 characters are underlined, they stay
    // underlined.
    const NSRange whole = text.wholeRange();
    if (on) {
        TextAttributes line;
        if (name == AttributeName::underlineStyle)
            line.underlineStyle = NSUnderlineStyle::single;
        else
            line.strikethroughStyle = NSUnderlineStyle::single;
        text.addAttributes(line, whole);
    } else if (!text.isEmpty() && coversWholeText(text, name)) {
        // The test for an empty text comes first because `coversWholeText` reads the attribute at
        // character 0.
        text.removeAttribute(name, whole);
    }
}

// Sets `change(font)` over every stretch of one font; a stretch without a font starts from the
// default font at `fontSize`. Reports whether every font met had each trait before the change.
template <typename Change>
TextStyles changeFonts(AttributedString& text, double fontSize, const Change& change)
{
    // An empty text starts with both false, so the caller does not see it as wholly bold or italic
    // and has nothing to remove.
    TextStyles before{.bold = !text.isEmpty(), .italic = !text.isEmpty()};
    const qsizetype length = text.length();
    qsizetype position = 0;
    while (position < length) {
        NSRange stretch;
        const std::optional<QFont> found = text.attribute(AttributeName::font, position, &stretch, {position, length - position}).font;
        // The fallback font is written back with the change below, so after one pass every stretch
        // has a font of its own and a second pass no longer needs the fallback.
        const QFont font = found ? *found : NSFont::defaultFont(fontSize);
        before.bold = before.bold && NSFont::traitCheck(font, Trait::bold);
        before.italic = before.italic && NSFont::traitCheck(font, Trait::italic);
        // The traits are noted before this line overwrites the font. Changing attributes leaves
        // the text's length alone, so the stretch found above still gives the right place to go
        // on.
        text.addAttributes(TextAttributes{.font = change(font)}, stretch);
        position = stretch.max();
    }
    return before;
}

// An unset colour matches only an unset one.
bool sameColor(const std::optional<Color>& color, const std::optional<Color>& reference)
{
    // Without this test an unset colour would be dereferenced below. An unset `reference` against
    // a set colour is left to `hasEqualRGB`.
    if (!color)
        return !reference;
    return hasEqualRGB(*color, reference);
}

// Indent level, size, stickiness and the bold, italic and line styles are not compared, so notes
// that differ only in these count as alike. Font size and border thickness must be exactly equal.
bool sameStyleSettings(const TDRNote& note, const TDRNote& reference)
{
    return sameColor(note.textColor(), reference.textColor()) && sameColor(note.borderColor(), reference.borderColor())
        && sameColor(note.fillColor(), reference.fillColor()) && note.borderThickness() == reference.borderThickness()
        && note.borderType() == reference.borderType() && note.alignment() == reference.alignment()
        && note.isFaded() == reference.isFaded() && note.hasShadow() == reference.hasShadow()
        && note.fontSize() == reference.fontSize();
}

} // namespace

std::optional<TDRNote::NoteStyleThatFits> TDRNote::noteStyleThatFitsFromRawValue(qint64 raw)
{
    // The range test relies on the cases being numbered without gaps from `all` to
    // `backgroundShape`; a new case outside these two ends would be refused here.
    if (raw < rawValue(NoteStyleThatFits::all) || raw > rawValue(NoteStyleThatFits::backgroundShape))
        return std::nullopt;
    return NoteStyleThatFits(raw);
}

TDRNote::NoteStyleThatFits TDRNote::noteStyleType(const NoteStyle& style)
{
    // The broadest parts are tested first: body, size or faded setting, then the text parts, then
    // the magnetic flag. A style with both a text colour and the faded setting thus fits all
    // notes, not only text notes.
    const NoteStyle::IncludedAttributes& parts = style.includedAttributes();
    if (parts.bodyStyle || parts.sizeSetting || parts.fadedSetting) {
        // Image notes draw only rounded and square outlines.
        const NoteBorderStyle border = style.attributes().borderType.value_or(NoteBorderStyle::rounded);
        // Only an included body style brings its border to the note, so the border is ignored when
        // just the size or faded setting led here. An unset border type counts as rounded.
        if (parts.bodyStyle && border != NoteBorderStyle::rounded && border != NoteBorderStyle::square)
            return NoteStyleThatFits::textAndBackgroundShape;
        return NoteStyleThatFits::all;
    }
    if (parts.fontStyle || parts.textAlignmentAndIndent || parts.textColor)
        return NoteStyleThatFits::text;
    if (parts.magneticSetting)
        return NoteStyleThatFits::backgroundShape;
    // A style that includes no part fits every note.
    return NoteStyleThatFits::all;
}

void TDRNote::setStyle(const NoteStyle& style, bool updateTextStyleAttributes)
{
    // Included parts decide what is touched, and the kind of note narrows it further: font,
    // alignment and text colour go to text notes only, shape height and stickiness to shapes only,
    // and fill colour to notes without an image. An included part whose value is unset is reset to
    // a default, so an included font style without a size gives 12.
    const NoteStyle::Attributes values = style.attributes();
    const NoteStyle::IncludedAttributes parts = style.includedAttributes();
    const bool shape = isShape(*this);
    const bool hasImage = image().has_value();
    const bool textNote = isTextNote(*this);

    // A style may come from a file or the clipboard: its numbers are kept on the board as a note's
    // own are when read.
    if (textNote && parts.fontStyle)
        setFontSize(clampedBoardLength(values.fontSize.value_or(12.0), 12.0));
    if (textNote && parts.textAlignmentAndIndent) {
        setAlignment(values.alignment.value_or(NSTextAlignment::natural));
        setIndentLevel(indentLevelWithinBoard(values.indentLevel.value_or(0)));
    }
    if (textNote && parts.textColor)
        setTextColor(values.textColor);
    if (parts.bodyStyle) {
        setBorderThickness(borderThicknessWithinBoard(values.borderThickness.value_or(0)));
        setBorderType(values.borderType.value_or(NoteBorderStyle::rounded));
        setBorderColor(values.borderColor);
        if (!hasImage)
            setFillColor(values.fillColor);
        setHasShadow(values.shadow.value_or(false));
    }
    // Size is the exception to the defaults: an included size setting without a value leaves the
    // note's size alone.
    if (parts.sizeSetting && values.size) {
        setWidth(clampedBoardLength(values.size->width(), d().width));
        if (shape)
            setShapeHeight(clampedBoardLength(values.size->height(), d().shapeHeight));
    }
    if (parts.fadedSetting)
        setIsFaded(values.faded.value_or(false));
    if (shape && parts.magneticSetting)
        setIsStickyShape(values.magnetic.value_or(false));

    // Up to here only the note's own fields have changed. The characters are rewritten only for a
    // text note, and only when the caller asks for it and the font style is included.
    if (!updateTextStyleAttributes || !parts.fontStyle || hasImage || shape)
        return;

    // Unset counts as off, so a style that says nothing about bold takes it away from a text that
    // is bold throughout.
    const TextStyles wanted{.bold = values.isBold.value_or(false),
                            .italic = values.isItalic.value_or(false),
                            .underlined = values.isUnderlined.value_or(false),
                            .struckthrough = values.isStruckthrough.value_or(false)};
    // Taken after the setters above, because `setStringAndAttributesInfo` at the end sets
    // alignment and indent again from this text's paragraph style. A text made earlier could bring
    // the old values back.
    AttributedString text = currentAttributedString();
    switchLine(text, AttributeName::underlineStyle, wanted.underlined);
    switchLine(text, AttributeName::strikethroughStyle, wanted.struckthrough);
    // This pass adds the wanted traits and finds out whether the whole text had each one before.
    // Removal has to wait, since that is known only after the last stretch.
    const TextStyles before = changeFonts(text, d().fontSize, [&](QFont font) {
        if (wanted.bold)
            font = NSFont::traitApply(font, Trait::bold);
        if (wanted.italic)
            font = NSFont::traitApply(font, Trait::italic);
        return font;
    });
    // A trait comes off only if the style lacks it and every stretch had it. With 4 of 10
    // characters bold, `before.bold` is false and those 4 stay bold.
    const bool removeBold = !wanted.bold && before.bold;
    const bool removeItalic = !wanted.italic && before.italic;
    if (removeBold || removeItalic) {
        changeFonts(text, d().fontSize, [&](QFont font) {
            if (removeBold)
                font = NSFont::traitRemove(font, Trait::bold);
            if (removeItalic)
                font = NSFont::traitRemove(font, Trait::italic);
            return font;
        });
    }
    // Turns the text back into the note's string and runs and clears the text cache. Runs keep
    // only bold, italic, underline, strikethrough and links, so the fallback font given to
    // stretches without one does not become a run by itself.
    setStringAndAttributesInfo(text);
}

NoteStyle TDRNote::styleAttributes(bool includeAll)
{
    NoteStyle style;
    // `includeAll` changes only the include flags. The values below are filled in either way, and
    // without it the flags stay as a new `NoteStyle` has them.
    if (includeAll) {
        style.setIncludedAttributes({.fontStyle = true,
                                     .textAlignmentAndIndent = true,
                                     .bodyStyle = true,
                                     .textColor = true,
                                     .fadedSetting = true,
                                     .sizeSetting = true,
                                     .magneticSetting = true});
    }
    NoteStyle::Attributes& values = style.attributes();
    values.fontSize = d().fontSize;
    values.alignment = d().alignment;
    values.indentLevel = d().indentLevel;
    values.textColor = textColor();
    values.borderThickness = d().borderThickness;
    values.borderType = d().borderType;
    values.borderColor = borderColor();
    values.fillColor = fillColor();
    values.size = QSizeF(d().width, d().shapeHeight);
    values.faded = d().isFaded;
    values.shadow = d().hasShadow;
    // Left unset for notes that are not shapes, so "not magnetic" and "does not apply" stay
    // distinct.
    if (isShape(*this))
        values.magnetic = d().isStickyShape;

    // Without runs no character can carry one of the four styles, so the attributed text need not
    // be built.
    if (d().attributesInfo && !d().attributesInfo->empty()) {
        const AttributedString text = currentAttributedString();
        // `wholeTextStyles` needs at least one character, because it reads attributes at position
        // 0.
        if (!text.isEmpty()) {
            const TextStyles styles = wholeTextStyles(text);
            // Only what the whole text carries is set; the rest stays unset, never false.
            auto setIfTrue = [](std::optional<bool>& value, bool on) {
                if (on)
                    value = true;
            };
            setIfTrue(values.isUnderlined, styles.underlined);
            setIfTrue(values.isStruckthrough, styles.struckthrough);
            setIfTrue(values.isBold, styles.bold);
            setIfTrue(values.isItalic, styles.italic);
        }
    }
    return style;
}

void TDRNote::applySettings(const TDRNote* from)
{
    // A null source leaves the note unchanged.
    if (!from)
        return;
    const TDRNote& other = *from;
    // Unlike `setStyle`, this copies without regard to the kind of note and without bringing
    // numbers within the board, so a note with an image takes the fill colour too. Size,
    // stickiness and the styles of the characters stay the note's own.
    setTextColor(other.textColor());
    setBorderColor(other.borderColor());
    setFillColor(other.fillColor());
    setBorderThickness(other.d().borderThickness);
    setBorderType(other.d().borderType);
    setAlignment(other.d().alignment);
    setIsFaded(other.d().isFaded);
    setHasShadow(other.d().hasShadow);
    setFontSize(other.d().fontSize);
    setIndentLevel(other.d().indentLevel);
}

bool TDRNote::notesHaveSameStyleSettings(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    // An empty list has no shared appearance, and a null first note leaves nothing to compare
    // with; both give false.
    if (notes.empty() || !notes.front())
        return false;
    const TDRNote& reference = *notes.front();
    for (const std::shared_ptr<TDRNote>& note : notes) {
        // Each note is compared with the first one, not with its neighbour. A null note anywhere
        // gives false, and a list of one note compares that note with itself.
        if (!note || !sameStyleSettings(*note, reference))
            return false;
    }
    return true;
}

} // namespace tdr
