/*
 * Builds the error dialog, runs it modally and acts on its buttons. create formats the backtrace,
 * drops an exception that is to be ignored, and fills a new reporter through its setters. runModal
 * then shows the dialog, or hands it to the installed responder, and returns m_modalResult, which
 * endModal sets for Continue and Quit. Report opens a second, window-modal panel whose buttons
 * lead to closeDescriptionPanel; sending from there leaves the reporter itself open, so the user
 * still has to continue or quit.
 */
#include "Support/HXExceptionReporter.h"

#include "Application/ORLApplication.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace tdr {

namespace {

// One responder shared by all reporters, created on first use. It is returned by reference so that
// setModalResponder can replace it.
HXExceptionReporter::ModalResponder& modalResponder()
{
    static HXExceptionReporter::ModalResponder responder;
    return responder;
}

// Judges by the window colour's lightness: a grey of 40 out of 255 gives about 0.16 and is dark,
// 240 gives about 0.94 and is light.
bool paletteIsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

} // namespace

void HXExceptionReporter::setModalResponder(ModalResponder responder) { modalResponder() = std::move(responder); }

// Returns null for an exception to ignore, so callers must check before running the reporter. The
// backtrace is formatted first because the ignore test searches its text, and no window is built
// when that test succeeds.
std::unique_ptr<HXExceptionReporter> HXExceptionReporter::create(const std::optional<ReportedException>& exception,
                                                                  const QVariantMap& appInfo)
{
    AttributedString backtrace;
    if (exception) {
        backtrace = formattedExceptionBacktraceFromException(*exception);
        if (shouldIgnoreException(*exception, backtrace.string()))
            return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<HXExceptionReporter> reporter(new HXExceptionReporter());
    // A missing key yields an empty string. An empty address makes reportException show an alert
    // instead of the description panel.
    reporter->setSupportEmailAddress(appInfo.value(emailAddressKey).toString());
    reporter->setAppBuildNumberString(appInfo.value(appBuildNumberKey).toString());
    if (!exception)
        return reporter;
    reporter->setExceptionMessage(messageForException(*exception));
    reporter->setExceptionBacktrace(backtrace);
    return reporter;
}

HXExceptionReporter::HXExceptionReporter()
{
    setObjectName(QStringLiteral("HXExceptionReporter"));
    windowDidLoad();
}

HXExceptionReporter::~HXExceptionReporter() = default;

// Creates the widgets that the setters write to, so it has to run before any of them; the
// constructor sees to that. Widgets made without a parent become the dialog's children through the
// layouts.
void HXExceptionReporter::windowDidLoad()
{
    setWindowTitle(appLocalized("Unexpected Error"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(appLocalized("%1 has encountered an unexpected error.").arg(QCoreApplication::applicationName()));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    m_messageField = new QLabel();
    m_messageField->setObjectName(QStringLiteral("exceptionMessage"));
    m_messageField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_messageField->setWordWrap(true);
    layout->addWidget(m_messageField);
    m_exceptionTextView = new QTextEdit();
    m_exceptionTextView->setObjectName(QStringLiteral("exceptionTextView"));
    m_exceptionTextView->setReadOnly(true);
    m_exceptionTextView->setLineWrapMode(QTextEdit::NoWrap);
    m_exceptionTextView->setMinimumSize(560, 260);
    layout->addWidget(m_exceptionTextView, 1);

    auto* buttons = new QHBoxLayout();
    auto* report = new QPushButton(appLocalized("Report…"));
    report->setObjectName(QStringLiteral("reportButton"));
    auto* quit = new QPushButton(appLocalized("Quit"));
    quit->setObjectName(QStringLiteral("quitButton"));
    auto* carryOn = new QPushButton(appLocalized("Continue"));
    carryOn->setObjectName(QStringLiteral("continueButton"));
    carryOn->setDefault(true);
    buttons->addWidget(report);
    buttons->addStretch();
    buttons->addWidget(quit);
    buttons->addWidget(carryOn);
    layout->addLayout(buttons);
    connect(report, &QPushButton::clicked, this, [this] { reportException(); });
    connect(quit, &QPushButton::clicked, this, [this] { closeAndQuit(); });
    connect(carryOn, &QPushButton::clicked, this, [this] { closeAndContinue(); });

    // The description sheet.
    m_descriptionPanel = new QDialog(this);
    m_descriptionPanel->setObjectName(QStringLiteral("descriptionPanel"));
    m_descriptionPanel->setWindowModality(Qt::WindowModal);
    m_descriptionPanel->setWindowTitle(appLocalized("Describe the Problem"));
    auto* sheet = new QVBoxLayout(m_descriptionPanel);
    sheet->addWidget(new QLabel(appLocalized("Please describe what you were doing when the error occurred:")));
    m_descriptionTextView = new QPlainTextEdit();
    m_descriptionTextView->setObjectName(QStringLiteral("descriptionTextView"));
    sheet->addWidget(m_descriptionTextView, 1);
    auto* sheetButtons = new QDialogButtonBox();
    QPushButton* send = sheetButtons->addButton(appLocalized("Send Report"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = sheetButtons->addButton(appLocalized("Cancel"), QDialogButtonBox::RejectRole);
    // The tag properties repeat the numbers that the lambdas below pass to closeDescriptionPanel;
    // the lambdas do not read them.
    send->setProperty("tag", 1);
    cancel->setProperty("tag", 0);
    connect(send, &QPushButton::clicked, this, [this] { closeDescriptionPanel(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeDescriptionPanel(0); });
    sheet->addWidget(sheetButtons);

    // setExceptionBacktrace and updateTextColor work through the layout manager, so it is given
    // its view before either is used.
    m_layoutManager.setTextView(m_exceptionTextView);
    updateTextColor();
}

void HXExceptionReporter::setExceptionMessage(const QString& message)
{
    m_exceptionMessage = message;
    m_messageField->setText(message);
}

void HXExceptionReporter::setExceptionBacktrace(const AttributedString& backtrace)
{
    m_exceptionBacktrace = backtrace;
    m_layoutManager.setText(backtrace);
}

// Reads the application's palette, not this window's own. Clearing the override lets the
// backtrace's own colours show again after a switch from dark to light.
void HXExceptionReporter::updateTextColor()
{
    if (paletteIsDark(QApplication::palette()))
        m_layoutManager.setOverrideTextColor(Color::whiteColor());
    else
        m_layoutManager.setOverrideTextColor(std::nullopt);
}

void HXExceptionReporter::changeEvent(QEvent* event)
{
    // The colour is chosen again when the desktop changes its theme while the dialog is open. The
    // event still goes on to QDialog.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::ThemeChange)
        updateTextColor();
    QDialog::changeEvent(event);
}

int HXExceptionReporter::runModal()
{
    // Continue is the answer unless endModal says otherwise. Escape closes the dialog through
    // QDialog without reaching endModal, and so counts as Continue.
    m_modalResult = continueResult;
    if (modalResponder()) {
        // The window is not shown on this path. A responder answers by calling closeAndContinue or
        // closeAndQuit; if it calls neither, the result stays Continue.
        modalResponder()(*this);
        return m_modalResult;
    }
    // The size has to be settled before centring. On an available area of 1920 by 1040 at the
    // origin, a 600 by 400 frame gets its top left corner at (660, 320).
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    exec();
    return m_modalResult;
}

void HXExceptionReporter::endModal(int result)
{
    m_modalResult = result;
    // The description panel may still be open when the run ends, so it is hidden along with the
    // reporter.
    m_descriptionPanel->hide();
    done(result);
    hide();
}

void HXExceptionReporter::closeAndContinue() { endModal(continueResult); }

// The queued call has qApp as its context and captures nothing, so it still runs if the reporter
// is destroyed before the event loop gets to it.
void HXExceptionReporter::closeAndQuit()
{
    endModal(quitResult);
    // After the modal run has ended: quitting cleans up every document first.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // terminate belongs to ORLApplication; under any other application object the plain Qt
            // quit is used.
            if (auto* application = qobject_cast<ORLApplication*>(qApp))
                application->terminate();
            else
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

void HXExceptionReporter::reportException()
{
    if (m_supportEmailAddress.isEmpty()) {
        // Used as they stand: there is nobody to read a translation's report either.
        HXRunAlertPanel(QStringLiteral("No support email provided."),
                        QStringLiteral("Please look on our site for a support email address. Sorry for the "
                                       "inconvenience."));
        return;
    }
    // open returns at once; the user's choice arrives later in closeDescriptionPanel.
    m_descriptionPanel->open();
}

void HXExceptionReporter::closeDescriptionPanel(int tag)
{
    const QString description = m_descriptionTextView->toPlainText();
    // Only sending needs a description; cancelling with an empty one goes through. The text is not
    // trimmed, so a single space is accepted.
    if (tag == 1 && description.isEmpty()) {
        HXRunAlertPanel(appLocalized("Please provide a description of what you were doing before the error occurred."),
                        appLocalized("Unfortunately, because of the complexity of modern applications, exception "
                                     "reports with no contextual information don't give us enough to go on to track "
                                     "bugs. We really appreciate you taking the time to help us work out what's "
                                     "wrong."));
        return;
    }
    // The typed text is not cleared here, so it is still there if the panel is opened again after
    // a cancel.
    m_descriptionPanel->done(tag);
    m_descriptionPanel->hide();
    if (tag == 0)
        return;
    // mailtoAddress has already escaped the subject and body, so the string is parsed as an
    // encoded URL.
    QDesktopServices::openUrl(QUrl::fromEncoded(mailtoAddress(description).toUtf8()));
}

} // namespace tdr
