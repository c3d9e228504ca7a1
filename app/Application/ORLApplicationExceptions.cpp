/*
 * Event delivery runs inside a catch-all, so an exception from a handler is logged and shown
 * instead of unwinding through Qt's event loop. The event then counts as not handled, and the loop
 * goes on to the next one.
 */
#include "Application/ORLApplication.h"

#include "Extensions/SimpleLogger.h"
#include "Support/BundleInfo.h"
#include "Support/HXExceptionReporter.h"

namespace tdr {

bool ORLApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool ORLApplication::deliverReportingExceptions(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        reportException(ReportedException::current());
        return false;
    }
}

void ORLApplication::reportException(const ReportedException& exception)
{
    // Logged before the dialog is tried, so the record stays even if showing it throws. A missing
    // name is written as "?", a missing reason as nothing.
    logger.error(QStringLiteral("Uncaught exception: %1: %2")
                     .arg(exception.name.value_or(QStringLiteral("?")), exception.reason.value_or(QString())));
    try {
        if (std::unique_ptr<HXExceptionReporter> reporter =
                HXExceptionReporter::create(exception, applicationInformation()))
            reporter->runModal();
    } catch (...) {
        // Reporting must never take the program down with it.
    }
}

QVariantMap ORLApplication::applicationInformation()
{
    return {{HXExceptionReporter::emailAddressKey, QStringLiteral(TANDREL_SUPPORT_EMAIL)},
            {HXExceptionReporter::appBuildNumberKey, BundleInfo::main().version.value_or(QString())}};
}

} // namespace tdr
