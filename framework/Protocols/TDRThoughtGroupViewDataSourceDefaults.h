#pragma once
// Neutral answers for a board data source, to inherit. Questions answer false, 0, none, the empty
// text or list, no drop, PNG; a new note is never made (NSNotFound); setWidth answers the position
// it was given and adjustedIndexesForGroupedIndexes the set it was given; commands do nothing.
// filenameForImageNoteAt asks this adopter's imageForNoteAtIndex for the name.
//
// The count, the position and the six text operations have no neutral answer: they stay pure, so
// an adopter that leaves one out does not compile. The canvas itself never relies on these answers.
#include "Protocols/TDRThoughtGroupViewDataSource.h"

namespace tdr {

class TDRThoughtGroupViewDataSourceDefaults : public TDRThoughtGroupViewDataSource {
public:
    bool removeTextColorWhenExportingNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool isBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool isStickyBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    bool isImageNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<Image> imageForNoteAtIndex(TDRThoughtGroupView& view, qint64 index,
                                             std::optional<QString>* filename) override;
    std::optional<QString> filenameForImageNoteAt(TDRThoughtGroupView& view, qint64 index) override;
    BridgedImageFileType imageTypeForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    qint64 newNoteAtPosition(TDRThoughtGroupView& view, QPointF position, double width,
                             const std::optional<IndexSet>& connectToNotesAtIndexes, qint64 nearestConnectedNoteIndex,
                             bool replaceExistingConnections,
                             TDRThoughtGroupViewConstants::NoteConnectionStyle connectionType) override;
    void removeNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    QPointF setWidth(TDRThoughtGroupView& view, double width, qint64 index, QPointF newPosition, double baselineChange,
                     bool affectSelection) override;
    double widthOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    double heightOfBackgroundShapeAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void setSize(TDRThoughtGroupView& view, QSizeF size, qint64 index, QPointF newPosition) override;
    void setPositions(TDRThoughtGroupView& view, const std::vector<QPointF>& positions,
                      const IndexSet& indexes) override;
    double fontSizeOfNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    void increaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    void decreaseFontSizeOfNotesAtIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    std::optional<IndexSet> connectionsForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(TDRThoughtGroupView& view,
                                                                              qint64 fromIndex,
                                                                              qint64 toIndex) override;
    bool didDoubleClickLabelBetweenNoteAtIndex(TDRThoughtGroupView& view, qint64 index, qint64 otherIndex) override;
    std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(TDRThoughtGroupView& view,
                                                                    const IndexSet& indexesToInclude) override;
    std::vector<qint64> shouldUseTopToBottomNoteIndexOrder(TDRThoughtGroupView& view,
                                                           const std::vector<qint64>& indexes) override;
    std::optional<std::vector<Label>> labelsForNotesAt(TDRThoughtGroupView& view, const IndexSet& indexes) override;
    void updateLabels(TDRThoughtGroupView& view, const std::vector<Label>& labels) override;
    bool writeNotesWithIndexes(TDRThoughtGroupView& view, const IndexSet& indexes, qint64 draggedNoteIndex,
                               QMimeData& pasteboard, QPointF mouseLocation) override;
    Qt::DropActions validateDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, qint64 insideNoteIndex) override;
    bool acceptDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, QPointF position, QSizeF dragImageOffset,
                    qint64 insideNoteIndex, qint64 indexOfNoteForNewPosition) override;
    QString debugDescriptionFor(TDRThoughtGroupView& view, qint64 index) override;
    QString thoughtGroupViewDebugDescriptionForDataStore(TDRThoughtGroupView& view) override;
    QString thoughtGroupViewDebugDescriptionForDataManager(TDRThoughtGroupView& view) override;
    QString accessibilityStringForNoteAtIndex(TDRThoughtGroupView& view, qint64 index) override;
    IndexSet adjustedIndexesForGroupedIndexes(TDRThoughtGroupView& view, const IndexSet& indexes) override;

protected:
    TDRThoughtGroupViewDataSourceDefaults() = default;
};

} // namespace tdr
