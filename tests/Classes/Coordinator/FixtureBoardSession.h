#pragma once
// One board as a window shows it: read from a fixture's bytes, on a real canvas, its coordinator
// making one step per event; stacks and fitted notes put right and the history emptied, as on
// opening.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/IndexSet.h"
#include "Platform/UndoManager.h"

#include "Classes/Coordinator/BoardFileBytes.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <optional>
#include <vector>

namespace tdrtest {

struct FixtureBoardSession {
    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    std::shared_ptr<tdr::TDRThoughtGroupView> canvas = std::make_shared<tdr::TDRThoughtGroupView>();
    std::shared_ptr<tdr::TDRCoordinator> coordinator;
    std::shared_ptr<tdr::UndoManager> undo = std::make_shared<tdr::UndoManager>();

    explicit FixtureBoardSession(const QByteArray& bytes)
    {
        captureStdout([&] {
            manager->setThoughtGroupView(canvas);
            manager->update(bytes);
            coordinator = tdr::TDRCoordinator::create(manager);
            undo->setGroupsByEvent(true);
            coordinator->setUndoManager(undo);
            canvas->setUndoManager(undo);
            canvas->reloadData();
            manager->dataStore()->fixUpStackedAndSingleLineNotes();
            canvas->reloadData();
            undo->closeEventGroup();
            undo->removeAllActions();
        });
    }
    // The bytes of a fixture, by its path under the fixtures.
    static QByteArray fixtureBytes(const QString& fixture)
    {
        QFile file(fixturePath(fixture));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    qint64 count() const { return qint64(manager->dataStore()->notes().size()); }
    const tdr::DataStore::NoteList& notes() const { return manager->dataStore()->notes(); }
    QByteArray written() const { return boardFileBytes(*manager).value_or(QByteArray("(not written)")); }
    QByteArray writtenAfresh() const { return boardFileBytesAfresh(*manager).value_or(QByteArray("(not written)")); }
    // The same from inside an edit, whose output is captured already.
    QByteArray writtenWithinEdit() const
    {
        const std::optional<tdr::DataStore::Snapshot> snapshot = manager->dataStore()->snapshot(*manager);
        return snapshot ? tdr::DataStore::asXml(*snapshot).value_or(QByteArray()) : QByteArray("(not written)");
    }
    // The end of one event: deferred work runs, its undo group closes.
    void endEvent() const
    {
        QCoreApplication::processEvents();
        undo->closeEventGroup();
    }
    // The selection of other notes while a note is edited comes from a click on the board, which
    // ends the edit first, as an event of its own; the steps it makes are kept for the run.
    void selectAs(const tdr::IndexSet& selection)
    {
        const qint64 edited = canvas->editedNoteIndex();
        if (edited >= 0 && selection != tdr::IndexSet(edited)) {
            const int before = undo->changeCount();
            canvas->endEditingByTakingFocus();
            endEvent();
            if (undo->changeCount() != before)
                clickedAway.push_back(writtenWithinEdit());
        }
        canvas->selectNoteIndexes(selection, false);
        endEvent();
    }
    std::vector<QByteArray> clickedAway; // the boards after the steps an edit made before its own
};

} // namespace tdrtest
