#pragma once
// Sheets: dialogs modal to one document window, begun inside the document's synchronous-waiting
// activity, so no save of that document starts while one is open (an autosave due meanwhile waits
// for its end). The call returns at once; the end is reported with the dialog's result code.
//
// The first form is the application's, for any sheet with its end handler: its activity ends when
// the dialog finishes or is destroyed, whichever comes first. The second is the save and open
// panels', with a completion handler: its activity covers only the start of the panel, so the
// document's saves go on while the panel is open. Either handler runs once, only when the dialog
// finishes. A document of null runs the sheet without an activity. A sheet that ends holding the keyboard gives it back to
// its window. Main thread only.
#include <functional>

class QDialog;
class QWidget;

namespace tdr {

class Document;

void beginSheetWithSynchronousWaiting(QDialog& sheet, QWidget& window, Document* document,
                                      std::function<void(int returnCode)> didEnd);
void beginSheet(QDialog& panel, QWidget& window, Document* document,
                std::function<void(int returnCode)> completionHandler);

} // namespace tdr
