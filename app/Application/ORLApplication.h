#pragma once
// The application object. Quitting ("terminate:") first cleans up every open document (a note
// being edited is committed and its document saved; every document's window state is written),
// then closes the documents and leaves the event loop.
#include "Platform/Responder.h"

#include <QApplication>

namespace tdr {

class DocumentController;

class ORLApplication final : public QApplication, public ActionTable {
    Q_OBJECT
public:
    // Names the application "Tandrel" (preferences, folders and window titles follow the name).
    ORLApplication(int& argc, char** argv);
    ~ORLApplication() override;

    void terminate();
    // The clean-up before quitting: cleanUpBeforeClose for each main document of the controller,
    // in its order.
    static void cleanUpDocumentsBeforeQuitting(DocumentController& controller);
};

} // namespace tdr
