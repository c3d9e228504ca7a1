#pragma once
// What the coordinator reports to the application's window controller and asks of it. The
// coordinator holds its UI delegate weakly and skips every call once the delegate is gone.
//
// Every operation is required and the order below is the published order. Each is named by the
// first label of its selector after the coordinator argument; the coordinator is always the
// first argument. Main thread only.
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class QContextMenuEvent;
class QMenu;

namespace tdr {

class IndexSet;
class TDRCoordinator;
class TDRNote;
class TDRThoughtGroupView;

class TDRCoordinatorUIDelegate {
public:
    virtual ~TDRCoordinatorUIDelegate() = default;

    // 1. The contextual menu for the clicked notes (note indexes) of the canvas, or none; the
    //    caller owns the menu it gets.
    virtual std::unique_ptr<QMenu> contextualMenuFor(TDRCoordinator& coordinator, TDRThoughtGroupView& view,
                                                     const IndexSet& indexes, const QContextMenuEvent& event) = 0;
    // 2. Notes were added or removed, or the selection changed: the note count shown changes.
    virtual void coordinatorDidUpdateNotesCount(TDRCoordinator& coordinator) = 0;
    // 3. A text file dropped at a board point is to be imported and split into notes.
    virtual void importAndSplitFor(TDRCoordinator& coordinator, const QString& path, QPointF at) = 0;
    // 4. A note dropped on the note-styles table is to become a new style.
    virtual void createNewNoteStyleFrom(TDRCoordinator& coordinator, const std::shared_ptr<TDRNote>& note) = 0;
    // 5. A note dropped on the note-styles table is to redefine the style (its dictionary form).
    virtual void redefine(TDRCoordinator& coordinator, const QVariantMap& style,
                          const std::shared_ptr<TDRNote>& from) = 0;
    // 6. A connection label was double-clicked: edit the label between the two notes; answers
    //    whether that was taken care of.
    virtual bool editLabelConnectingNoteAt(TDRCoordinator& coordinator, qint64 index, qint64 otherIndex) = 0;
    // 7. A paste or a drop was refused as a whole (it held more than one may add): show the
    //    user an alert with this title and message, which name the limit.
    virtual void alertRefusal(TDRCoordinator& coordinator, const QString& title, const QString& message) = 0;

protected:
    TDRCoordinatorUIDelegate() = default;
    TDRCoordinatorUIDelegate(const TDRCoordinatorUIDelegate&) = default;
    TDRCoordinatorUIDelegate& operator=(const TDRCoordinatorUIDelegate&) = default;
};

} // namespace tdr
