#pragma once
// The "Tandrel" tab of the print dialog: four switches (header and footer, background, guides,
// fit to one page) for one print job. Each switch reads the job's printing canvas; setting one
// writes the canvas first and then the preference, so the choice is the next job's start (for
// every board). Fit to one page resizes the canvas before its preference is stored, and again
// whenever a print info changes ("NSPrintInfoDidChange": a paper or orientation chosen in the
// dialog), so the page drawn is the page chosen.
//
// The canvas is not owned (the print operation holds it); the controller forgets it when the
// canvas goes. Main thread only.
#include "Platform/NotificationCenter.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;

namespace tdr {

class PrintInfo;
class PrintOperation;
class TDRThoughtGroupView;

class ORLPrintOptionsViewController final : public QWidget {
public:
    // Titled "Tandrel"; observes "NSPrintInfoDidChange" from any sender.
    ORLPrintOptionsViewController(TDRThoughtGroupView* thoughtGroupView, std::shared_ptr<PrintInfo> printInfo);
    ~ORLPrintOptionsViewController() override;

    TDRThoughtGroupView* thoughtGroupView() const;
    void setThoughtGroupView(TDRThoughtGroupView* view);
    const std::shared_ptr<PrintInfo>& printInfo() const { return m_printInfo; }
    void setPrintInfo(std::shared_ptr<PrintInfo> info) { m_printInfo = std::move(info); }
    // Kept, not read.
    void setPrintOperation(PrintOperation* operation) { m_printOp = operation; }

    // Without a canvas the getters answer false and the setters only store the preference.
    bool printsHeaderAndFooter() const;
    void setPrintsHeaderAndFooter(bool prints);
    bool printsBackground() const;
    void setPrintsBackground(bool prints);
    bool printsGuides() const;
    void setPrintsGuides(bool prints);
    bool fitsToOnePage() const;
    void setFitsToOnePage(bool fits);

    // Fit off: the canvas at scale 1. Fit on: the board's printing rectangle against the paper
    // less its margins; a board larger in either direction is scaled down by one factor for both
    // axes, never up. Without a usable page (no print info, nothing left inside the margins) or
    // with an empty board the canvas stays unscaled.
    void resizeThoughtGroupViewToFitCurrentSettings();
    void printInfoDidChange(const Notification& notification);

    // The four properties whose change redraws a preview.
    static QStringList keyPathsForValuesAffectingPreview();
    // "Header and Footer", "Prints Background", "Prints Guides", "Fits to One Page", each with
    // "On" or "Off" (table "PrintOptions").
    std::vector<std::pair<QString, QString>> localizedSummaryItems() const;

    // The tab's controls.
    QCheckBox* headerAndFooterButton() const { return m_headerAndFooter; }
    QCheckBox* backgroundButton() const { return m_background; }
    QCheckBox* guidesButton() const { return m_guides; }
    QCheckBox* fitToOnePageButton() const { return m_fitToOnePage; }
    QLabel* summaryLabel() const { return m_summary; }

private:
    // The boxes and the summary follow the switches.
    void updateControls();

    QPointer<TDRThoughtGroupView> m_thoughtGroupView;
    std::shared_ptr<PrintInfo> m_printInfo;
    PrintOperation* m_printOp = nullptr;
    NotificationCenter::Token m_printInfoObservation;
    QCheckBox* m_headerAndFooter = nullptr;
    QCheckBox* m_background = nullptr;
    QCheckBox* m_guides = nullptr;
    QCheckBox* m_fitToOnePage = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace tdr
