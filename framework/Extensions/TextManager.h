#pragma once
// The one shared text system that measures note text: built once, reused by every measurement, so
// measuring allocates no layout objects of its own and gives the same height for the same text,
// font and width on every call, on every thread and in every process. The shared one is the main
// thread's; work on another thread makes a text system of its own and drops it on that thread
// (Qt's glyph tables belong to the thread that loaded them). Not re-entrant.
#include "Extensions/TextLayoutRules.h"

#include <memory>
#include <vector>

class QTextLayout;

namespace tdr {

class AttributedString;
class LayoutFormatCache;

class TextManager {
public:
    // Created on first use, kept for the life of the process. Main thread only.
    static TextManager& shared();

    // A text system of its own, for one thread.
    TextManager();
    ~TextManager();

    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

    // The height of the text laid out at `width` (see TextLayoutRules.h), with line padding of
    // standardLineFragmentPadding at each end of every line or none, and lines rounded up to whole
    // points (compatibility) or exact. Unrounded; an empty text is one line of the default font.
    double heightForDrawing(const AttributedString& string, double width, bool linePadding, bool compatibility);

    // The room the text's widest line takes when nothing limits the width (TextLayoutRules.h,
    // ParagraphLayoutResult::widestLine), laid out by the same rules, padding and policy: at any
    // width at least this, heightForDrawing breaks no line. 0 for text without lines.
    double widthForDrawing(const AttributedString& string, bool linePadding, bool compatibility);

    // heightForDrawing's height, with what the same layout tells of widthForDrawing's width.
    struct Measurement {
        double height = 0;
        // Every paragraph took one line, none ending with blanks (which hang past a limited line):
        // widestLine is widthForDrawing's width, exactly.
        bool noLineWrapped = false;
        // A paragraph wrapped (took more lines without a forced break), so widthForDrawing's
        // width is more than the width laid out at.
        bool someLineWrapped = false;
        double widestLine = 0;
    };
    Measurement measureForDrawing(const AttributedString& string, double width, bool linePadding, bool compatibility);

    // Whether the last change of typesetter behaviour was to the compatibility one.
    bool didUseStringDrawingCompatibility() const { return m_didUseStringDrawingCompatibility; }
    LineHeightPolicy lineHeightPolicy() const { return m_container.lineHeightPolicy; }

private:
    struct Extent {
        double width = 0;  // the widest line
        double height = 0; // the bottom of the last line
        bool everyParagraphOneLine = true;
        bool someParagraphWrapped = false;
    };
    Extent layOut(const AttributedString& string, double width, bool linePadding, bool compatibility);

    void useCompatibility(bool compatibility);
    QTextLayout& layoutForParagraph(size_t index);

    TextContainer m_container;
    bool m_didUseStringDrawingCompatibility = false;
    // One layout per paragraph of the last text, kept for the next one.
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    // The formats of the texts measured on this text system's thread.
    std::unique_ptr<LayoutFormatCache> m_formats;
};

} // namespace tdr
