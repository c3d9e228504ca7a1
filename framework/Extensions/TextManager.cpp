#include "Extensions/TextManager.h"

#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"

#include <QTextLayout>

#include <algorithm>

namespace tdr {

namespace {
// Layouts kept between measurements; a text with more paragraphs lays the rest out in layouts that
// are released afterwards, so one long text does not hold its memory for good.
constexpr size_t keptLayouts = 64;
// Characters Qt breaks a line at inside a paragraph.
bool hasForcedLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\v' || c == u'\f'
            || c == u'\r' || c == QChar(0x85);
    });
}

} // namespace

TextManager& TextManager::shared()
{
    // Never destroyed: measuring may be asked for until the very end of the process.
    static TextManager* const manager = new TextManager();
    return *manager;
}

TextManager::TextManager() : m_formats(std::make_unique<LayoutFormatCache>()) {}
TextManager::~TextManager() = default;

void TextManager::useCompatibility(bool compatibility)
{
    if (compatibility == m_didUseStringDrawingCompatibility)
        return;
    m_container.lineHeightPolicy = tdr::lineHeightPolicy(compatibility);
    m_didUseStringDrawingCompatibility = compatibility;
}

QTextLayout& TextManager::layoutForParagraph(size_t index)
{
    while (m_layouts.size() <= index)
        m_layouts.push_back(std::make_unique<QTextLayout>());
    return *m_layouts[index];
}

TextManager::Extent TextManager::layOut(const AttributedString& string, double width, bool linePadding,
                                        bool compatibility)
{
    useCompatibility(compatibility);
    m_container.lineFragmentPadding = linePadding ? standardLineFragmentPadding : 0.0;
    m_container.width = width;
    m_container.height = unlimitedTextHeight;

    QList<LayoutParagraph> paragraphs = toLayoutParagraphs(string, m_formats.get());
    for (LayoutParagraph& paragraph : paragraphs) {
        // Measuring needs no more of a run than its font: a paragraph of one run in the layout's
        // own font lays out the same without its format, and Qt then finds the font's glyph
        // tables once for the paragraph instead of once per item, under its font database lock.
        if (paragraph.runFont && paragraph.formats.size() == 1)
            paragraph.formats.clear();
    }
    Extent extent;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const ParagraphLayoutResult laidOut =
            layOutParagraph(layoutForParagraph(size_t(index)), paragraphs[index], m_container, extent.height);
        extent.height = laidOut.bottom;
        extent.width = std::max(extent.width, laidOut.widestLine);
        if (!laidOut.complete) {
            extent.everyParagraphOneLine = false;
            break;
        }
        // Blanks that end a paragraph hang past a limited line: its width then tells nothing.
        const QString& text = paragraphs[index].text;
        if (laidOut.lines != 1 || (!text.isEmpty() && text.back().isSpace()))
            extent.everyParagraphOneLine = false;
        if (laidOut.lines > 1 && !hasForcedLineBreak(text))
            extent.someParagraphWrapped = true;
    }
    if (m_layouts.size() > keptLayouts)
        m_layouts.resize(keptLayouts);
    return extent;
}

double TextManager::heightForDrawing(const AttributedString& string, double width, bool linePadding,
                                     bool compatibility)
{
    return layOut(string, width, linePadding, compatibility).height;
}

TextManager::Measurement TextManager::measureForDrawing(const AttributedString& string, double width,
                                                      bool linePadding, bool compatibility)
{
    const Extent extent = layOut(string, width, linePadding, compatibility);
    return Measurement{extent.height, extent.everyParagraphOneLine, extent.someParagraphWrapped, extent.width};
}

double TextManager::widthForDrawing(const AttributedString& string, bool linePadding, bool compatibility)
{
    return layOut(string, unlimitedTextWidth, linePadding, compatibility).width;
}

} // namespace tdr
