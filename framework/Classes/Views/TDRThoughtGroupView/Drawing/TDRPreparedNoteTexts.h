#pragma once
// Note texts laid out ahead of their drawing, on free threads of Qt's global pool, while the
// calling thread draws something else (printing lays out the next page's texts while it draws
// this one). Each helping thread lays out in a text system of its own, by the same rules as
// TDRDrawNoteAttributedStringManager does for a print (without ligatures), and hands back plain
// data: per line, its glyphs with their positions and the font and colour of each run. Qt's
// layouts and font engines stay on the thread that made them; the drawing thread makes its own raw
// fonts from the fonts' descriptions.
//
// A text is prepared only where drawing its glyph runs puts the same glyphs at the same places in
// the same pens as drawing its lines does: left to right, every glyph from its run's own font (no
// fallback font), no tabs, objects, separators or soft hyphens, no justified lines, no decoration
// but plain underlines, no background or link. Anything else comes back as not prepared and is
// laid out as before.
#include "Extensions/TextLayoutRules.h"
#include "Platform/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace tdr {

class LayoutFormatCache;

struct PreparedGlyphRun {
    int font = 0;                     // into PreparedText::fonts
    std::optional<QColor> foreground; // none: the pen the text starts with
    int firstGlyph = 0;               // into PreparedText::glyphs and positions
    int glyphCount = 0;
    // An underline, drawn as the line drawing draws it (after the line's glyphs, joined with
    // underlines it touches): its style (QTextCharFormat::UnderlineStyle, 0 for none), colour
    // (invalid: the run's pen), ends and the run's baseline, in layout units.
    int underlineStyle = 0;
    QColor underlineColor;
    double underlineFrom = 0;
    double underlineTo = 0;
    double baseline = 0;
};

struct PreparedLine {
    double top = 0; // in layout units, below the text's top
    double height = 0;
    std::vector<PreparedGlyphRun> runs;
};

struct PreparedParagraph {
    double scale = 1; // layout units per point
    std::vector<PreparedLine> lines; // the lines that fit
};

struct PreparedText {
    QSizeF size; // as TDRDrawNoteAttributedStringManager::layOut answers it
    std::vector<QFont> fonts; // never used on the preparing thread
    std::optional<QColor> commonForeground; // the colour every character takes, if one does
    std::vector<PreparedParagraph> paragraphs;
    std::vector<quint32> glyphs;   // of every run, one after another
    std::vector<QPointF> positions; // in layout units, as the line draws them
};

struct PreparedTextRequest {
    AttributedString storage;
    TextContainer container;
    qint64 note = -1; // the note that shows it, if any
};

// The texts of a sequence of drawings, handed over in groups (a page's notes at a time). Added to,
// looked up in and dropped on one thread.
class PreparedNoteTexts {
public:
    // `notes`: what the note numbers of the requests count in (a canvas), if anything.
    explicit PreparedNoteTexts(const void* notes = nullptr);
    // Helpers still at work finish the text they hold and take no more.
    ~PreparedNoteTexts();
    PreparedNoteTexts(const PreparedNoteTexts&) = delete;
    PreparedNoteTexts& operator=(const PreparedNoteTexts&) = delete;

    // Queues a group behind those before it and starts free threads on it; answers its number.
    int add(std::vector<PreparedTextRequest> requests);
    // Forgets a group's texts (after its drawing).
    void drop(int group);

    // The prepared text for this storage in this container. Waits while a helper lays it out; none
    // when it was not asked for, not taken up yet (the caller then lays it out itself, and no
    // helper will) or not drawable from glyph runs.
    std::shared_ptr<const PreparedText> take(const AttributedString& storage, const TextContainer& container);
    // The text asked for in that note of `notes` (not dropped), as it was asked for: a drawing that
    // would make the same text again takes this one, which is also found without comparing.
    std::optional<AttributedString> textOfNote(const void* notes, qint64 note) const;

    // The texts drawing on this thread looks in, if any.
    static PreparedNoteTexts* current();
    class CurrentScope {
    public:
        explicit CurrentScope(PreparedNoteTexts* texts);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        PreparedNoteTexts* m_previous;
    };

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    struct Group {
        std::unordered_multimap<size_t, size_t> items; // by the hash of their request
        std::unordered_map<qint64, size_t> notes;      // by the note that shows them
    };
    std::vector<Group> m_groups;
    const void* m_notes = nullptr;
};

// The key a text laid out for drawing is looked up by, here and in the drawing's recent layouts:
// its characters, its container's size and the line-height policy.
size_t drawnTextKey(const AttributedString& storage, const TextContainer& container);

// The part of the painter's plane that can show, in its coordinates: what its clip and the
// device's own clip (a widget's area to repaint) leave; none when nothing but the device limits it.
std::optional<QRectF> visibleTextArea(const QPainter& painter);

// Draws a prepared text with its container's top-left corner at `origin`, exactly as
// TDRDrawNoteAttributedStringManager::drawGlyphs draws the same text laid out here: the same
// starting pen, each run in its own colour or that pen, underlines after each line's glyphs, the
// lines out of view left out. Leaves the painter's pen and transform as they were.
void drawPreparedText(QPainter& painter, const PreparedText& text, QPointF origin);

// Lays one text out as TDRDrawNoteAttributedStringManager does and turns it into glyph runs; none
// when it cannot be drawn exactly from them. Any thread.
std::shared_ptr<const PreparedText> prepareText(const AttributedString& storage, const TextContainer& container,
                                                LayoutFormatCache& formats);

} // namespace tdr
