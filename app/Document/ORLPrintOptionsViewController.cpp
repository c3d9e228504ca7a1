/*
 * Builds four check boxes and a text summary over a printing canvas and fits that canvas to the
 * page. The canvas holds the state: the getters read it, and nothing here keeps a second copy of a
 * switch. A click runs a setter, which changes the canvas, stores the preference and ends in
 * updateControls, where boxes and summary are read back from the canvas. The fit switch and the
 * print info notification share one resize routine, which works out the scale afresh each time.
 */
#include "Document/ORLPrintOptionsViewController.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/IndexSet.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/UserDefaults.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// Qt gives back the source text when the "PrintOptions" context has no translation for it, so a
// label falls back to its English wording.
QString printOptionsText(const char* text)
{
    return QCoreApplication::translate("PrintOptions", text);
}

void storePreference(Key key, bool value)
{
    setValueForTDRKey(TDRPref::defaults(), QVariant(value), key);
}

} // namespace

// Only the controls are brought up to date here; the canvas keeps the scale it came with until the
// fit switch is set or a print info changes.
ORLPrintOptionsViewController::ORLPrintOptionsViewController(TDRThoughtGroupView* thoughtGroupView,
                                                             std::shared_ptr<PrintInfo> printInfo)
    : m_thoughtGroupView(thoughtGroupView), m_printInfo(std::move(printInfo))
{
    setWindowTitle(QStringLiteral("Tandrel"));
    setObjectName(QStringLiteral("printOptionsView"));
    auto* layout = new QVBoxLayout(this);
    m_headerAndFooter = new QCheckBox(printOptionsText("Print header and footer"), this);
    m_background = new QCheckBox(printOptionsText("Print background"), this);
    m_guides = new QCheckBox(printOptionsText("Print guides"), this);
    m_fitToOnePage = new QCheckBox(printOptionsText("Fit to one page"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("printOptionsSummary"));
    // The casts give the braced list one element type, QWidget*, which it needs to be deduced. The
    // order of the list is the order of the boxes from top to bottom.
    for (QWidget* control : {static_cast<QWidget*>(m_headerAndFooter), static_cast<QWidget*>(m_background),
                             static_cast<QWidget*>(m_guides), static_cast<QWidget*>(m_fitToOnePage)})
        layout->addWidget(control);
    layout->addSpacing(12);
    layout->addWidget(m_summary);
    layout->addStretch(1);
    // Clicks only: the boxes follow the switches without sending them back.
    connect(m_headerAndFooter, &QCheckBox::clicked, this, [this](bool on) { setPrintsHeaderAndFooter(on); });
    connect(m_background, &QCheckBox::clicked, this, [this](bool on) { setPrintsBackground(on); });
    connect(m_guides, &QCheckBox::clicked, this, [this](bool on) { setPrintsGuides(on); });
    connect(m_fitToOnePage, &QCheckBox::clicked, this, [this](bool on) { setFitsToOnePage(on); });
    m_printInfoObservation = NotificationCenter::defaultCenter().observe(
        PrintOperation::printInfoDidChangeNotification, nullptr,
        [this](const Notification& notification) { printInfoDidChange(notification); });
    // New check boxes start unchecked, so the canvas's present settings have to be read in before
    // the tab is shown.
    updateControls();
}

ORLPrintOptionsViewController::~ORLPrintOptionsViewController()
{
    // The handler captures this, so observing ends before any member is torn down.
    m_printInfoObservation.reset();
    m_thoughtGroupView = nullptr;
}

TDRThoughtGroupView* ORLPrintOptionsViewController::thoughtGroupView() const { return m_thoughtGroupView.data(); }

// Changes the pointer alone: the boxes, the summary and the new canvas's scale stay as they are
// until something else updates them.
void ORLPrintOptionsViewController::setThoughtGroupView(TDRThoughtGroupView* view) { m_thoughtGroupView = view; }

bool ORLPrintOptionsViewController::printsHeaderAndFooter() const
{
    return m_thoughtGroupView && m_thoughtGroupView->printsHeaderAndFooter();
}

// The box ends up showing what the canvas answers, not what was clicked. Without a canvas, a click
// that turns it on stores true, yet the getter says false and the box is cleared again.
void ORLPrintOptionsViewController::setPrintsHeaderAndFooter(bool prints)
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->setPrintsHeaderAndFooter(prints);
    storePreference(Key::printsHeaderAndFooter, prints);
    updateControls();
}

bool ORLPrintOptionsViewController::printsBackground() const
{
    return m_thoughtGroupView && m_thoughtGroupView->printsBackground();
}

void ORLPrintOptionsViewController::setPrintsBackground(bool prints)
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->setPrintsBackground(prints);
    storePreference(Key::printsBackground, prints);
    updateControls();
}

bool ORLPrintOptionsViewController::printsGuides() const
{
    return m_thoughtGroupView && m_thoughtGroupView->drawsPrintingGuides();
}

