/*
 * Joins the data source and the delegate of a canvas in one object, so a test can hand the same
 * instance over for both roles. Set the public defaults before the canvas asks for text, colours
 * or labels, since each answer reads them afresh. The request counter is public as well and
 * nothing here resets it, so a test sets it to zero or compares it before and after. Index
 * arguments may be out of range: the answers then fall back to neutral values instead of failing.
 */
#pragma once
// A board source for tests and benchmarks: the data source and delegate of a canvas, answering
// from the notes of a data store and ignoring every command, so the canvas shows the board as a
// read-only picture. Questions about editing, selection, dragging and menus get fixed answers
// under which nothing changes.
#include "Platform/Color.h"
#include "Protocols/TDRThoughtGroupViewDataSourceDefaults.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QFont>

#include <memory>
#include <optional>

namespace tdr {
class DataStore;
class TDRNote;
} // namespace tdr

namespace tdrtest {

// The data source base supplies defaults for questions not overridden here. The overrides take the
// view first because one source may serve several; no answer is stored per view.
class ReadOnlyBoardSource : public tdr::TDRThoughtGroupViewDataSourceDefaults,
                                  public tdr::TDRThoughtGroupViewDelegate {
public:
    using View = tdr::TDRThoughtGroupView;

    // Shares ownership of the store, so the notes stay alive as long as this object does. A null
    // store is allowed and acts as a board without notes.
    explicit ReadOnlyBoardSource(std::shared_ptr<tdr::DataStore> store);
    ~ReadOnlyBoardSource() override;

    // Returns a reference to the member, valid as long as this object; copy the pointer to keep
    // the store longer.
    const std::shared_ptr<tdr::DataStore>& store() const { return m_store; }

    // The document's defaults the notes are shown with: no font means the default font; no text
    // colour means each note's own or none.
    std::optional<QFont> defaultFont;
    // Used in two ways: for a note it steps in only when the note has no colour of its own, but
    // for a connection label it is used whenever set.
    std::optional<tdr::Color> defaultTextColor;

    // Counts of questions, for tests that check how often the canvas asks.
    int numberOfNotesRequests = 0;

    // ---- Data source -------------------------------------------------------------------------------
    qint64 numberOfNotesInThoughtGroupView(View& view) override;
    // A missing note gives the point (0, 0), which a real note can have too, so check an index
    // against the number of notes.
    QPointF positionOfNoteAtIndex(View& view, qint64 index) override;
    QString stringValueForNoteAtIndex(View& view, qint64 index) override;
    void setStringValue(View& view, const QString& string, qint64 index) override;
    void setStringValues(View& view, const QStringList& strings, const tdr::IndexSet& indexes) override;
    // Built anew on each call from the note, the defaults above and the view's background and text
    // direction.
    tdr::AttributedString attributedStringValueForNoteAtIndex(View& view, qint64 index) override;
    void setAttributedStringValue(View& view, const tdr::AttributedString& string, qint64 index) override;
    void setAttributedStringValues(View& view, const std::vector<tdr::AttributedString>& strings,
                                   const tdr::IndexSet& indexes) override;
    bool isBackgroundShapeAtIndex(View& view, qint64 index) override;
    bool isStickyBackgroundShapeAtIndex(View& view, qint64 index) override;
    bool isImageNoteAtIndex(View& view, qint64 index) override;
    // The file name pointer may be null when the caller doesn't need the name.
    std::optional<tdr::Image> imageForNoteAtIndex(View& view, qint64 index, std::optional<QString>* filename) override;
    // The result is above zero for any index, as notes without a usable width get a fixed one.
    double widthOfNoteAtIndex(View& view, qint64 index) override;
    double heightOfBackgroundShapeAtIndex(View& view, qint64 index) override;
    double fontSizeOfNoteAtIndex(View& view, qint64 index) override;
    // The indexes refer to the store's present list, so they go stale when notes are added,
    // removed or moved in it.
    std::optional<tdr::IndexSet> connectionsForNoteAtIndex(View& view, qint64 index) override;
    // No value for a missing note, for two equal indexes, and for a label that is absent or empty,
    // so a caller that gets a value has text to draw.
    std::optional<tdr::AttributedString> attributedLabelForConnectionFromNoteIndex(View& view, qint64 fromIndex,
                                                                                   qint64 toIndex) override;
    // Ignores its arguments and returns -1, so callers must test the result before using it as an
    // index.
    qint64 newNoteAtPosition(View& view, QPointF position, double width,
                             const std::optional<tdr::IndexSet>& connectToNotesAtIndexes,
                             qint64 nearestConnectedNoteIndex, bool replaceExistingConnections,
                             tdr::TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) override;
    std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(View& view, const std::vector<qint64>& indexes) override;

    // ---- Delegate ------------------------------------------------------------------------------------
    qint64 willClickSelectedNoteAtIndex(View& view, qint64 index) override;
    void thoughtGroupViewSelectionDidChange(const tdr::Notification& notification) override;
    // Returning no value proposes no selection of its own for the click.
    std::optional<tdr::IndexSet> shiftClickSelectionForClickOnNoteAtIndex(View& view, qint64 index) override;
    qint64 nextNoteToSelectInDirection(View& view, tdr::TDRThoughtGroupViewConstants::TextDirection direction) override;
    void noteEditorDidChangeHeightAtIndex(View& view, qint64 index, double baselineChange) override;
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View& view, bool& isMultiple) override;
    void willStartResizingNoteAtIndex(View& view, qint64 index) override;
    void didEndResizingNoteAtIndex(View& view, qint64 index) override;
    // No value has two causes: no such note, or neither the note nor the document sets a colour.
    std::optional<tdr::Color> textColorForNoteAtIndex(View& view, qint64 index) override;
    qint64 borderThicknessForNoteAtIndex(View& view, qint64 index) override;
    tdr::NoteBorderStyle borderTypeForNoteAtIndex(View& view, qint64 index) override;
    std::optional<tdr::Color> borderColorForNoteAtIndex(View& view, qint64 index) override;
    std::optional<tdr::Color> fillColorForNoteAtIndex(View& view, qint64 index) override;
    tdr::NSTextAlignment textAlignmentForNoteAtIndex(View& view, qint64 index) override;
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View& view, qint64 index) override;
    // Level times interval, in the unit that the next method reports.
    double textIndentForNoteAtIndex(View& view, qint64 index) override;
    double defaultIndentIntervalForThoughtGroupView(View& view) override;
    bool canIndentNotesAtIndexes(View& view, const tdr::IndexSet& indexes) override;
    // Ask once for each end of a line, with the indexes swapped, to learn of both arrowheads.
    tdr::ArrowStyle arrowStyleForLineFromNoteAtIndex(View& view, qint64 fromIndex, qint64 toIndex) override;
    void textColorDidChangeToColor(View& view, const tdr::Color& color, qint64 index) override;
    bool fadeNoteAtIndex(View& view, qint64 index) override;
    bool noteHasShadowAtIndex(View& view, qint64 index) override;
    // The result is null, so a caller must check it before showing a menu.
    std::unique_ptr<QMenu> contextualMenuForNoteIndexes(View& view, const tdr::IndexSet& indexes,
                                                        const QContextMenuEvent& event) override;
    std::optional<QString> toolTipForNoteAtIndex(View& view, qint64 index) override;
    bool shouldEditNoteAtIndex(View& view, qint64 index) override;
    void didEndEditingNoteAtIndex(View& view, qint64 index) override;
    void noteEditorDidReadSelectionFromPasteboard(View& view, tdr::TDRNoteEditor& textView) override;
    void thoughtGroupViewDidReceiveReturnKeyEvent(View& view, Qt::KeyboardModifiers modifierFlags) override;
    void didReceiveTabKeyEvent(View& view, bool isBackTab, const tdr::IndexSet& indexes) override;
    void noteEditorDidRefusePaste(View& view, tdr::TDRNoteEditor& textView, const tdr::PasteRefusal& refusal) override;

private:
    // The note at the index; null outside the notes.
    tdr::TDRNote* noteAt(qint64 index) const;

    // Set once in the constructor and not replaced afterwards; may be null.
    std::shared_ptr<tdr::DataStore> m_store;
};

} // namespace tdrtest
