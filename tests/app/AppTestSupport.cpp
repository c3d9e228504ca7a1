/*
 * Opens a board and adds a note, closing the undo group around each action so that it stays an
 * undo step of its own.
 */
#include "app/AppTestSupport.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/UndoManager.h"

namespace tdrtest {

tdr::ORLMainDocument* openBoardFile(tdr::DocumentController& controller, const QString& path)
{
    std::shared_ptr<tdr::Document> document;
    captureStdout([&] { document = controller.openDocumentWithContentsOfFile(path, false); });
    // A failed opening leaves the pointer null, and the cast below then yields null as well.
    if (document)
        document->undoManager()->closeEventGroup();
    return dynamic_cast<tdr::ORLMainDocument*>(document.get());
}

void addNoteAsTheUserWould(tdr::ORLMainDocument& document, const QString& text)
{
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_NE(document.mainWindowController(), nullptr);
    // Whatever step is open belongs to an earlier event.
    document.undoManager()->closeEventGroup();
    const qint64 id = tdr::UniqueIDManager::nextUniqueID(*document.thoughtGroupView());
    // An empty board gives 300 and two notes give 380.
    const double y = 300.0 + 40.0 * double(document.notes().size());
    document.mainWindowController()->coordinator()->addNote(textNote(text, QPointF(40.0, y), 140.0, id), true);
    document.undoManager()->closeEventGroup();
}

} // namespace tdrtest
