#pragma once
// What the board canvas (TDRThoughtGroupView) asks of the owner of the board's data, note by note.
// The canvas owns no board data and never changes the model itself: every fact about a note is
// asked here, and every change the user's actions call for is requested here.
//
// Contract for any adopter:
// - Note indexes are positions in the board's drawing order, 0 to count - 1 of the latest
//   numberOfNotesInThoughtGroupView answer; -1 means none. After changing the count, order or
//   geometry of notes behind the canvas's back, the owner reloads the canvas before it asks again.
// - The background shapes' drawing order (noteIndexesInDrawingOrderFor, or the ascending order
//   when it answers none) is asked once and kept for drawing until the note list changes: a
//   reload, a layout of the whole board, or notes put in or taken out (notesWereInserted,
//   notesWereRemoved). Layouts of a few notes keep it. An owner whose answer changes otherwise
//   (the shapes reordered) reloads the canvas.
// - Requested changes are applied before the operation returns; the adopter may reload the canvas
//   from inside the operation.
// - Text, width, position and shape height belong to the adopter; the canvas caches only what
//   its layout computes from them.
// - Everything is asked on the main thread.
//
// Every operation is required and the order below is the published order. Each is named by the
// first label of its selector after the canvas argument; the canvas is always the first argument.
// TDRThoughtGroupViewDataSourceDefaults holds neutral answers an adopter may inherit.
#include "Protocols/TDRTGVConstants.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <qnamespace.h>

#include <cstdint>
#include <optional>
#include <vector>

class QMimeData;
class QObject;

namespace tdr {

class AttributedString;
class Image;
class IndexSet;
class Label;
class TDRThoughtGroupView;
enum class BridgedImageFileType : int;

// What a drag over the canvas offers, for validateDrop and acceptDrop.
struct TDRDropInfo {
    const QMimeData* mimeData = nullptr; // the dragged data
    QPointF location;                    // the pointer, in board points
    Qt::DropActions sourceActions;       // what the drag's source allows
    Qt::DropAction proposedAction = Qt::IgnoreAction;
    Qt::KeyboardModifiers modifiers;
    const QObject* source = nullptr; // the widget dragging, when the drag began in this program
    // Which drag this is: the same from the drag's entering the canvas to its drop, another for
    // the next drag; 0 when not known, so that nothing is kept from an earlier call.
    quint64 drag = 0;
};

class TDRThoughtGroupViewDataSource {
public:
    virtual ~TDRThoughtGroupViewDataSource() = default;