void ORLPrintOptionsViewController::setPrintsGuides(bool prints)
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->setDrawsPrintingGuides(prints);
    storePreference(Key::printsGuides, prints);
    updateControls();
}

bool ORLPrintOptionsViewController::fitsToOnePage() const
{
    return m_thoughtGroupView && m_thoughtGroupView->printAutoFitsToOnePage();
}

void ORLPrintOptionsViewController::setFitsToOnePage(bool fits)
{
    if (m_thoughtGroupView)
        m_thoughtGroupView->setPrintAutoFitsToOnePage(fits);
    // Has to follow the canvas's own switch, because the resize reads the fit setting from the
    // canvas and not from the argument.
    resizeThoughtGroupViewToFitCurrentSettings();
    storePreference(Key::printAutoFitsToOnePage, fits);
    updateControls();
}

// The scale goes back to 1 before anything else is decided, so each early return below leaves the
// canvas unscaled instead of keeping a factor from an earlier paper.
void ORLPrintOptionsViewController::resizeThoughtGroupViewToFitCurrentSettings()
{
    TDRThoughtGroupView* canvas = m_thoughtGroupView.data();
    if (!canvas)
        return;
    // The print canvas's scale is its one transform: scale 1 is its bounds equal to its frame.
    canvas->bridgedSetScaleFactor(1.0);
    if (!canvas->printAutoFitsToOnePage())
        return;
    // Without a print info the paper counts as 0 by 0, so the available size cannot be above zero
    // and the check below returns.
    const PrintInfo info = m_printInfo ? *m_printInfo : PrintInfo();
    const double paperWidth = m_printInfo ? info.paperSize().width() : 0.0;
    const double paperHeight = m_printInfo ? info.paperSize().height() : 0.0;
    // Pages print whole (no printer margins of Qt's), so the imageable area is the paper.
    const double availableWidth = std::min(paperWidth - (info.leftMargin() + info.rightMargin()), paperWidth);
    // The cap matters for negative margins, which would otherwise make the area larger than the
    // paper.
    const double availableHeight = std::min(paperHeight - (info.topMargin() + info.bottomMargin()), paperHeight);
    // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes; infinity
    // needs the separate test.
    if (!(availableWidth > 0) || !(availableHeight > 0) || !std::isfinite(availableWidth)
        || !std::isfinite(availableHeight))
        return;
    const qint64 count = canvas->numberOfNotes();
    if (count <= 0)
        return;
    const QRectF rect = canvas->printingRect(IndexSet::fromRange(0, count - 1));
    // Both sides are divisors below, so an empty rectangle must not get that far.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return;
    // The smaller ratio wins, so both directions fit. A board of 800 by 1000 on 540 by 720 gives
    // 0.675 and 0.72; at 0.675 it prints 540 by 675. A board of 300 by 400 skips this and stays at
    // 1.
    if (rect.width() > availableWidth || rect.height() > availableHeight)
        canvas->bridgedSetScaleFactor(std::min(availableWidth / rect.width(), availableHeight / rect.height()));
}

// The notification's sender is not looked at: the size is taken from the print info held here,
// whichever one changed. No switch changes, so the controls need no update.
void ORLPrintOptionsViewController::printInfoDidChange(const Notification&)
{
    resizeThoughtGroupViewToFitCurrentSettings();
}

// The strings spell the getters' names, so renaming a getter means changing its string too.
QStringList ORLPrintOptionsViewController::keyPathsForValuesAffectingPreview()
{
    return {QStringLiteral("printsHeaderAndFooter"), QStringLiteral("printsBackground"), QStringLiteral("printsGuides"),
            QStringLiteral("fitsToOnePage")};
}

// Goes through the getters, so every item reads "Off" when there is no canvas.
std::vector<std::pair<QString, QString>> ORLPrintOptionsViewController::localizedSummaryItems() const
{
    const auto onOff = [](bool on) { return on ? printOptionsText("On") : printOptionsText("Off"); };
    return {{printOptionsText("Header and Footer"), onOff(printsHeaderAndFooter())},
            {printOptionsText("Prints Background"), onOff(printsBackground())},
            {printOptionsText("Prints Guides"), onOff(printsGuides())},
            {printOptionsText("Fits to One Page"), onOff(fitsToOnePage())}};
}

void ORLPrintOptionsViewController::updateControls()
{
    m_headerAndFooter->setChecked(printsHeaderAndFooter());
    m_background->setChecked(printsBackground());
    m_guides->setChecked(printsGuides());
    m_fitToOnePage->setChecked(fitsToOnePage());
    QStringList lines;
    // Gives one line per switch, such as "Prints Guides: Off".
    for (const auto& [name, description] : localizedSummaryItems())
        lines << name + QStringLiteral(": ") + description;
    m_summary->setText(lines.join(u'\n'));
}

} // namespace tdr
