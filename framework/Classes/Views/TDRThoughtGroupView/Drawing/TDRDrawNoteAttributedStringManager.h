#pragma once
// The text system note text is drawn with: one text storage and one container, reused for every
// note drawn on its thread, and the paragraph layouts of the texts drawn lately. Text is laid out by the same rules as measuring (TextLayoutRules.h): line padding 0 and
// the line-height policy that stands for the typesetter behaviour, so drawn lines break where
// measured ones did.
//
// Text drawn anywhere but on the screen or into an image (a print, a PDF) is laid out without the
// standard ligatures (layOutParagraphWithoutLigatures), so the file's text reads as typed.
//
// The last 512 layouts are kept by text, size, line-height policy and ligatures, so drawing the
// same notes again (a scroll, a zoom, a redraw around an edit) neither lays out nor shapes their
// text again.
// A text another thread laid out ahead for this one (PreparedNoteTexts::current()) is drawn from
// its glyph runs instead. Lines a note drawn later in the same pass paints over are left out
// (TDRCanvasCoveredText.h).
//
// One per thread (the note-style previews and the thumbnailer draw off the main thread), made on
// first use there. The line-height policy is changed only when a client asks for the other one,
// after which it records the choice in didUseStringDrawingCompatibility.
#include "Extensions/TextLayoutRules.h"
#include "Platform/AttributedString.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextLayout;

namespace tdr {

struct PreparedText;

class TDRDrawNoteAttributedStringManager {
public:
    // The manager of the calling thread.
    static TDRDrawNoteAttributedStringManager& shared();

    TDRDrawNoteAttributedStringManager(const TDRDrawNoteAttributedStringManager&) = delete;
    TDRDrawNoteAttributedStringManager& operator=(const TDRDrawNoteAttributedStringManager&) = delete;

    // The area text is laid out in: its size is the last drawing's; its line padding is 0.
    const TextContainer& textContainer() const { return m_container; }
    void setContainerSize(const QSizeF& size);

    // The text last drawn (empty before the first drawing); replaced whole.
    const AttributedString& textStorage() const { return m_storage; }
    void setTextStorage(const AttributedString& string);

    // The typesetter behaviour: exact line heights (the latest behaviour, the initial one) or whole
    // points (the compatibility behaviour). Every setting is counted, for diagnostics and tests.
    LineHeightPolicy lineHeightPolicy() const { return m_container.lineHeightPolicy; }
    void setLineHeightPolicy(LineHeightPolicy policy);
    int lineHeightPolicySettings() const { return m_lineHeightPolicySettings; }

    bool didUseStringDrawingCompatibility() const { return m_didUseStringDrawingCompatibility; }
    void setDidUseStringDrawingCompatibility(bool uses) { m_didUseStringDrawingCompatibility = uses; }

    // Lays the whole storage out in the container and answers the room it takes: the widest line
    // and the bottom of the last line that fits.
    QSizeF layOut();
    // Draws the lines of the last layout with the container's top-left corner at `origin`, in the
    // current graphics context (nothing without one). Text without a colour of its own is black.
    void drawGlyphs(QPointF origin);

private:
    TDRDrawNoteAttributedStringManager();
    ~TDRDrawNoteAttributedStringManager();
    friend struct ManagerHolder;

    // One text laid out: a layout per paragraph and, for each, how many of its lines fit and its
    // layout units per point (more than 1 for fractional font sizes).
    struct LaidOutText {
        AttributedString storage;
        double width = 0;
        double height = 0;
        LineHeightPolicy policy{};
        bool withoutLigatures = false; // for a print or a PDF
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        std::vector<int> linesThatFit;
        std::vector<double> scales;
        // Per paragraph and line, where its glyphs' ink reaches, once a drawing asked (an empty
        // rectangle until then).
        mutable std::vector<std::vector<QRectF>> inks{};
        QSizeF size;
    };
    static constexpr size_t keptTexts = 512;

    TextContainer m_container;
    AttributedString m_storage;
    bool m_didUseStringDrawingCompatibility = false;
    int m_lineHeightPolicySettings = 0;
    std::list<LaidOutText> m_recent; // the most recent first
    std::unordered_multimap<size_t, std::list<LaidOutText>::iterator> m_recentByKey;
    const LaidOutText* m_current = nullptr; // what drawGlyphs draws
    // Or this, when the text was laid out ahead (TDRPreparedNoteTexts.h).
    std::shared_ptr<const PreparedText> m_prepared;
};

} // namespace tdr
