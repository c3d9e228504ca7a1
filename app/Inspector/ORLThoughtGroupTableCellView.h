#pragma once
// One row of the note-styles table: a style shown as one note drawn by the board's own canvas,
// in static-preview mode (not editable, gray 0.97 behind it). The cell is that canvas's data
// source and delegate and answers for the one note made from the style dictionary; every request
// to change anything is ignored. The same class, kept off screen, measures the rows.
//
// Include rule: an include flag counts as on when it is true or absent; the faded flag only when
// present and true. Style colours are keyed-archive data.
//
// Files: ORLThoughtGroupTableCellView.cpp (preparing, insets, heights), ...Answers.cpp (the
// canvas's questions). Main thread only.
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace tdr {

class TDRThoughtGroupView;

class ORLThoughtGroupTableCellView final : public QWidget,
                                           public TDRThoughtGroupViewDataSourceDefaults,
                                           public TDRThoughtGroupViewDelegate {
    Q_OBJECT
public:
    using View = TDRThoughtGroupView;

    explicit ORLThoughtGroupTableCellView(QWidget* parent = nullptr);
    ~ORLThoughtGroupTableCellView() override;

    TDRThoughtGroupView* thoughtGroupView() const { return m_thoughtGroupView.get(); }
    // The owning table's contextual menu, shown over the preview (none: no menu).
    using MenuProvider = std::function<std::unique_ptr<QMenu>(const QContextMenuEvent&)>;
    void setMenuProvider(MenuProvider provider) { m_menuProvider = std::move(provider); }

    bool isEnabled() const { return m_enabled; }
    // A disabled cell draws its canvas with the canvas's disabled look.
    void setEnabled(bool enabled);
    bool allowsTextWrap() const { return m_allowsTextWrap; }
    void setAllowsTextWrap(bool allows) { m_allowsTextWrap = allows; }

    // The note from the style: its name ("Untitled Style" when it has none) in the style's font,
    // colours, border, alignment, indent, shadow and faded look; then the insets, and the canvas
    // reloads. The background (when given) becomes the canvas's.
    void prepareWithNoteStyle(const QVariantMap& noteStyle, const QFont& font,
                              const std::optional<Color>& backgroundColor,
                              const std::optional<Color>& defaultTextColor);
    const QVariantMap& noteStyle() const { return m_noteStyle; }
    const std::optional<QVariantMap>& styleAttributes() const { return m_styleAttributes; }
    const AttributedString& attributedString() const { return m_attributedString; }

    // Paddings 3; insets 2 plus what the border adds around the note, plus 4, 4 and 8 for a shadow.
    void updateInsets();
    double leftInset() const { return m_leftInset; }
    double rightInset() const { return m_rightInset; }
    double topInset() const { return m_topInset; }
    double bottomInset() const { return m_bottomInset; }
    double leftPadding() const { return m_leftPadding; }
    double topPadding() const { return m_topPadding; }
    // The cell's height for its note, rounded up.
    double requiredHeight() const;

    // The cell takes the frame; the canvas the frame less the paddings, and it reloads.
    void setFrame(const QRectF& frame);
    // Draws the canvas with its note into the painter at the cell's origin (the table's rows).
    void drawPreview(QPainter& painter);

    // The include rule.
    bool includes(QLatin1StringView flag) const;
    bool isFaded() const;

    // ---- Data source ----------------------------------------------------------------------------------
    qint64 numberOfNotesInThoughtGroupView(View& view) override;
    QPointF positionOfNoteAtIndex(View& view, qint64 index) override;
    QString stringValueForNoteAtIndex(View& view, qint64 index) override;
    void setStringValue(View& view, const QString& string, qint64 index) override;
    void setStringValues(View& view, const QStringList& strings, const IndexSet& indexes) override;
    AttributedString attributedStringValueForNoteAtIndex(View& view, qint64 index) override;
    void setAttributedStringValue(View& view, const AttributedString& string, qint64 index) override;
    void setAttributedStringValues(View& view, const std::vector<AttributedString>& strings,
                                   const IndexSet& indexes) override;
    qint64 newNoteAtPosition(View& view, QPointF position, double width,
                             const std::optional<IndexSet>& connectToNotesAtIndexes, qint64 nearestConnectedNoteIndex,
                             bool replaceExistingConnections,
                             TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) override;
    double widthOfNoteAtIndex(View& view, qint64 index) override;
    double fontSizeOfNoteAtIndex(View& view, qint64 index) override;
    QString accessibilityStringForNoteAtIndex(View& view, qint64 index) override;

    // ---- Delegate ---------------------------------------------------------------------------------------
    qint64 willClickSelectedNoteAtIndex(View& view, qint64 index) override;
    void thoughtGroupViewSelectionDidChange(const Notification& notification) override;
    std::optional<IndexSet> shiftClickSelectionForClickOnNoteAtIndex(View& view, qint64 index) override;
    qint64 nextNoteToSelectInDirection(View& view, TDRThoughtGroupViewConstants::TextDirection direction) override;
    void noteEditorDidChangeHeightAtIndex(View& view, qint64 index, double baselineChange) override;
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View& view, bool& isMultiple) override;
    void willStartResizingNoteAtIndex(View& view, qint64 index) override;
    void didEndResizingNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> textColorForNoteAtIndex(View& view, qint64 index) override;
    qint64 borderThicknessForNoteAtIndex(View& view, qint64 index) override;
    NoteBorderStyle borderTypeForNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> borderColorForNoteAtIndex(View& view, qint64 index) override;
    std::optional<Color> fillColorForNoteAtIndex(View& view, qint64 index) override;
    NSTextAlignment textAlignmentForNoteAtIndex(View& view, qint64 index) override;
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View& view, qint64 index) override;
    double textIndentForNoteAtIndex(View& view, qint64 index) override;
    double defaultIndentIntervalForThoughtGroupView(View& view) override;
    bool canIndentNotesAtIndexes(View& view, const IndexSet& indexes) override;
    ArrowStyle arrowStyleForLineFromNoteAtIndex(View& view, qint64 fromIndex, qint64 toIndex) override;
    void textColorDidChangeToColor(View& view, const Color& color, qint64 index) override;
    bool fadeNoteAtIndex(View& view, qint64 index) override;
    bool noteHasShadowAtIndex(View& view, qint64 index) override;
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(View& view, const IndexSet& indexes,
                                                        const QContextMenuEvent& event) override;
    std::optional<QString> toolTipForNoteAtIndex(View& view, qint64 index) override;
    bool shouldEditNoteAtIndex(View& view, qint64 index) override;
    void didEndEditingNoteAtIndex(View& view, qint64 index) override;
    void noteEditorDidReadSelectionFromPasteboard(View& view, TDRNoteEditor& textView) override;
    void thoughtGroupViewDidReceiveReturnKeyEvent(View& view, Qt::KeyboardModifiers modifierFlags) override;
    void didReceiveTabKeyEvent(View& view, bool isBackTab, const IndexSet& indexes) override;
    void noteEditorDidRefusePaste(View& view, TDRNoteEditor& textView, const PasteRefusal& refusal) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<Color> styleColor(QLatin1StringView key) const;
    NSTextAlignment styleAlignment() const;
    double styleIndent() const;
    void reloadCanvas();

    bool m_enabled = true;
    bool m_allowsTextWrap = false;
    QVariantMap m_noteStyle;
    std::optional<QVariantMap> m_styleAttributes;
    AttributedString m_attributedString;
    double m_leftInset = 0, m_rightInset = 0, m_topInset = 0, m_bottomInset = 0;
    double m_leftPadding = 0, m_rightPadding = 0, m_topPadding = 0, m_bottomPadding = 0;
    MenuProvider m_menuProvider;
    // Last, so it goes first: it holds this cell as its data source and delegate.
    std::unique_ptr<TDRThoughtGroupView> m_thoughtGroupView;
};

} // namespace tdr
