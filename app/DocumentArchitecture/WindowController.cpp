/*
 * Makes a document's window on the first request and passes its commands along a chain rebuilt
 * whenever it is asked for. The menu and the close button reach the controller through weak
 * pointers, because the window can outlive it until the event loop deletes it. The title is set
 * both when the window is made and when a document is assigned, so either may come first.
 */
#include "DocumentArchitecture/WindowController.h"

#include "Application/MainMenu.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Platform/UndoManager.h"

namespace tdr {

namespace {

// One list for every controller, made on first use, so it can be set before any controller exists.
WindowController::ResponderList& applicationResponderList()
{
    static WindowController::ResponderList responders;
    return responders;
}

} // namespace

WindowController::WindowController()
{
    addAction(QStringLiteral("performClose:"), [this](const CommandSender&) { performClose(); });
    // The window's undo and redo go to its document's undo manager.
    addAction(
        QStringLiteral("undo:"),
        [this](const CommandSender&) {
            if (m_document)
                m_document->undoManager()->undo();
        },
        [this](ValidatedUserInterfaceItem& item) {
            // Without a document the item falls back to the title for an empty action name and is
            // disabled.
            const UndoManager* manager = m_document ? m_document->undoManager().get() : nullptr;
            item.title = manager ? manager->undoMenuItemTitle() : UndoManager::undoMenuTitle(QString());
            return manager && manager->canUndo();
        });
    addAction(
        QStringLiteral("redo:"),
        [this](const CommandSender&) {
            if (m_document)
                m_document->undoManager()->redo();
        },
        [this](ValidatedUserInterfaceItem& item) {
            const UndoManager* manager = m_document ? m_document->undoManager().get() : nullptr;
            item.title = manager ? manager->redoMenuItemTitle() : UndoManager::redoMenuTitle(QString());
            return manager && manager->canRedo();
        });
}

WindowController::~WindowController()
{
    if (!m_window)
        return;
    // The window lives on until deleteLater takes effect; without its handler, a close request in
    // that time goes nowhere.
    m_window->setCloseRequestHandler(nullptr);
    m_window->hide();
    // Not at once: the controller may go while the window is handling its own close event.
    m_window->deleteLater();
}

DocumentWindow* WindowController::window()
{
    if (m_window)
        return m_window;
    // Stored before the loading steps below, so that a subclass calling window() from one of them
    // gets this window instead of making another.
    m_window = new DocumentWindow();
    // Empty until a shared_ptr owns the controller: a window made earlier, say in a subclass's
    // constructor, would have a close button and menu that do nothing.
    const std::weak_ptr<WindowController> weakSelf = weak_from_this();
    m_window->setCloseRequestHandler([weakSelf] {
        if (const std::shared_ptr<WindowController> self = weakSelf.lock())
            self->performClose();
    });
    installMainMenu(*m_window, [weakSelf] {
        const std::shared_ptr<WindowController> self = weakSelf.lock();
        return self ? self->responderChain() : ResponderChain();
    });
    loadWindowContents(*m_window);
    synchronizeWindowTitleWithDocumentName();
    windowDidLoad();
    return m_window;
}

void WindowController::showWindow()
{
    DocumentWindow* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void WindowController::setDocument(Document* document)
{
    m_document = document;
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::performClose()
{
    if (!m_document)
        return;
    // Keeps the document alive through close(), which may release its other owners and this
    // controller with them. Nothing here touches the controller afterwards.
    const std::shared_ptr<Document> document = m_document->shared_from_this();
    if (document->canCloseDocument())
        document->close();
}

ResponderChain WindowController::responderChain()
{
    std::vector<Responder*> responders = viewResponders();
    responders.push_back(this);
    if (m_document)
        responders.push_back(m_document);
    for (Responder* responder : applicationResponders())
        responders.push_back(responder);
    return ResponderChain(std::move(responders));
}

std::vector<Responder*> WindowController::viewResponders() { return {}; }

void WindowController::setApplicationResponders(ResponderList responders)
{
    applicationResponderList() = std::move(responders);
}

std::vector<Responder*> WindowController::applicationResponders()
{
    // Calling an empty std::function throws, hence the test.
    return applicationResponderList() ? applicationResponderList()() : std::vector<Responder*>();
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!m_window || !m_document)
        return;
    // Qt shows "[*]" as an asterisk while the window is marked modified and drops it otherwise:
    // "Plan[*]" reads "Plan*" or "Plan". The marker has to be in the title for setWindowModified
    // to show.
    m_window->setWindowTitle(m_document->displayName() + QStringLiteral("[*]"));
    m_window->setWindowModified(m_document->isDocumentEdited());
}

void WindowController::loadWindowContents(DocumentWindow&) {}

void WindowController::windowDidLoad() {}

} // namespace tdr
