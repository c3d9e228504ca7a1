// The reporter's texts: the exception's message and backtrace, and the report sent by e-mail.
#include "Support/HXExceptionReporter.h"

#include "Extensions/LinkUtilities.h"
#include "Support/AppLocalize.h"
#include "Support/BundleInfo.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QSysInfo>
#include <QVersionNumber>

#include <cxxabi.h>
#include <execinfo.h>
#include <exception>
#include <typeinfo>

namespace tdr {

namespace {

// Turns a type's mangled name into its readable form, for example "St13runtime_error" into
// "std::runtime_error". If demangling fails, the mangled name is returned as it is. The buffer
// comes from malloc and must be released with free, which accepts null.
QString demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// Collects at most 128 frames, innermost first and starting in this function, so a deeper stack
// loses its outermost callers. The result is empty if the symbols cannot be allocated.
QStringList callStack()
{
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    QStringList symbols;
    if (char** names = ::backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            symbols.append(QString::fromUtf8(names[i]));
        // backtrace_symbols returns one block that holds the strings too, so only the array is
        // freed.
        std::free(names);
    }
    return symbols;
}

QString processName() { return QCoreApplication::applicationName(); }

QFont backtraceFont()
{
    const QStringList families = QFontDatabase::families();
    // Tried in this order, so Monaco wins when both are installed.
    for (const char* family : {"Monaco", "Menlo"})
        if (families.contains(QLatin1String(family)))
            return QFont(QLatin1String(family), 10);
    // The desktop's fixed font, asked for as monospace, so the font matcher keeps to one width
    // even where the family is not marked as fixed pitch.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(10);
    return fixed;
}

} // namespace

ReportedException ReportedException::current()
{
    ReportedException exception;
    // The type is null when no exception is being handled; name then stays unset.
    if (const std::type_info* type = abi::__cxa_current_exception_type())
        exception.name = demangled(type->name());
    // An exception_ptr cannot be looked into, so the exception is thrown again and caught by type.
    // One that does not derive from std::exception ends in the empty handler and leaves reason
    // unset. userInfo is not filled here.
    try {
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& error) {
        exception.reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    exception.callStackSymbols = callStack();
    return exception;
}

bool HXExceptionReporter::shouldIgnoreException(const ReportedException& exception, const QString& backtrace)
{
    // All four conditions must hold, so the same exception name with another reason is still
    // reported. A missing name never matches, and a missing reason is searched as empty text.
    return exception.name == QStringLiteral("NSInvalidArgumentException") &&
           exception.reason.value_or(QString()).contains(QStringLiteral("-[__NSSetM removeObject:]")) &&
           backtrace.contains(QStringLiteral("-[NSTextView rightMouseDown:]")) &&
           backtrace.contains(QStringLiteral("-[_NSMenuContext filterEntriesByLinkDetection:]"));
}

AttributedString HXExceptionReporter::formattedExceptionBacktraceFromException(const ReportedException& exception)
{
    // With the name "std::runtime_error", the reason "disk full" and no user information, the text
    // is "Exception Name: std::runtime_error", a dashed line, "Exception Reason: disk full",
    // another dashed line, then the symbols. One font covers the whole text.
    QString text;
    if (exception.name)
        text += QStringLiteral("Exception Name: %1\n-------\n").arg(*exception.name);
    if (exception.reason)
        text += QStringLiteral("Exception Reason: %1\n-------\n").arg(*exception.reason);
    if (exception.userInfo)
        text += QStringLiteral("Exception UserInfo: %1\n-------\n").arg(*exception.userInfo);
    for (const QString& symbol : exception.callStackSymbols)
        text += symbol + QLatin1Char('\n');
    return AttributedString(text, TextAttributes{.font = backtraceFont()});
}

QString HXExceptionReporter::messageForException(const ReportedException& exception)
{
    // The three values are filled in by a single arg call, so a "%1" inside a reason is kept as
    // text and not replaced by a later value.
    return appLocalized("%1\nReason: %2\nUser Info: %3")
        .arg(exception.name.value_or(QStringLiteral("?")), exception.reason.value_or(appLocalized("None provided")),
             exception.userInfo.value_or(appLocalized("None")));
}

QString HXExceptionReporter::systemVersionString()
{
    // Parts that are absent count as 0 and leading zeros are lost: "24.04" becomes "24.4.0". A
    // product version that does not start with a number gives a null version, and the kernel's is
    // used: "6.8.0-45-generic" becomes "6.8.0".
    QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    if (version.isNull())
        version = QVersionNumber::fromString(QSysInfo::kernelVersion());
    return QStringLiteral("%1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion());
}

QString HXExceptionReporter::reportBody(const QString& description) const
{
    // closeDescriptionPanel refuses to send an empty description, so the placeholder serves
    // callers that ask for the body directly.
    const QString told =
        description.isEmpty()
            ? QStringLiteral("< ******* DEAR USER - PLEASE PROVIDE A DESCRIPTION OF WHAT YOU WERE DOING HERE "
                             "(including steps to reproduce if possible) - Thanks! ******* >")
            : description;
    // Name and description go in through one arg call, so percent signs typed by the user are not
    // taken for place markers.
    QString body = QStringLiteral("Dear %1 support,\n\n%2 experienced an unexpected error while I was using it. Here "
                                  "is what I was doing when the error occured:\n\n\n\n\n\n%3\n\n\n\n\n\n--------- "
                                  "BACKTRACE DETAILS ---------\n")
                       .arg(processName(), processName(), told);
    body += QStringLiteral("OS Version: %1\n").arg(systemVersionString());
    // Without a build number the parentheses are left out as well.
    const QString build = m_appBuildNumberString.isEmpty() ? QString()
                                                            : QStringLiteral(" (%1)").arg(m_appBuildNumberString);
    body += QStringLiteral("%1 Version: %2 %3").arg(processName(), BundleInfo::main().shortVersionString, build);
    body += QStringLiteral("\n\n") + m_exceptionBacktrace.string();
    return body;
}

QString HXExceptionReporter::reportSubject() { return QStringLiteral("Exception thrown in %1").arg(processName()); }

QString HXExceptionReporter::mailtoAddress(const QString& description) const
{
    // One arg call is essential here: the escaped texts are full of sequences such as "%20", which
    // a chained call would treat as place markers. The support address is inserted unescaped.
    return QStringLiteral("mailto:%1?subject=%2&body=%3.")
        .arg(m_supportEmailAddress, percentEscapedURLString(reportSubject()),
             percentEscapedURLString(reportBody(description)));
}

} // namespace tdr
