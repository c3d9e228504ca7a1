#pragma once
// Where the notes made from dropped files and from Draftwell's note objects go. Text and link notes
// stand in a column from the drop point less the text padding, each 6 points below the one before;
// pictures cascade 20 points apart from an anchor that the first picture's proportions and the
// drag's pointer offset set; every note is as wide as the larger of the default note width and 400.
#include <QPointF>
#include <QSizeF>

#include <memory>
#include <vector>

namespace tdr {

class AttributedString;
class TDRCoordinator;
class TDRNote;
class TDRThoughtGroupView;

class DroppedNotesLayout {
public:
    DroppedNotesLayout(const TDRCoordinator& coordinator, const TDRThoughtGroupView& view, QPointF drop);

    double width() const { return m_width; }
    // The next note of the text column, holding `text`; the column moves below it, measured as the
    // board draws it. None when no note could be made.
    std::shared_ptr<TDRNote> newTextNote(const AttributedString& text);
    // Places a picture note in the cascade and gives it the width.
    void placePicture(TDRNote& note, QSizeF pictureSize);

private:
    const TDRCoordinator& m_coordinator;
    const TDRThoughtGroupView& m_view;
    QPointF m_drop;
    double m_width;
    QPointF m_textPosition;
    QPointF m_anchor;
    bool m_hasAnchor = false;
    double m_cascade = 0;
};

// Notes a drop made that would land left of x 0 or above y 0 move right and down together, just
// enough; the board's own notes stay. Every position ends within the board's limits.
void keepDroppedNotesOnBoard(const std::vector<std::shared_ptr<TDRNote>>& notes);

} // namespace tdr
