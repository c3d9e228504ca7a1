#pragma once
// A canvas for coordinator tests: frames, selection, flags and the editor are whatever the test
// sets, settings are stored, and every request is recorded. No window, no layout.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/NSRange.h"
#include "Platform/TextAttributes.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QHash>
#include <QSizeF>

#include <algorithm>
#include <memory>
#include <vector>

namespace tdrtest {

class FakeCoordinatorCanvas : public tdr::TDRThoughtGroupViewCoordinatorInterface {
public:
    FakeCoordinatorCanvas() : m_id(QUuid::createUuid()) {}

    // ---- The model's interface ----
    QUuid id() const override { return m_id; }
    bool isEditable() const override { return editable; }
    void setIsEditable(bool value) override { editable = value; }
    tdr::Color backgroundColor() const override { return background; }
    void setBackgroundColor(const tdr::Color& color) override { background = color; }
    QSizeF textNotePadding() const override { return padding; }
    void setTextNotePadding(const QSizeF& value) override { padding = value; }
    QRectF rectOfNoteAtIndex(qint64 index) const override { return frames.value(index); }
    bool isAutoFittedItemAtIndex(qint64) const override { return false; }
    void autoFitNotesAtIndexes(const tdr::IndexSet&, double) override {}
    void reloadData() override
    {
        ++reloadCount;
        if (onReload)
            onReload();
    }
    tdr::IndexSet usedUniqueIDs() const override { return usedIDsProvider ? usedIDsProvider() : tdr::IndexSet(); }
    double scaleFactor() const override { return 1.0; }
    QRectF visibleRect() const override { return visible; }
    tdr::IndexSet selectedNoteIndexes() const override { return selection; }
    bool arrowKeysMoveNotes() const override { return false; }
    std::optional<QString> windowSavedFrame() const override { return std::nullopt; }
    bool windowIsFullScreen() const override { return false; }

    // ---- Wiring ----
    const std::shared_ptr<tdr::TDRThoughtGroupViewDataSource>& dataSource() const override { return source; }
    void setDataSource(std::shared_ptr<tdr::TDRThoughtGroupViewDataSource> value) override
    {
        source = std::move(value);
        ++reloadCount;
    }
    const std::shared_ptr<tdr::TDRThoughtGroupViewDelegate>& delegate() const override { return delegateHeld; }
    void setDelegate(std::shared_ptr<tdr::TDRThoughtGroupViewDelegate> value) override
    {
        delegateHeld = std::move(value);
        ++reloadCount;
    }
    void setUsedUniqueIDsProvider(std::function<tdr::IndexSet()> provider) override
    {
        usedIDsProvider = std::move(provider);
    }

    // ---- Frames, sizes, defaults ----
    const tdr::BlockList<QRectF>& allNoteRects() const override { return rects; }
    double defaultNoteWidth() const override { return noteWidth; }
    QSizeF defaultBackgroundShapeSize() const override { return QSizeF(noteWidth * 1.5, noteWidth); }
    bool isRichText() const override { return true; }
    bool printsBackground() const override { return false; }
    bool uses10_2CompatibilityTypesetterBehavior() const override { return false; }
    bool usesRightToLeftTextDirection() const override { return rightToLeft; }
    void setUsesRightToLeftTextDirection(bool value) override
    {
        rightToLeft = value;
        ++reloadCount; // the canvas reloads when the direction is set
    }

    // ---- Selection ----
    qint64 firstSelectedNoteIndex() const override
    {
        return anchor ? *anchor : selection.first().value_or(-1);
    }
    void selectNoteIndexes(const std::optional<tdr::IndexSet>& indexes, bool extend) override
    {
        selectRequests.push_back({indexes, extend});
        const tdr::IndexSet given = indexes.value_or(tdr::IndexSet());
        selection = extend ? selection.united(given) : given;
    }

