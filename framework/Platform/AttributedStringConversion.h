#pragma once
// Attributed strings in Qt's text classes: a QTextDocument for editing and drawing, QTextLayout
// formats for measuring, and the way back.
//
// Every attribute survives the round trip exactly: each character format also carries the
// attributes it was made from, and reading a format takes those wherever Qt's own properties still
// show them, and Qt's properties where an editor has changed them since. Attributes Qt cannot show
// (strikethrough colour, the original font, the exact underline kind, a link held as text) travel
// the same way.
//
// Paragraphs: a QTextDocument formats whole paragraphs, so each takes the paragraph style of its
// first character (as the platform's text system does when it lays text out); on the way back
// every character of the paragraph, its terminator included, carries that style. Paragraph
// terminators are "\n", "\r", "\r\n" and U+2029, and each comes back as it was. A "\r\n" is one
// position in the document and two in the string: documentPosition and stringIndex convert.
//
// Characters without a font attribute are shown in attributedStringDefaultFont(), which the
// document takes as its default font. Qt's formats show fonts at whole pixel sizes (documents
// would scale point sizes by each device's resolution); the exact font comes back all the same,
// and layout paragraphs keep a fractional size for TextLayoutRules.h. Paragraph styles are no character format: see the block and
// option functions.
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <optional>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace tdr {

class AttributedString;
struct TextAttributes;

// The default font at 12 points.
QFont attributedStringDefaultFont();

QTextCharFormat toCharFormat(const TextAttributes& attributes);
// Missing font properties are taken from `defaultFont`.
TextAttributes fromCharFormat(const QTextCharFormat& format, const QFont& defaultFont = attributedStringDefaultFont());

// Head indents go to the leading side: the left margin, or the right one in right-to-left text.
QTextBlockFormat toBlockFormat(const ParagraphStyle& style, bool rightToLeft);
// None when the block format sets no paragraph property.
std::optional<ParagraphStyle> fromBlockFormat(const QTextBlockFormat& format, bool rightToLeft);
// Whether a paragraph of this text, in this style (or none), runs right to left.
bool isRightToLeft(const std::optional<ParagraphStyle>& style, const QString& paragraphText);
// Whether a block of this text in this format runs right to left, as Qt decides it.
bool isRightToLeft(const QTextBlockFormat& format, const QString& blockText);

// Left and right are absolute; natural follows the writing direction.
Qt::Alignment toQtAlignment(NSTextAlignment alignment);
NSTextAlignment fromQtAlignment(Qt::Alignment alignment);
Qt::LayoutDirection toQtLayoutDirection(NSWritingDirection direction);

// Alignment, direction and wrapping (at word boundaries, inside a word only when it does not fit) of a
// paragraph running right to left or not.
QTextOption toTextOption(const std::optional<ParagraphStyle>& style, bool rightToLeft);

// A new document holding the text, with no document margin and the default font above.
std::unique_ptr<QTextDocument> toTextDocument(const AttributedString& string);
// Replaces the document's content, keeping its own settings.
void setTextDocumentContent(QTextDocument& document, const AttributedString& string);
AttributedString fromTextDocument(const QTextDocument& document);

// Position in the converted document of a string index, and back.
int documentPosition(const QString& text, qsizetype index);
qsizetype stringIndex(const QString& text, int documentPosition);

// One paragraph, ready for a QTextLayout.
struct LayoutParagraph {
    NSRange range; // its characters in the string, without the terminator
    QString text;
    QList<QTextLayout::FormatRange> formats; // positions within `text`
    QFont font;         // the font of its first character (for an empty paragraph, its terminator's)
    QTextOption option; // from its paragraph style
    std::optional<ParagraphStyle> style;
    // Made with a LayoutFormatCache, where every character names a font of a whole size and no
    // line break is forced: the first run's font as a layout resolves it, to be the layout's own
    // font. Runs naming that font then share its glyph tables instead of each looking them up
    // under Qt's font database lock. The few properties a run's font leaves open come from the
    // default font all the same: the first run's font took its own from there.
    std::optional<QFont> runFont;
};
// The formats made for the attribute sets a thread lays out, reused from one text to the next: a
// reused format keeps the font Qt resolved for it, so its glyph tables are not looked up again
// (under Qt's font database lock) for every text. One per thread, used on that thread only.
class LayoutFormatCache {
public:
    // The format for a run with these attributes, as toLayoutParagraphs makes it.
    const QTextCharFormat& format(const TextAttributes& attributes) { return entry(attributes).format; }

    struct Entry {
        TextAttributes attributes; // without the paragraph style, which no format holds
        QTextCharFormat format;
        // The format's font resolved as a layout resolves it, when the attributes name a font.
        std::optional<QFont> font;
    };
    const Entry& entry(const TextAttributes& attributes);

    // The font characters without one show in (attributedStringDefaultFont()): the fonts made
    // before it changed took some of their properties from the old one, so they all go.
    void useDefaultFont(const QFont& font);

private:
    std::optional<QFont> m_defaultFont;
    std::vector<Entry> m_entries;
    size_t m_nextReplaced = 0;
};
QList<LayoutParagraph> toLayoutParagraphs(const AttributedString& string, LayoutFormatCache* formats = nullptr);
// The size in points of the font that a format of a LayoutParagraph names: exact, also where Qt's
// own size property holds only the nearest whole pixel size. 0 when it names none.
double layoutFontSize(const QTextCharFormat& format);

} // namespace tdr