    // 1. Number of notes; bounds every note index.
    virtual qint64 numberOfNotesInThoughtGroupView(TDRThoughtGroupView& view) = 0;
    // 2. Top-left corner of the note on the board.
    virtual QPointF positionOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 3. Plain text of the note.
    virtual QString stringValueForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 4. Replace the note's plain text.
    virtual void setStringValue(TDRThoughtGroupView& view, const QString& string, qint64 index) = 0;
    // 5. Replace the plain text of several notes: one string per index, in ascending index order.
    virtual void setStringValues(TDRThoughtGroupView& view, const QStringList& strings, const IndexSet& indexes) = 0;
    // 6. Formatted text of the note.
    virtual AttributedString attributedStringValueForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 7. Replace the note's formatted text.
    virtual void setAttributedStringValue(TDRThoughtGroupView& view, const AttributedString& string, qint64 index) = 0;
    // 8. Replace the formatted text of several notes: one string per index, in ascending order.
    virtual void setAttributedStringValues(TDRThoughtGroupView& view, const std::vector<AttributedString>& strings,
                                           const IndexSet& indexes) = 0;
    // 9. Whether exported text of the note drops its text colour.
    virtual bool removeTextColorWhenExportingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 10. Whether the record is a background shape.
    virtual bool isBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 11. Whether notes stick to the shape.
    virtual bool isStickyBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 12. Whether the note is an image note.
    virtual bool isImageNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 13. The note's picture, or none; when `filename` is given it receives the picture's file
    //     name (none when it has none).
    virtual std::optional<Image> imageForNoteAtIndex(TDRThoughtGroupView& view, qint64 index,
                                                     std::optional<QString>* filename) = 0;
    // 14. File name of an image note, or none.
    virtual std::optional<QString> filenameForImageNoteAt(TDRThoughtGroupView& view, qint64 index) = 0;
    // 15. File type of the note's picture.
    virtual BridgedImageFileType imageTypeForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 16. Make a note at a position with a width, connected to the given notes when there are any;
    //     answers its index. NSNotFound or any negative index: no note was made.
    virtual qint64 newNoteAtPosition(TDRThoughtGroupView& view, QPointF position, double width,
                                     const std::optional<IndexSet>& connectToNotesAtIndexes,
                                     qint64 nearestConnectedNoteIndex, bool replaceExistingConnections,
                                     TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) = 0;
    // 17. Remove the notes.
    virtual void removeNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;
    // 18. Set a note's width and position; `baselineChange` is a vertical change the canvas worked
    //     out (0 when it has none); `affectSelection` lets the change reach the other selected
    //     notes. Answers the position the note was given.
    virtual QPointF setWidth(TDRThoughtGroupView& view, double width, qint64 index, QPointF newPosition,
                             double baselineChange, bool affectSelection) = 0;
    // 19. Stored width of the note.
    virtual double widthOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 20. Stored height of a background shape.
    virtual double heightOfBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 21. Set a shape's size and position.
    virtual void setSize(TDRThoughtGroupView& view, QSizeF size, qint64 index, QPointF newPosition) = 0;
    // 22. Move notes: one position per index, in ascending index order.
    virtual void setPositions(TDRThoughtGroupView& view, const std::vector<QPointF>& positions,
                              const IndexSet& indexes) = 0;
    // 23. Point size of the note's text.
    virtual double fontSizeOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 24. Make the notes' text bigger.
    virtual void increaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;
    // 25. Make the notes' text smaller.
    virtual void decreaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;
    // 26. Indexes of the notes joined to this one, or none.
    virtual std::optional<IndexSet> connectionsForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 27. The label on the connection between the two notes, or none.
    virtual std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(TDRThoughtGroupView& view,
                                                                                      qint64 fromIndex,
                                                                                      qint64 toIndex) = 0;
    // 28. The user double-clicked a connection label; answers whether that was taken care of.
    virtual bool didDoubleClickLabelBetweenNoteAtIndex(TDRThoughtGroupView& view, qint64 index, qint64 otherIndex) = 0;
    // 29. The given notes in the order to draw them, or none. The shapes' answer is kept until
    //     the note list changes (see the contract above).
    virtual std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(TDRThoughtGroupView& view,
                                                                            const IndexSet& indexesToInclude) = 0;
    // 30. Given note indexes in the order the canvas worked out by clusters, the order to use.
    virtual std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(TDRThoughtGroupView& view,
                                                                   const std::vector<qint64>& indexes) = 0;
    // 31. The connection labels among the given notes, or none.
    virtual std::optional<std::vector<Label>> labelsForNotesAt(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;
    // 32. Store changed labels.
    virtual void updateLabels(TDRThoughtGroupView& view, const std::vector<Label>& labels) = 0;
    // 33. Write the dragged notes to the drag data; false: no drag starts.
    virtual bool writeNotesWithIndexes(TDRThoughtGroupView& view, const IndexSet& indexes, qint64 draggedNoteIndex,
                                       QMimeData& pasteboard, QPointF mouseLocation) = 0;
    // 34. What a drop here would do (empty: nothing); `insideNoteIndex` -1 for none.
    virtual Qt::DropActions validateDrop(TDRThoughtGroupView& view, const TDRDropInfo& info,
                                         qint64 insideNoteIndex) = 0;
    // 35. Perform the drop; answers whether it was accepted.
    virtual bool acceptDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, QPointF position,
                            QSizeF dragImageOffset, qint64 insideNoteIndex, qint64 indexOfNoteForNewPosition) = 0;
    // 36. Debug text of one note.
    virtual QString debugDescriptionFor(TDRThoughtGroupView& view, qint64 index) = 0;
    // 37. Debug text of the data store.
    virtual QString thoughtGroupViewDebugDescriptionForDataStore(TDRThoughtGroupView& view) = 0;
    // 38. Debug text of the data manager.
    virtual QString thoughtGroupViewDebugDescriptionForDataManager(TDRThoughtGroupView& view) = 0;
    // 39. Spoken title of a note's accessibility element.
    virtual QString accessibilityStringForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) = 0;
    // 40. Widen or narrow a set of note indexes the canvas collected as a group.
    virtual IndexSet adjustedIndexesForGroupedIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) = 0;

protected:
    TDRThoughtGroupViewDataSource() = default;
    TDRThoughtGroupViewDataSource(const TDRThoughtGroupViewDataSource&) = default;
    TDRThoughtGroupViewDataSource& operator=(const TDRThoughtGroupViewDataSource&) = default;
};

} // namespace tdr
