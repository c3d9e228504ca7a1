#pragma once
// The application object. Quitting ("terminate:") first cleans up every open document (a note
// being edited is committed and its document saved; every document's window state is written),
// then keeps every document's changes (each saved to its file, an untitled board to its autosave
// file, asking only where that fails), freezes the list of the session's windows, closes the
// documents and leaves the event loop. A quit is refused while a sheet is open on a document's
// window, and cancelled when the user cancels a question. SIGTERM quits without asking anyone
// (terminateUnattended).
#include "Platform/Responder.h"

#include <QApplication>
#include <QVariantMap>
#include <functional>

namespace tdr {

class DocumentController;
struct ReportedException;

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
    // What terminate does before leaving the event loop: the clean-up, every document's changes
    // kept, the session frozen and every document closed. False, with every document still open,
    // when a sheet is open or the user cancels.
    static bool closeDocumentsForQuitting(DocumentController& controller);

    // Quitting with nobody to answer (SIGTERM, SIGHUP or SIGINT, TerminationSignal.h; `cause` names
    // it in the log): the list of the session's windows stays as it is now
    // (DocumentController::endSessionUnattended), and the event loop ends at once with status 0,
    // with every loop nested in it (an alert's, which answers as Escape does; a dialog's): not Qt's
    // quit, which closes the windows one by one, where a close may ask or be refused.
    // runApplication then closes the documents unattended. Called while no loop runs (the launch),
    // it only sets the flag that runApplication asks. Later calls change nothing.
    void terminateUnattended(const QString& cause = QStringLiteral("SIGTERM"));
    bool isTerminatingUnattended() const { return m_terminatingUnattended; }
    // The end of the program with nobody to answer (after SIGTERM, or whenever the event loop
    // ended under open documents): the session's list as it stands is kept, then every document
    // keeps its changes as an autosave keeps them (Document::keepChangesUnattended: sheets
    // cancelled, an edit in progress committed, a save under way finished; changes its file
    // refused go to the Autosave folder), writes its window state and closes. Nothing is asked or
    // shown; what cannot be kept (each place tried, and why), and where changes went that were
    // kept aside, is logged. False when some document's changes could not be kept anywhere.
    static bool closeDocumentsUnattended(DocumentController& controller);

    // ---- Exceptions (ORLApplicationExceptions.cpp) ----------------------------------------------
    // An exception thrown by an event handler is reported (reportException) and the program goes
    // on; signals and slots outside event delivery are not covered.
    bool notify(QObject* receiver, QEvent* event) override;
    // What notify does around the delivery: its answer, or false after reporting what it threw.
    static bool deliverReportingExceptions(const std::function<bool()>& deliver);
    // Logs it, then shows the exception reporter (none for an exception it ignores); anything
    // thrown while reporting is dropped.
    static void reportException(const ReportedException& exception);
    // "EmailAddress" (the support address) and "AppBuildNumber" (empty without one), both fixed
    // when the program is built.
    static QVariantMap applicationInformation();

private:
    bool m_terminatingUnattended = false;
};

} // namespace tdr
