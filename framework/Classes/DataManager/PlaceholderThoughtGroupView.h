#pragma once
// The canvas a data manager holds until the document's window gives it the real one. It lays
// nothing out and draws nothing, but it keeps what reading a document applies to the canvas (the
// lock, the background colour, the text padding), so those land somewhere before the window
// exists. It has an id of its own: unique ids asked for with it come from its own counter.
#include "Platform/Color.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QSizeF>

namespace tdr {

class PlaceholderThoughtGroupView final : public TDRThoughtGroupViewInterface {
public:
    // A new random id, editable, the canvas defaults for colour and padding.
    PlaceholderThoughtGroupView();

    QUuid id() const override { return m_id; }

    bool isEditable() const override { return m_isEditable; }
    void setIsEditable(bool editable) override { m_isEditable = editable; }

    Color backgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) override { m_backgroundColor = color; }

    QSizeF textNotePadding() const override { return m_textNotePadding; }
    void setTextNotePadding(const QSizeF& padding) override { m_textNotePadding = padding; }

    // Nothing is laid out: no frames, nothing fitted, nothing shown.
    QRectF rectOfNoteAtIndex(qint64) const override { return QRectF(); }
    bool isAutoFittedItemAtIndex(qint64) const override { return false; }
    void autoFitNotesAtIndexes(const IndexSet&, double) override {}
    void reloadData() override {}
    IndexSet usedUniqueIDs() const override;

    // In no window, at full size, nothing selected or shown.
    double scaleFactor() const override { return 1.0; }
    QRectF visibleRect() const override { return QRectF(); }
    IndexSet selectedNoteIndexes() const override;
    bool arrowKeysMoveNotes() const override { return false; }
    std::optional<QString> windowSavedFrame() const override { return std::nullopt; }
    bool windowIsFullScreen() const override { return false; }

private:
    QUuid m_id;
    bool m_isEditable = true;
    Color m_backgroundColor;
    QSizeF m_textNotePadding;
};

} // namespace tdr
