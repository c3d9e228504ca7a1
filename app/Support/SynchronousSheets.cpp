#include "Support/SynchronousSheets.h"

#include "DocumentArchitecture/Document.h"

#include <QDialog>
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

void runSheet(QDialog& sheet, QWidget& window, Document* document, std::function<void(int)> didEnd)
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
        [activity, didEnd = std::move(didEnd)](int result) {
            activity->end();
            if (didEnd)
                didEnd(result);
        },
        Qt::SingleShotConnection);
    sheet.open();
}

} // namespace

void beginSheetWithSynchronousWaiting(QDialog& sheet, QWidget& window, Document* document,
                                      std::function<void(int returnCode)> didEnd)
{
    runSheet(sheet, window, document, std::move(didEnd));
}

void beginSheet(QDialog& panel, QWidget& window, Document* document, std::function<void(int returnCode)> completionHandler)
{
    runSheet(panel, window, document, std::move(completionHandler));
}

} // namespace tdr
