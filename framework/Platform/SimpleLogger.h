#pragma once
// The console log, through Qt's categorised logging: one category per subsystem ("tandrel.model",
// "tandrel.document", …, chosen by the folder of the source file that logs), warnings, errors and
// critical lines shown by default, informational ones only when asked for
// (QT_LOGGING_RULES="tandrel.*.info=true"). Lines keep their "Error: ", "Warning: ", "Info: " and
// "Critical: " prefixes and go to Qt's message handler.
#include <QString>

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

class QLoggingCategory;

namespace tdr {

#if defined(__cpp_lib_source_location)
using LogSite = std::source_location;
#else
// Where std::source_location is missing (clang 14 with libstdc++ 12, the fuzz build): the same
// from the compiler's built-ins, which a default argument evaluates at the caller.
struct LogSite {
    static constexpr LogSite current(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                     const char* function = __builtin_FUNCTION()) noexcept
    {
        LogSite site;
        site.m_file = file;
        site.m_line = line;
        site.m_function = function;
        return site;
    }
    constexpr const char* file_name() const noexcept { return m_file; }
    constexpr unsigned line() const noexcept { return unsigned(m_line); }
    constexpr const char* function_name() const noexcept { return m_function; }

private:
    const char* m_file = "";
    int m_line = 0;
    const char* m_function = "";
};
#endif

class SimpleLogger {
public:
    using Where = LogSite;

    constexpr SimpleLogger() = default;

    void error(const QString& message, Where where = Where::current()) const;
    void warning(const QString& message, Where where = Where::current()) const;
    void info(Where where = Where::current()) const; // the fixed line "Flag"
    void info(const QString& message, Where where = Where::current()) const;
    void critical(const QString& message, Where where = Where::current()) const;

    // The category of the subsystem a source file belongs to; "tandrel" outside the known folders.
    static const QLoggingCategory& category(const char* sourceFile);
};

// The one shared logger; constant-initialised, so it is usable from any static initialiser.
inline constexpr SimpleLogger logger{};

} // namespace tdr
