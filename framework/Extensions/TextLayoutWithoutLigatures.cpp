#include "Extensions/TextLayoutWithoutLigatures.h"

#include "Platform/AttributedStringConversion.h"

#include <QTextLayout>

namespace tdr {

namespace {

// Qt's shaping leaves the standard ligatures out of text with a letter spacing, and a spacing of
// 100 % adds nothing to any advance.
QFont withoutLigatures(QFont font)
{
    if (font.letterSpacing() == 0)
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

LayoutParagraph withoutLigatures(LayoutParagraph paragraph)
{
    // The font layOutParagraph gives the layout, made the layout's own so it can be spaced.
    if (!paragraph.runFont && !paragraph.text.isEmpty())
        paragraph.runFont = attributedStringDefaultFont();
    if (paragraph.runFont)
        paragraph.runFont = withoutLigatures(*paragraph.runFont);
    paragraph.font = withoutLigatures(paragraph.font);
    // A run's font names a spacing of its own (none), which would stand for the layout's.
    for (QTextLayout::FormatRange& range : paragraph.formats) {
        if (range.format.fontLetterSpacing() == 0) {
            range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
            range.format.setFontLetterSpacing(100);
        }
    }
    return paragraph;
}

bool holdSameCharacters(const QTextLayout& one, const QTextLayout& other)
{
    if (one.lineCount() != other.lineCount())
        return false;
    for (int index = 0; index < one.lineCount(); ++index) {
        const QTextLine a = one.lineAt(index);
        const QTextLine b = other.lineAt(index);
        if (a.textStart() != b.textStart() || a.textLength() != b.textLength())
            return false;
    }
    return true;
}

} // namespace

ParagraphLayoutResult layOutParagraphWithoutLigatures(QTextLayout& layout, const LayoutParagraph& paragraph,
                                                      const TextContainer& container, double top)
{
    QTextLayout measured;
    const ParagraphLayoutResult result = layOutParagraph(measured, paragraph, container, top);
    layOutParagraph(layout, withoutLigatures(paragraph), container, top);
    if (!holdSameCharacters(measured, layout))
        layOutParagraph(layout, paragraph, container, top);
    return result;
}

} // namespace tdr
