#pragma once
// Where the plug-in serves its requests. The canvas is a widget, and Qt makes widgets only on the
// thread of the process's QApplication: with one, a request runs there (at once when called on
// that thread, else queued to it while the caller waits); without any Qt application, the plug-in
// starts its own QApplication, offscreen, on a thread of its own, and serves every request there.
// Under a Qt application that is not a QApplication no widget can be made: nothing runs.
#include <functional>

namespace tdr {

// Runs `work` on the serving thread and waits for it; false when it could not run.
bool runOnQuickLookServingThread(const std::function<void()>& work);

// A command that makes one picture and ends (the thumbnailer) leaves each request's board to the
// end of the process rather than taking it apart note by note: the system takes its memory back
// at once. The module, in any other host, frees each board once its request has answered: the
// canvas on the serving thread, the rest on a pool thread.
void setLeavesBoardsToProcessExit(bool leaves);
bool leavesBoardsToProcessExit();

} // namespace tdr
