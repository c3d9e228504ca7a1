#include "Support/SynchronousSheets.h"

#include "DocumentArchitecture/Document.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace tdr {

namespace {

// The document's activity, ended once however the sheet goes.
struct SheetActivity {
    std::weak_ptr<Document> document;
    Document* unshared = nullptr; // a document not held by a shared pointer (tests)
    bool ended = false;

    void end()
    {
        if (std::exchange(ended, true))
            return;
        if (const std::shared_ptr<Document> held = document.lock())
            held->endSynchronousWaitingActivity();
        else if (unshared)
            unshared->endSynchronousWaitingActivity();
    }
};

// A sheet is part of its window: when it ends with the keyboard, the window takes the keyboard
// back. The window system may leave the keys with the hidden sheet or with no window at all,
// and the window's shortcuts (Save, Undo) would go nowhere until a click.
void returnKeysToWindow(const QDialog& sheet, QWidget* window)
{
    const QWidget* active = QApplication::activeWindow();
    if (!window || !window->isVisible() || (active && active != &sheet))
        return;
    window->activateWindow();
}

enum class ActivityLasts { wholeSheet, startOnly };

void runSheet(QDialog& sheet, QWidget& window, Document* document, std::function<void(int)> didEnd,
              ActivityLasts lasts)
{
    auto activity = std::make_shared<SheetActivity>();
    if (document) {
        activity->document = document->weak_from_this();
        if (activity->document.expired())
            activity->unshared = document;
        document->beginSynchronousWaitingActivity();
    }
    if (sheet.parentWidget() != &window)
        sheet.setParent(&window, sheet.windowFlags() | Qt::Dialog);
    sheet.setWindowModality(Qt::WindowModal);
    QObject::connect(&sheet, &QObject::destroyed, [activity] { activity->end(); });
    QObject::connect(
        &sheet, &QDialog::finished, &sheet,
        [activity, &sheet, owner = QPointer<QWidget>(&window), didEnd = std::move(didEnd)](int result) {
            activity->end();
            // Before the end handler, which may begin the next sheet.
            returnKeysToWindow(sheet, owner);
            if (didEnd)
                didEnd(result);
        },
        Qt::SingleShotConnection);
    sheet.open();
    if (lasts == ActivityLasts::startOnly)
        activity->end();
}

} // namespace

void beginSheetWithSynchronousWaiting(QDialog& sheet, QWidget& window, Document* document,
                                      std::function<void(int returnCode)> didEnd)
{
    runSheet(sheet, window, document, std::move(didEnd), ActivityLasts::wholeSheet);
}

void beginSheet(QDialog& panel, QWidget& window, Document* document, std::function<void(int returnCode)> completionHandler)
{
    // A save or open panel holds the document's work back only while it begins.
    runSheet(panel, window, document, std::move(completionHandler), ActivityLasts::startOnly);
}

} // namespace tdr
