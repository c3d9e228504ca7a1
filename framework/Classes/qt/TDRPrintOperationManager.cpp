/*
 * The constructor sets up a whole job in one pass. It settles the margins on the print info,
 * dresses an off-screen canvas from the coordinator, the window's canvas and the preferences,
 * loads the notes into it and measures them. The measured rectangle then sizes a PDF's paper, so
 * the loading has to precede the measuring, and both precede the print operation that takes the
 * canvas and the print info. Printer and PDF jobs share most steps and part ways over the print
 * info, the margins and the page settings.
 */
#include "Classes/qt/TDRPrintOperationManager.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewPrinting.h"
#include "Extensions/FileNameUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/PrintInfo.h"
#include "Platform/UserDefaults.h"

#include <array>
#include <algorithm>

namespace tdr {

QMarginsF TDRPrintOperationManager::printedMargins(const PrintInfo& info)
{
    // Whatever they are, a new board's and those its file gives alike; only margins no page can
    // have (below zero, not finite) give way to the page margin.
    const std::array<double, 4> margins{info.leftMargin(), info.rightMargin(), info.topMargin(), info.bottomMargin()};
    // One unusable margin discards all four: a left margin of -1 beside three of 20 gives
    // DataStore::margins() on each side, the three good ones included.
    if (!std::all_of(margins.begin(), margins.end(), PrintInfo::isUsableMargin)) {
        const double margin = DataStore::margins();
        return QMarginsF(margin, margin, margin, margin);
    }
    // QMarginsF takes left, top, right, bottom, which is not the order of the array above.
    return QMarginsF(info.leftMargin(), info.topMargin(), info.rightMargin(), info.bottomMargin());
}

TDRPrintOperationManager::TDRPrintOperationManager(const std::optional<QString>& pdfPath, bool hideFileExtension,
                                                   const TDRPrintableDocument& document, TDRCoordinator& coordinator)
    : m_destination(pdfPath ? PrintDestination::pdfFile : PrintDestination::printer),
      m_hideFileExtension(hideFileExtension)
{
    using Key = TDRPref::DefaultKey;
    UserDefaults& defaults = TDRPref::defaults();
    m_printView = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 100, 100));
    const double margin = DataStore::margins();

    // A document without a print info gets a fresh one for its printer job, so the changes below
    // then reach this job only.
    if (m_destination == PrintDestination::pdfFile)
        m_printInfo = std::make_shared<PrintInfo>();
    else
        m_printInfo = document.printInfo() ? document.printInfo() : std::make_shared<PrintInfo>();
    // A printer job prints with the board's margins (kept in its file, or typed in an earlier
    // print dialog); ones no page can have become the page margin, in place. A PDF job's page is
    // its own.
    const QMarginsF margins = m_destination == PrintDestination::pdfFile ? QMarginsF(margin, margin, margin, margin)
                                                                          : printedMargins(*m_printInfo);
    // For a printer job with usable margins these four calls write back the values just read.
    m_printInfo->setLeftMargin(margins.left());
    m_printInfo->setRightMargin(margins.right());
    m_printInfo->setTopMargin(margins.top());
    m_printInfo->setBottomMargin(margins.bottom());

    // The print canvas looks like the window's and reads the same notes.
    TDRThoughtGroupView& view = *m_printView;
    // The cast gives null when the coordinator has no canvas or one of another class. The print
    // canvas then keeps its own padding, fade factor and default note attributes.
    const auto* windowCanvas = dynamic_cast<const TDRThoughtGroupView*>(coordinator.thoughtGroupView());
    view.setIsForPrinting(true);
    if (windowCanvas)
        view.setTextNotePadding(windowCanvas->textNotePadding());
    view.setUsesRightToLeftTextDirection(coordinator.usesRightToLeftTextDirection());
    view.setIsRichText(true);
    view.setUsesDashesForLinesWithoutArrows(boolForTDRKey(defaults, Key::useDashesForLinesWithoutArrows));
    view.setBackgroundColor(coordinator.backgroundColor());
    const bool withoutBackground = boolForTDRKey(defaults, Key::exportDoNotDrawBackground);
    if (windowCanvas) {
        view.setFadeFactor(windowCanvas->fadeFactor());
        // This is a local copy, so dropping the text colour leaves the window's canvas as it was.
        TextAttributes attributes = windowCanvas->defaultNoteAttributes();
        if (withoutBackground)
            attributes.foregroundColor.reset();
        view.setDefaultNoteAttributes(attributes);
    }
    // shared_from_this() needs a coordinator already owned by a shared_ptr; for any other it
    // throws std::bad_weak_ptr.
    const std::shared_ptr<TDRCoordinator> source = coordinator.shared_from_this();
    view.setDataSource(source);
    view.setDelegate(source);
    // The load reads through the data source set just above, and printingRect() below needs the
    // loaded notes.
    view.reloadData();

    m_printInfo->setHorizontallyCentered(true);
    m_printInfo->setVerticallyCentered(true);
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    const qint64 count = store ? qint64(store->notes().size()) : 0;
    // The last index is inclusive: three notes insert 0 to 2. With no store or no notes the set
    // stays empty, as the last index would be -1.
    IndexSet all;
    if (count > 0)
        all.insert(0, count - 1);
    const QRectF rect = view.printingRect(all);

    // A printer job always ignores fading and leaves the paper size alone, letting automatic
    // pagination spread the board. A PDF job follows the preference on faded notes and fits the
    // board to one page.
    if (m_destination == PrintDestination::printer) {
        view.setPrintIgnoresFading(true);
        m_printInfo->setHorizontalPagination(PrintInfo::PaginationMode::automatic);
        m_printInfo->setVerticalPagination(PrintInfo::PaginationMode::automatic);
    } else {
        view.setPrintsHeaderAndFooter(false);
        view.setPrintsBackground(!withoutBackground);
        view.setPrintIgnoresFading(boolForTDRKey(defaults, Key::exportDrawFadedNotesAtFullOpacity));
        view.setPrintAutoFitsToOnePage(true);
        // The margins are added on both sides, so the area inside them is exactly the board: a
        // rectangle of 400 by 300 with a margin of 20 makes paper of 440 by 340.
        m_printInfo->setPaperSize(QSizeF(rect.width() + 2 * margin, rect.height() + 2 * margin));
    }

    m_printOp = std::make_shared<PrintOperation>(std::make_shared<TDRThoughtGroupViewPrinting>(m_printView), m_printInfo);
    if (pdfPath)
        m_printOp->setPDFPath(*pdfPath);
    // The title is the file's name without its extension, "Plan" for "Plan.tand". A board not yet
    // saved has no URL; the job is still made, only without a title.
    if (const std::optional<QUrl> url = document.fileURL(); url && url->isValid() && !url->isEmpty())
        m_printOp->setJobTitle(deletingPathExtension(url->fileName()));
    else
        logger.error(QStringLiteral("No file url to create a print job title"));
}

TDRPrintOperationManager::~TDRPrintOperationManager() = default;

} // namespace tdr
