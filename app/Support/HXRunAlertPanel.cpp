/*
 * Shows a warning with one to three buttons and returns the chosen one, counted from
 * NSAlertFirstButtonReturn. HXRunAlertPanel packs its arguments into a request and gives it to the
 * installed responder or, without one, to runMessageBox. It then stores the user's wish not to see
 * the message again under the suppression key, and later calls with that key return at once
 * without showing anything.
 */
#include "Support/HXRunAlertPanel.h"

#include "Platform/UserDefaults.h"
#include "Support/AppLocalize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace tdr {

namespace {

AlertPanelResponder& responder()
{
    static AlertPanelResponder installed;
    return installed;
}

// Needs at least one button in the request, since front is used below; HXRunAlertPanel always adds
// one. Buttons after the third are dropped.
AlertPanelAnswer runMessageBox(const AlertPanelRequest& request)
{
    QMessageBox alert(QMessageBox::Warning, QCoreApplication::applicationName(), request.title, QMessageBox::NoButton,
                      QApplication::activeWindow());
    // Texts are shown as written: a message that looks like markup is never read as markup.
    alert.setTextFormat(Qt::PlainText);
    alert.setInformativeText(request.message);
    // Qt creates this label when an informative text is set, so the lookup comes after that call.
    // It relies on Qt's internal object name and may find nothing.
    if (auto* informative = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // Roles put the buttons where the desktop expects them: the first is the default, the
    // second cancels, the third stands apart.
    static constexpr QMessageBox::ButtonRole roles[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                                        QMessageBox::DestructiveRole};
    std::vector<QAbstractButton*> buttons;
    for (qsizetype index = 0; index < request.buttons.size() && index < 3; ++index)
        buttons.push_back(alert.addButton(request.buttons[index], roles[index]));
    alert.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // Escape presses the second button, or the only one when there is no second.
    alert.setEscapeButton(buttons.size() > 1 ? buttons[1] : buttons.front());
    QCheckBox* suppression = nullptr;
    if (request.showsSuppressionButton) {
        suppression = new QCheckBox(appLocalized("Do not show this message again"), &alert);
        alert.setCheckBox(suppression);
    }
    alert.exec();
    // Ended without a button (the program ending under it, the window system closing it): the
    // answer is the one Escape gives, never the default button's.
    AlertPanelAnswer answer{.returnCode = NSAlertFirstButtonReturn + (buttons.size() > 1 ? 1 : 0)};
    // A click replaces that fallback: the third button has index 2 and gives
    // NSAlertFirstButtonReturn + 2.
    for (size_t index = 0; index < buttons.size(); ++index)
        if (alert.clickedButton() == buttons[index])
            answer.returnCode = NSAlertFirstButtonReturn + int(index);
    // The tick counts whichever button ended the panel.
    answer.suppressed = suppression && suppression->isChecked();
    return answer;
}

} // namespace

int HXRunAlertPanel(const QString& title, const std::optional<QString>& message,
                    const std::optional<QString>& defaultButton, const std::optional<QString>& alternateButton,
                    const std::optional<QString>& otherButton, const std::optional<QString>& suppressionKey)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    const bool suppressible = suppressionKey && !suppressionKey->isEmpty();
    // A suppressed message answers as if the first button had been pressed.
    if (suppressible && defaults.boolForKey(*suppressionKey))
        return NSAlertFirstButtonReturn;

    AlertPanelRequest request{.title = title, .message = message.value_or(QString())};
    request.buttons << (defaultButton && !defaultButton->isEmpty() ? *defaultButton : appLocalized("OK"));
    if (alternateButton && !alternateButton->isEmpty())
        request.buttons << *alternateButton;
    // Empty titles are skipped and later buttons move up: without an alternate button, the other
    // button becomes the second, returns NSAlertFirstButtonReturn + 1 and answers Escape.
    if (otherButton && !otherButton->isEmpty())
        request.buttons << *otherButton;
    request.showsSuppressionButton = suppressible;

    // Working on a copy keeps the responder alive even if it installs another one while it runs.
    const AlertPanelResponder installed = responder();
    const AlertPanelAnswer answer = installed ? installed(request) : runMessageBox(request);
    if (suppressible && answer.suppressed)
        defaults.setValue(QVariant(true), *suppressionKey);
    // Keeps a responder's answer within the buttons offered: with two buttons,
    // NSAlertFirstButtonReturn + 5 becomes NSAlertFirstButtonReturn + 1.
    const int last = NSAlertFirstButtonReturn + int(request.buttons.size()) - 1;
    return std::clamp(answer.returnCode, NSAlertFirstButtonReturn, last);
}

void setAlertPanelResponder(AlertPanelResponder installed) { responder() = std::move(installed); }

QString alertMessageWithReason(const QString& message, const QString& reason)
{
    if (reason.isEmpty())
        return message;
    // The reason follows after a blank line and gets a full stop only if it lacks an end mark:
    // "Disk full" becomes "Disk full.", while "Retry?" stays as it is.
    const bool ended = reason.endsWith(u'.') || reason.endsWith(u'!') || reason.endsWith(u'?');
    return message + QStringLiteral("\n\n") + reason + (ended ? QString() : QStringLiteral("."));
}

} // namespace tdr
