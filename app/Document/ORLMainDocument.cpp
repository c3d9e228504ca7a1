/*
 * Ties a board's data manager to its window and its print settings. The constructor makes the data
 * manager and adopts its print info; makeWindowControllers loads the window and then listens to
 * its canvas for typing, which removeWindowController ends. The canvas is reached through the
 * window controller, so thoughtGroupView() is null without one and callers check it. Print info
 * replaced through setPrintInfo or edited in place leads to a fresh paperSize() for the canvas, if
 * there is one.
 */
#include "Document/ORLMainDocument.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/qt/TDRPrintOperationManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SimpleLogger.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/UndoManager.h"

#include <cmath>

namespace tdr {

ORLMainDocument::ORLMainDocument()
{
    // Off until the setup below is done, so that a new document starts with nothing to undo.
    undoManager()->disableUndoRegistration();
    m_dataManager = TDRDataManager::create();
    // The board's print info from the start, so what a print dialog sets is saved with the board.
    Document::setPrintInfo(m_dataManager->dataStore()->printInfo().value());
    // A print dialog changes the print info in place: the page guides follow.
    m_printInfoObservation = NotificationCenter::defaultCenter().observe(
        PrintOperation::printInfoDidChangeNotification, nullptr, [this](const Notification& notification) {
            TDRThoughtGroupView* canvas = thoughtGroupView();
            if (canvas && notification.sender && notification.sender == printInfo().get())
                canvas->setPaperSize(paperSize());
        });
    m_initialUISettings.reset();
    undoManager()->enableUndoRegistration();
    addCommandActions();
}

ORLMainDocument::~ORLMainDocument() = default;

void ORLMainDocument::makeWindowControllers()
{
    auto controller = std::make_shared<ORLMainWindowController>();
    m_mainWindowController = controller;
    addWindowController(controller);
    // Loads the window, which must come before the settings are dropped, since it restores from
    // them, and before the canvas is asked for below.
    controller->window();
    // A board still being read restores its window from them once it is read.
    if (!isBeingRead())
        m_initialUISettings.reset();
    if (const TDRThoughtGroupView* canvas = thoughtGroupView()) {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        // Limits both observations to this board's canvas, so typing in another board does not
        // mark this one.
        const void* sender = canvas->notificationSender();
        m_typingObservation = center.observe(TDRThoughtGroupView::noteEditorTextDidChangeNotification, sender,
                                             [this](const Notification&) { editInProgressDidChange(); });
        // Posted as an edit begins or ends: at a beginning no save has taken any text of it.
        m_editEndObservation = center.observe(TDRThoughtGroupView::editedNoteDidChangeNotification, sender,
                                              [this](const Notification&) { editInProgressDidEnd(); });
    }
}

void ORLMainDocument::removeWindowController(WindowController& controller)
{
    if (m_mainWindowController && &controller == m_mainWindowController.get()) {
        // Posted while the controller is still held, so observers can still reach the window
        // through the document.
        NotificationCenter::defaultCenter().post(ORLMainDocumentWillCloseNotification, this);
        m_typingObservation.reset();
        m_editEndObservation.reset();
        m_mainWindowController.reset();
    }
    Document::removeWindowController(controller);
}

void ORLMainDocument::setDataManager(std::shared_ptr<TDRDataManager> dataManager)
{
    // Refused because the accessors use m_dataManager without a null check.
    if (!dataManager) {
        logger.error(QStringLiteral("A document's data manager cannot be none"));
        return;
    }
    m_dataManager = std::move(dataManager);
}

std::optional<QString> ORLMainDocument::uniqueIdentifier() const { return m_dataManager->dataStore()->idString(); }

const BlockList<std::shared_ptr<TDRNote>>& ORLMainDocument::notes() const { return m_dataManager->dataStore()->notes(); }

// Asks the data manager's canvas, not the window's, so it also answers before there is a window.
bool ORLMainDocument::isEditable() const { return m_dataManager->thoughtGroupView().isEditable(); }

TDRThoughtGroupView* ORLMainDocument::thoughtGroupView() const
{
    return m_mainWindowController ? m_mainWindowController->thoughtGroupView() : nullptr;
}

void ORLMainDocument::setPrintInfo(std::shared_ptr<PrintInfo> printInfo)
{
    // The base class stores it first, because paperSize() reads the stored print info.
    Document::setPrintInfo(std::move(printInfo));
    if (TDRThoughtGroupView* canvas = thoughtGroupView())
        canvas->setPaperSize(paperSize());
}

// Margins come off in paper points, before the scale: 612 by 792 with margins of 36 leaves 540 by
// 720, and a scale of 0.5 makes that 1080 by 1440 board points. Without print info the fallback
// size, the data store's margins and a scale of 1 apply.
QSizeF ORLMainDocument::paperSize() const
{
    const PrintInfo* info = printInfo().get();
    QSizeF size = info ? info->paperSize() : QSizeF(612.0, 792.0);
    const double margin = DataStore::margins();
    const QMarginsF margins = info ? TDRPrintOperationManager::printedMargins(*info) : QMarginsF(margin, margin, margin, margin);
    size = QSizeF(size.width() - margins.left() - margins.right(), size.height() - margins.top() - margins.bottom());
    // A scale read from a document may be 0: dividing by it would give no usable page.
    const double scale = info ? info->scalingFactor() : 1.0;
    // A negative, infinite or NaN scale is passed over too, which leaves the size as at scale 1.
    if (std::isfinite(scale) && scale > 0.0)
        size /= scale;
    return size;
}

} // namespace tdr
