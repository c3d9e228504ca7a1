#pragma once
// The program's life from the first window to the last: what `tandrel` runs, and the test program
// with it.
//
// Start: the untitled boards an earlier run left in the autosave folder come back; with no file
// named, the last session's windows reopen too, and when nothing opened at all a new untitled
// board does; each file named opens in a window of its own. Every board's window shows at once,
// the reading's progress in it until the board is read (DocumentController::setReadsInBackground);
// a board that cannot be read closes its window, and one alert names them all once every reading
// has ended. When files were named and nothing opened, the program ends with status 1 (each
// failure said why). The program ends, with status
// 0, when its last board window has closed (LastBoardEnding.h). SIGTERM, SIGHUP and SIGINT end
// the event loop, or the launch between two boards, with status 0 (TerminationSignal.h); the
// boards the launch had not opened yet stay where they were. After the event loop, any document still
// open keeps its changes without asking (ORLApplication::closeDocumentsUnattended: saved to its
// file, or to its autosave file), closes, and every save under way finishes; when some
// document's changes could be kept nowhere, the status is 1 (the log says where they were tried).
#include <QStringList>
#include <functional>

namespace tdr {

class ORLApplication;
class ORLDocumentController;

// `didFinishLaunching` runs once the launch's boards are read (their windows showed at once, with
// the reading's progress): before the event loop when none was read in the background, else in it.
int runApplication(ORLApplication& application, ORLDocumentController& documentController, const QStringList& files,
                   const std::function<void()>& didFinishLaunching = nullptr);

} // namespace tdr
