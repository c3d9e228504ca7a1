#pragma once
// The window shown when an exception escapes an event handler: what happened (name, reason, user
// information) and its backtrace, with continue, quit and a report sent by e-mail. The report
// holds the user's own description, the system and program versions and the backtrace, and
// leaves the program only as a "mailto:" address handed to the desktop (the user's mail program).
//
// Files: HXExceptionReporter.cpp (the windows and their buttons), HXExceptionReporterReport.cpp
// (the texts: message, backtrace, report). Main thread only.
#include "Platform/AttributedString.h"
#include "Support/ORLLayoutManager.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QTextEdit;

namespace tdr {

// What is known of an exception.
struct ReportedException {
    std::optional<QString> name = std::nullopt;
    std::optional<QString> reason = std::nullopt;
    std::optional<QString> userInfo = std::nullopt;
    QStringList callStackSymbols = {};

    // The exception being handled (call only inside a catch): its type's name, what() for a
    // standard exception, and the call stack where it was caught (glibc's backtrace).
    static ReportedException current();
};

class HXExceptionReporter final : public QDialog {
    Q_OBJECT
public:
    // The application information's keys.
    static constexpr QLatin1String emailAddressKey{"EmailAddress"};
    static constexpr QLatin1String appBuildNumberKey{"AppBuildNumber"};
    // runModal's answers.
    enum ModalResult { continueResult = 0, quitResult = 1 };

    // None for an exception to ignore. Without an exception, a reporter with only the address and
    // build number.
    static std::unique_ptr<HXExceptionReporter> create(const std::optional<ReportedException>& exception,
                                                       const QVariantMap& appInfo);
    ~HXExceptionReporter() override;

    // The one known harmless exception of the text view's contextual menu.
    static bool shouldIgnoreException(const ReportedException& exception, const QString& backtrace);
    // Name, reason and user information lines (each only when present), then the call stack, one
    // symbol a line; in Monaco 10, else Menlo 10, else the system's fixed font at 10.
    static AttributedString formattedExceptionBacktraceFromException(const ReportedException& exception);
    // "<name or ?>\nReason: <reason or None provided>\nUser Info: <user info or None>".
    static QString messageForException(const ReportedException& exception);
    // The operating system's version as "major.minor.patch".
    static QString systemVersionString();

    QString exceptionMessage() const { return m_exceptionMessage; }
    void setExceptionMessage(const QString& message);
    const AttributedString& exceptionBacktrace() const { return m_exceptionBacktrace; }
    void setExceptionBacktrace(const AttributedString& backtrace);
    QString supportEmailAddress() const { return m_supportEmailAddress; }
    void setSupportEmailAddress(const QString& address) { m_supportEmailAddress = address; }
    QString appBuildNumberString() const { return m_appBuildNumberString; }
    void setAppBuildNumberString(const QString& build) { m_appBuildNumberString = build; }

    QTextEdit* exceptionTextView() const { return m_exceptionTextView; }
    QDialog* descriptionPanel() const { return m_descriptionPanel; }
    QPlainTextEdit* descriptionTextView() const { return m_descriptionTextView; }
    ORLLayoutManager& layoutManager() { return m_layoutManager; }

    // White backtrace text on a dark palette, its own colours on a light one.
    void updateTextColor();

    // Centred, modal; continueResult or quitResult. Tests answer through the modal responder.
    int runModal();
    void closeAndContinue();
    // Also asks the application to quit (its clean-up runs).
    void closeAndQuit();
    // Asks for a description (a sheet), or says there is no support address.
    void reportException();
    // The sheet's buttons: 1 sends (an empty description is refused with an alert, the sheet
    // stays), 0 cancels.
    void closeDescriptionPanel(int tag);

    // The report's parts, as sent.
    QString reportBody(const QString& description) const;
    static QString reportSubject();
    QString mailtoAddress(const QString& description) const;

    // Answers runModal in place of the window (tests); empty puts the window back.
    using ModalResponder = std::function<void(HXExceptionReporter&)>;
    static void setModalResponder(ModalResponder responder);

protected:
    void changeEvent(QEvent* event) override;

private:
    HXExceptionReporter();
    void windowDidLoad();
    void endModal(int result);

    QString m_exceptionMessage;
    AttributedString m_exceptionBacktrace;
    QString m_supportEmailAddress;
    QString m_appBuildNumberString;
    QLabel* m_messageField = nullptr;
    QTextEdit* m_exceptionTextView = nullptr;
    QDialog* m_descriptionPanel = nullptr;
    QPlainTextEdit* m_descriptionTextView = nullptr;
    ORLLayoutManager m_layoutManager;
    int m_modalResult = continueResult;
};

} // namespace tdr
