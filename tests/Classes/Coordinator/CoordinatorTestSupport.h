#pragma once
// A document's data manager with a fake canvas and a coordinator bound to it, the way a window
// sets one up, with an undo manager that makes one step per registration (no event loop needed).
#include "Classes/Coordinator/FakeCoordinatorCanvas.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Image.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QImage>
#include <QMenu>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace tdrtest {

// The board's two Paste commands: Edit ▸ Paste, and the contextual menu's Paste at (50, 50).
inline std::vector<std::function<void()>> pasteCommands(tdr::TDRCoordinator& coordinator)
{
    return {
        [&coordinator] { coordinator.paste(); },
        [&coordinator] {
            coordinator.setContextualMenuLocation(QPointF(50, 50));
            coordinator.pasteFromContextualMenu();
        },
    };
}

inline std::shared_ptr<tdr::UndoManager> stepPerRegistrationUndoManager()
{
    auto undo = std::make_shared<tdr::UndoManager>();
    undo->setGroupsByEvent(false);
    return undo;
}

// A note of a kind, with an id: a text note, an image note (an item with a picture) or a shape.
enum class Kind { text, image, shape };

inline std::shared_ptr<tdr::TDRNote> makeNote(Kind kind, qint64 uniqueID = -1)
{
    auto note = std::make_shared<tdr::TDRNote>();
    note->setUniqueID(uniqueID);
    note->setItemType(kind == Kind::shape ? tdr::TDRNote::NoteType::shape : tdr::TDRNote::NoteType::item);
    if (kind == Kind::image) {
        QImage pixels(4, 4, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        note->setImage(tdr::Image(pixels));
    }
    return note;
}

// Counts the note-count updates and keeps the alerts it is asked to show; answers nothing else.
class CountingUIDelegate : public tdr::TDRCoordinatorUIDelegate {
public:
    std::unique_ptr<QMenu> contextualMenuFor(tdr::TDRCoordinator&, tdr::TDRThoughtGroupView&, const tdr::IndexSet&,
                                             const QContextMenuEvent&) override
    {
        return nullptr;
    }
    void coordinatorDidUpdateNotesCount(tdr::TDRCoordinator&) override { ++countUpdates; }
    void importAndSplitFor(tdr::TDRCoordinator&, const QString&, QPointF) override {}
    void createNewNoteStyleFrom(tdr::TDRCoordinator&, const std::shared_ptr<tdr::TDRNote>&) override {}
    void redefine(tdr::TDRCoordinator&, const QVariantMap&, const std::shared_ptr<tdr::TDRNote>&) override {}
    bool editLabelConnectingNoteAt(tdr::TDRCoordinator&, qint64, qint64) override { return false; }
    void alertRefusal(tdr::TDRCoordinator&, const QString& title, const QString& message) override
    {
        alerts.push_back({title, message});
    }

    int countUpdates = 0;
    struct Alert {
        QString title;
        QString message;
    };
    std::vector<Alert> alerts;
};

// Notes with the ids given, in order.
inline tdr::DataStore::Notes textNotesWithIDs(std::initializer_list<qint64> ids)
{
    tdr::DataStore::Notes notes;
    for (qint64 id : ids)
        notes.push_back(makeNote(Kind::text, id));
    return notes;
}

// `count` text notes, ids 0 to count - 1.
inline tdr::DataStore::Notes textNotes(int count)
{
    tdr::DataStore::Notes notes;
    for (int i = 0; i < count; ++i)
        notes.push_back(makeNote(Kind::text, i));
    return notes;
}

// One value of each of the board's notes, in drawing order: `read` is a getter of TDRNote or
// anything else callable with a note.
template <class Read>
auto valuesOf(const tdr::DataStore& store, Read read)
{
    std::vector<std::decay_t<std::invoke_result_t<Read&, const tdr::TDRNote&>>> values;
    for (const auto& note : store.notes())
        values.push_back(std::invoke(read, *note));
    return values;
}

// The unique ids of the board's notes in drawing order.
inline std::vector<qint64> idsInOrder(const tdr::DataStore& store)
{
    std::vector<qint64> ids;
    for (const auto& note : store.notes())
        ids.push_back(note ? note->uniqueID() : -2);
    return ids;
}

// A data manager showing the notes on `shown`, with a coordinator over it that registers with
// `undoManager` (none: the coordinator is given no undo manager).
template <class Canvas>
struct BoardOnCanvas {
    BoardOnCanvas(tdr::DataStore::Notes notes, std::shared_ptr<Canvas> shown,
                  std::shared_ptr<tdr::UndoManager> undoManager)
        : canvas(std::move(shown)), undo(std::move(undoManager))
    {
        manager->setThoughtGroupView(canvas);
        manager->dataStore()->setNotes(std::move(notes));
        coordinator = tdr::TDRCoordinator::create(manager);
        if (undo)
            coordinator->setUndoManager(undo);
    }

    tdr::DataStore& store() const { return *manager->dataStore(); }

    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<tdr::UndoManager> undo;
    std::shared_ptr<tdr::TDRCoordinator> coordinator;
};

struct CoordinatedBoard : BoardOnCanvas<FakeCoordinatorCanvas> {
    explicit CoordinatedBoard(tdr::DataStore::Notes notes = {},
                              std::shared_ptr<FakeCoordinatorCanvas> fake = std::make_shared<FakeCoordinatorCanvas>())
        : BoardOnCanvas(std::move(notes), std::move(fake), stepPerRegistrationUndoManager())
    {
    }
};

} // namespace tdrtest
