#pragma once
// One print job of a document window: printing the board through the print dialog, or saving it
// as a PDF file. Makes an off-screen canvas set up like the window's and reading the same notes
// through the window's coordinator, the print info, and the print operation for that canvas; it
// runs nothing itself.
//
// A printer job prints on the document's print info, changed in place: centred, paginated
// automatically, and with the board's own margins, whatever they are (a new board's, those its
// file gives, those typed in a print dialog); only margins that are not usable (below zero, not
// finite) become DataStore::margins() on every side. A PDF job has a print info of its own:
// margins DataStore::margins(), its paper the board's printing rectangle plus those margins.
#include "Platform/PrintOperation.h"

#include <QMarginsF>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace tdr {

class PrintInfo;
class TDRCoordinator;
class TDRThoughtGroupView;

// What the manager reads of the application's document.
class TDRPrintableDocument {
public:
    virtual ~TDRPrintableDocument() = default;
    // The document's own print info, shared with it: a printer job changes it in place.
    virtual std::shared_ptr<PrintInfo> printInfo() const = 0;
    // The document's file; none before it is first saved.
    virtual std::optional<QUrl> fileURL() const = 0;
};

enum class PrintDestination { printer = 0, pdfFile = 1 };

class TDRPrintOperationManager {
public:
    // A PDF job when `pdfPath` is given, else a printer job. The print options' preferences are
    // left as the user chose them: the application starts a printer job's switches from them.
    TDRPrintOperationManager(const std::optional<QString>& pdfPath, bool hideFileExtension,
                             const TDRPrintableDocument& document, TDRCoordinator& coordinator);
    ~TDRPrintOperationManager();
    TDRPrintOperationManager(const TDRPrintOperationManager&) = delete;
    TDRPrintOperationManager& operator=(const TDRPrintOperationManager&) = delete;

    // The margins a printer job prints `info` with: its own, or DataStore::margins() on every side
    // when one is not usable (see above). The page guides show pages of this size.
    static QMarginsF printedMargins(const PrintInfo& info);

    PrintDestination destination() const { return m_destination; }
    // Whether the PDF file's name extension is to be hidden; kept for the job, Linux shows every extension.
    bool hidesFileExtension() const { return m_hideFileExtension; }

    const std::shared_ptr<TDRThoughtGroupView>& printView() const { return m_printView; }
    void setPrintView(std::shared_ptr<TDRThoughtGroupView> view) { m_printView = std::move(view); }
    const std::shared_ptr<PrintInfo>& printInfo() const { return m_printInfo; }
    void setPrintInfo(std::shared_ptr<PrintInfo> info) { m_printInfo = std::move(info); }
    const std::shared_ptr<PrintOperation>& printOp() const { return m_printOp; }
    void setPrintOp(std::shared_ptr<PrintOperation> operation) { m_printOp = std::move(operation); }

private:
    PrintDestination m_destination;
    bool m_hideFileExtension;
    std::shared_ptr<TDRThoughtGroupView> m_printView;
    std::shared_ptr<PrintInfo> m_printInfo;
    std::shared_ptr<PrintOperation> m_printOp;
};

} // namespace tdr
