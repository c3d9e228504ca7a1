#pragma once
// The application's modal alert: a title, an optional message and up to three buttons, answered
// with which button closed it (1000, 1001, 1002 for the first, second and third; buttons without
// a text are left out, and those after them move up). The first
// button reads "OK" when no text is given for it; it is the default button, the second answers
// Escape when there is one. An alert that ends without any of its buttons (its event loop ended
// under it) answers as Escape does.
//
// With a suppression key: when the Boolean preference of that key is true, the alert is not shown
// and the answer is 1000 at once; otherwise it shows a "Do not show this message again" box, and
// closing the alert with the box ticked sets that preference true, whichever button closed it.
//
// The title and the message are plain text, shown as written.
//
// Tests (and anything that must not show a window) install a responder that answers instead of
// the dialog; the suppression preference is read and written the same way around it.
// Main thread only.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tdr {

inline constexpr int NSAlertFirstButtonReturn = 1000;
inline constexpr int NSAlertSecondButtonReturn = 1001;
inline constexpr int NSAlertThirdButtonReturn = 1002;

int HXRunAlertPanel(const QString& title, const std::optional<QString>& message = std::nullopt,
                    const std::optional<QString>& defaultButton = std::nullopt,
                    const std::optional<QString>& alternateButton = std::nullopt,
                    const std::optional<QString>& otherButton = std::nullopt,
                    const std::optional<QString>& suppressionKey = std::nullopt);

// An alert's message followed by the reason a file could not be written, as a paragraph of its own
// ending in a full stop; the message alone without one.
QString alertMessageWithReason(const QString& message, const QString& reason);

// What an alert asks: its texts as shown, the buttons in order.
struct AlertPanelRequest {
    QString title = QString();
    QString message = QString();
    QStringList buttons = QStringList();
    bool showsSuppressionButton = false;
};

// How an alert was closed: the button's answer (1000 + its place) and whether the suppression
// box was ticked.
struct AlertPanelAnswer {
    int returnCode = NSAlertFirstButtonReturn;
    bool suppressed = false;
};

// Answers alerts in place of the dialog; an empty responder puts the dialog back.
using AlertPanelResponder = std::function<AlertPanelAnswer(const AlertPanelRequest&)>;
void setAlertPanelResponder(AlertPanelResponder responder);

} // namespace tdr
