#pragma once
// Runs one window of a document. The window is made when first asked for (window()): an empty
// DocumentWindow with the main menu, filled by loadWindowContents, then windowDidLoad. Commands
// sent in the window go through responderChain(): the responders of the focused views (a
// subclass names them), the controller, its document, then the application's.
//
// Commands: "performClose:" (the window's close button does the same): the document closes when
// it may; "undo:" and "redo:" over the document's undo manager, titled "Undo <action name>" and
// "Redo <action name>". Held by its document (std::shared_ptr); it holds its document by pointer only, set
// while it belongs to one. Main thread only.
#include "Platform/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace tdr {

class Document;
class DocumentWindow;

class WindowController : public ActionTable, public std::enable_shared_from_this<WindowController> {
public:
    WindowController();
    // The window is hidden and deleted once control is back in the event loop.
    ~WindowController() override;
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // Loads the window on the first call.
    DocumentWindow* window();
    DocumentWindow* windowIfLoaded() const { return m_window; }
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

    Document* document() const { return m_document; }
    virtual void setDocument(Document* document);

    // The document closes when it may (Document::canCloseDocument), taking this window with it.
    void performClose();

    ResponderChain responderChain();
    // The responders before the controller in the chain: the focused views'. None here.
    virtual std::vector<Responder*> viewResponders();
    // The responders at the end of every window's chain (the application's).
    using ResponderList = std::function<std::vector<Responder*>()>;
    static void setApplicationResponders(ResponderList responders);
    // Those responders now; none while none are set.
    static std::vector<Responder*> applicationResponders();

    // The title is the document's name, marked while it has unsaved changes.
    virtual void synchronizeWindowTitleWithDocumentName();

protected:
    // Fills the new window (its central widget and the rest).
    virtual void loadWindowContents(DocumentWindow& window);
    // After the window is made and filled, before it is handed out.
    virtual void windowDidLoad();

private:
    DocumentWindow* m_window = nullptr; // owned
    Document* m_document = nullptr;
};

} // namespace tdr