    // ---- Editing ----
    qint64 editedNoteIndex() const override { return editedIndex; }
    tdr::TDRNoteEditor* noteEditor() const override { return editor.get(); }
    void editNote(qint64 index, const QInputEvent*, bool select, bool resize) override
    {
        editRequests.push_back({index, select, resize});
    }
    void reloadNoteEditorTextFormatting() override { ++reformatRequests; }
    void setNoteEditorTextColor(const std::optional<tdr::Color>& color) override { editorTextColors.push_back(color); }
    void setNoteEditorAlignment(std::optional<tdr::NSTextAlignment> alignment) override
    {
        editorAlignments.push_back(alignment);
    }
    void makeFirstResponderInWindow(QWidget* responder) override { firstResponderRequests.push_back(responder); }
    // As the real canvas: the canvas takes the focus, and the edit ends even where the focus
    // would not have ended it.
    void endEditingByTakingFocus() override
    {
        makeFirstResponderInWindow(asWidget());
        editedIndex = -1;
    }

    // ---- Flags ----
    bool isStaticPreview() const override { return false; }
    bool autoSizesNotes() const override { return autoSizes; }
    bool isAutoSizingNote() const override { return autoSizing; }
    void setIsAutoSizingNote(bool value) override { autoSizing = value; }

    // ---- Reload and redraw ----
    void reloadNote(qint64, QPointF, double) override { ++reloadNoteCount; }
    void setNeedsDisplayInRect(const QRectF& rect) override { redrawnRects.push_back(rect); }

