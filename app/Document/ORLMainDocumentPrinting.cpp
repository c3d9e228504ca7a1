// The board's print jobs: to a PDF file for the export, or to a printer through the print dialog
// with the "Tandrel" tab.
#include "Document/ORLMainDocument.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/qt/TDRPrintOperationManager.h"
#include "Document/ORLPrintOptionsViewController.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/UserDefaults.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QUrl>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// What the print manager reads of the document.
class PrintableDocument final : public TDRPrintableDocument {
public:
    explicit PrintableDocument(const ORLMainDocument& document) : m_document(document) {}
    std::shared_ptr<PrintInfo> printInfo() const override { return m_document.printInfo(); }
    std::optional<QUrl> fileURL() const override
    {
        if (m_document.filePath().isEmpty())
            return std::nullopt;
        return QUrl::fromLocalFile(m_document.filePath());
    }

private:
    const ORLMainDocument& m_document;
};

} // namespace

std::shared_ptr<PrintOperation> ORLMainDocument::printOperationForExportingToPDF(const std::optional<QString>& pdfPath,
                                                                                 bool hideFileExtension)
{
    if (!m_mainWindowController || !m_mainWindowController->coordinator())
        return nullptr;
    const PrintableDocument printable(*this);
    const TDRPrintOperationManager manager(pdfPath, hideFileExtension, printable, *m_mainWindowController->coordinator());
    std::shared_ptr<PrintOperation> operation = manager.printOp();
    if (pdfPath || !operation)
        return operation;
    // A preview refused by the margins or paper chosen in the dialog says so there and then.
    operation->setPreviewRefusalHandler(
        [](const PrintRefusal& refusal) { HXRunAlertPanel(refusal.title, refusal.message); });
    auto options = std::make_unique<ORLPrintOptionsViewController>(manager.printView().get(), manager.printInfo());
    options->setPrintOperation(operation.get());
    const UserDefaults& defaults = TDRPref::defaults();
    // Read before any is set: each setter stores its own preference.
    const bool headerAndFooter = boolForTDRKey(defaults, Key::printsHeaderAndFooter);
    const bool background = boolForTDRKey(defaults, Key::printsBackground);
    const bool guides = boolForTDRKey(defaults, Key::printsGuides);
    const bool fits = boolForTDRKey(defaults, Key::printAutoFitsToOnePage);
    options->setPrintsHeaderAndFooter(headerAndFooter);
    options->setPrintsBackground(background);
    options->setPrintsGuides(guides);
    options->setFitsToOnePage(fits);
    operation->addOptionTab(std::move(options));
    return operation;
}

std::shared_ptr<PrintOperation> ORLMainDocument::printOperationWithSettings()
{
    return printOperationForExportingToPDF(std::nullopt, false);
}

bool ORLMainDocument::printContent()
{
    const std::shared_ptr<PrintOperation> operation = printOperationWithSettings();
    if (!operation)
        return false;
    if (operation->runOperation(m_mainWindowController->windowIfLoaded()))
        return true;
    if (!alertPrintRefusal(*operation) && !operation->writeFailure().isEmpty())
        HXRunAlertPanel(appLocalized("There was a problem printing to the file."),
                        alertMessageWithReason(appLocalized("The file could not be written."), operation->writeFailure()));
    return false;
}

bool ORLMainDocument::alertPrintRefusal(const PrintOperation& operation)
{
    const std::optional<PrintRefusal>& refusal = operation.refusal();
    if (!refusal)
        return false;
    HXRunAlertPanel(refusal->title, refusal->message);
    return true;
}

} // namespace tdr