    // ---- Geometry queries ----
    std::optional<tdr::IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index, bool) const override
    {
        return stuck.contains(index) ? std::optional<tdr::IndexSet>(stuck.value(index)) : std::nullopt;
    }
    QRectF backgroundShapeRectEnclosingNotes(const tdr::IndexSet&) const override { return enclosing; }
    // The shapes (indexes in `shapes`) whose frame starts exactly at the point.
    tdr::IndexSet indexesOfBackgroundShapes(QPointF position) const override
    {
        tdr::IndexSet found;
        for (qint64 index : shapes) {
            const QRectF frame = frames.value(index);
            if (frames.contains(index) && frame.x() == position.x() && frame.y() == position.y())
                found.insert(index);
        }
        return found;
    }
    // The framed indexes that are not in `notText` and whose frames meet the rectangle (touching
    // edges meet).
    tdr::IndexSet indexesOfNotes(const QRectF& rect) const override
    {
        tdr::IndexSet found;
        for (auto it = frames.begin(); it != frames.end(); ++it) {
            const QRectF& frame = it.value();
            const bool meet = frame.left() <= rect.right() && rect.left() <= frame.right()
                && frame.top() <= rect.bottom() && rect.top() <= frame.bottom();
            if (meet && !notText.contains(it.key()))
                found.insert(it.key());
        }
        return found;
    }
    // The highest top edge wins, the highest index among equals.
    qint64 bottomMostNoteIndex(const tdr::IndexSet& indexes) const override
    {
        qint64 found = tdr::NSNotFound;
        for (qint64 index : indexes) {
            if (found == tdr::NSNotFound || frames.value(index).top() >= frames.value(found).top())
                found = index;
        }
        return found;
    }
    // Bottom: top edges ascending, then left edges; any other direction keeps index order.
    std::vector<qint64> indexArray(const tdr::IndexSet& indexes,
                                   tdr::TDRThoughtGroupViewConstants::TextDirection direction) const override
    {
        std::vector<qint64> ordered(indexes.begin(), indexes.end());
        if (direction == tdr::TDRThoughtGroupViewConstants::TextDirection::bottom) {
            std::stable_sort(ordered.begin(), ordered.end(), [this](qint64 a, qint64 b) {
                const QRectF fa = frames.value(a), fb = frames.value(b);
                return fa.top() != fb.top() ? fa.top() < fb.top() : fa.left() < fb.left();
            });
        }
        return ordered;
    }
    // The lowest top edge wins, the lowest index among equals.
    qint64 topMostNoteIndex(const tdr::IndexSet& indexes) const override
    {
        qint64 found = tdr::NSNotFound;
        for (qint64 index : indexes) {
            if (found == tdr::NSNotFound || frames.value(index).top() < frames.value(found).top())
                found = index;
        }
        return found;
    }
    // Nearest top-left corner first; ties keep index order.
    std::vector<qint64> noteIndexes(const tdr::IndexSet& indexes, qint64 to) const override
    {
        std::vector<qint64> ordered;
        for (qint64 index : indexes) {
            if (index != to)
                ordered.push_back(index);
        }
        const QPointF origin = frames.value(to).topLeft();
        const auto distance = [&](qint64 index) {
            const QPointF d = frames.value(index).topLeft() - origin;
            return d.x() * d.x() + d.y() * d.y();
        };
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](qint64 a, qint64 b) { return distance(a) < distance(b); });
        return ordered;
    }
    void scrollNoteAtIndexToVisible(qint64 index) override { scrollRequests.push_back(index); }

    // ---- Where the contextual menu opened ----
    QPointF boardPointFromGlobalPosition(QPoint globalPosition) const override
    {
        return QPointF(globalPosition - globalOrigin);
    }

    // ---- Interface switches ----
    bool isContinuousSpellCheckingEnabled() const override { return spellChecking; }
    void setIsContinuousSpellCheckingEnabled(bool value) override { spellChecking = value; }
    bool isGrammarCheckingEnabled() const override { return grammarChecking; }
    void setIsGrammarCheckingEnabled(bool value) override { grammarChecking = value; }
    bool automaticSpellingCorrectionEnabled() const override { return spellingCorrection; }
    void setAutomaticSpellingCorrectionEnabled(bool value) override { spellingCorrection = value; }
    bool automaticInsertAndDeleteEnabled() const override { return insertAndDelete; }
    void setAutomaticInsertAndDeleteEnabled(bool value) override { insertAndDelete = value; }
    bool automaticQuoteSubstitutionEnabled() const override { return quoteSubstitution; }
    void setAutomaticQuoteSubstitutionEnabled(bool value) override { quoteSubstitution = value; }
    bool automaticDashSubstitutionEnabled() const override { return dashSubstitution; }
    void setAutomaticDashSubstitutionEnabled(bool value) override { dashSubstitution = value; }
    bool automaticTextReplacementEnabled() const override { return textReplacement; }
    void setAutomaticTextReplacementEnabled(bool value) override { textReplacement = value; }
    bool drawsPageGuides() const override { return pageGuides; }
    void setDrawsPageGuides(bool value) override { pageGuides = value; }

    // ---- New notes and placement ----
    double defaultNewNoteHeight() const override { return newNoteHeight; }
    std::optional<double> defaultNewNoteHeight(double fontSize) const override
    {
        return newNoteHeightForFontSize ? newNoteHeightForFontSize(fontSize) : std::nullopt;
    }
    QWidget* asWidget() override { return widget; }

    // ---- Auto-fit ----
    // 10 points a character plus the padding, within the cap and never below 20: a rule a test
    // can compute.
    double widthForNote(const tdr::AttributedString& string, double maxWidth) const override
    {
        double width = 10.0 * double(string.length()) + 2 * padding.width();
        if (maxWidth > 0.0)
            width = std::min(width, maxWidth);
        return std::max(width, 20.0);
    }
    bool isSingleLineAutoFittedNote(qint64 index) const override { return singleLineFitted.contains(index); }
    bool textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue&, qint64 index) const override
    {
        return singleLineFitted.contains(index);
    }

    // ---- Font sizes and indents ----
    void updateSelectedFont() override { ++selectedFontUpdates; }
    void setNoteEditorIndent(double indent) override { editorIndents.push_back(indent); }
    void refreshNoteEditorFrameFromDataSourceValues() override { ++editorFrameRefreshes; }

    // ---- Arranging the selection ----
    // The front-most (highest index) of `shapes` other than the note whose frame overlaps the
    // note's frame, or holds all of it when the note is itself one of `shapes`.
    // The shapes (other than the note) whose frame overlaps a note that is no shape.
    tdr::IndexSet indexesOfBackgroundShapesBehindNote(qint64 index) const override
    {
        tdr::IndexSet behind;
        if (!frames.contains(index) || shapes.contains(index))
            return behind;
        for (qint64 shape : shapes) {
            if (shape != index && frames.contains(shape) && frames.value(shape).intersects(frames.value(index)))
                behind.insert(shape);
        }
        return behind;
    }
    qint64 indexOfBackgroundShapeEnclosingNote(qint64 index) const override
    {
        if (!frames.contains(index))
            return -1;
        const QRectF note = frames.value(index);
        const bool noteIsShape = shapes.contains(index);
        std::vector<qint64> candidates(shapes.begin(), shapes.end());
        for (auto shape = candidates.rbegin(); shape != candidates.rend(); ++shape) {
            if (*shape == index || !frames.contains(*shape))
                continue;
            const QRectF frame = frames.value(*shape);
            if (noteIsShape ? frame.contains(note) : frame.intersects(note))
                return *shape;
        }
        return -1;
    }
    // What `heightAtWidth` answers; without one, the note's frame height.
    double heightForNote(qint64 index, double newWidth) const override
    {
        return heightAtWidth ? heightAtWidth(index, newWidth) : frames.value(index).height();
    }
    std::function<double(qint64, double)> heightAtWidth;

    // ---- The document font ----
    const tdr::TextAttributes& defaultNoteAttributes() const override { return noteAttributes; }
    // Ends an edit and reloads, as the canvas does.
    void setDefaultNoteAttributes(const tdr::TextAttributes& attributes) override
    {
        noteAttributes = attributes;
        editedIndex = -1;
        reloadData();
    }

    struct SelectRequest {
        std::optional<tdr::IndexSet> indexes;
        bool extend;
    };
    struct EditRequest {
        qint64 index;
        bool select;
        bool resize;
    };

    // What the test sets, and what the canvas holds.
    QHash<qint64, QRectF> frames;
    QHash<qint64, tdr::IndexSet> stuck; // by sticky shape
    tdr::BlockList<QRectF> rects;
    QRectF visible{0, 0, 800, 600};
    tdr::IndexSet selection;
    std::optional<qint64> anchor; // firstSelectedNoteIndex when set, else the lowest selected
    tdr::IndexSet shapes;         // background shapes, by index
    tdr::IndexSet notText;        // picture notes and shapes: never in the way of a new note
    QRectF enclosing;             // what backgroundShapeRectEnclosingNotes answers
    double newNoteHeight = 22.0;
    std::function<std::optional<double>(double)> newNoteHeightForFontSize; // none: no answer
    tdr::IndexSet singleLineFitted; // what the one-line auto-fit questions answer true for
    bool autoSizes = true;
    QWidget* widget = nullptr;
    std::function<void()> onReload; // a test's layout, run on every reload
    qint64 editedIndex = -1;
    std::unique_ptr<tdr::TDRNoteEditor> editor;
    bool editable = true;
    tdr::Color background = tdr::Color::whiteColor();
    QSizeF padding{8.0, 4.0};
    double noteWidth = 200.0;
    QPoint globalOrigin; // where the canvas's top-left corner is on the screen
    bool rightToLeft = false;
    bool autoSizing = false;
    bool spellChecking = false, grammarChecking = false, spellingCorrection = false, insertAndDelete = false,
         quoteSubstitution = false, dashSubstitution = false, textReplacement = false, pageGuides = false;
    std::shared_ptr<tdr::TDRThoughtGroupViewDataSource> source;
    std::shared_ptr<tdr::TDRThoughtGroupViewDelegate> delegateHeld;
    std::function<tdr::IndexSet()> usedIDsProvider;

    // What the coordinator asked.
    int reloadCount = 0;
    int reloadNoteCount = 0;
    int reformatRequests = 0;
    std::vector<QRectF> redrawnRects;
    std::vector<SelectRequest> selectRequests;
    std::vector<QWidget*> firstResponderRequests;
    std::vector<std::optional<tdr::Color>> editorTextColors;
    std::vector<std::optional<tdr::NSTextAlignment>> editorAlignments;
    std::vector<EditRequest> editRequests;
    std::vector<qint64> scrollRequests;
    int selectedFontUpdates = 0;
    std::vector<double> editorIndents;
    int editorFrameRefreshes = 0;
    tdr::TextAttributes noteAttributes;

private:
    QUuid m_id;
};

} // namespace tdrtest
