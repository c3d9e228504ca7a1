#pragma once
// The console log, through Qt's categorised logging: one category per subsystem ("tandrel.model",
// "tandrel.document", …, chosen by the folder of the source file that logs), warnings, errors and
// critical lines shown by default, informational ones only when asked for
// (QT_LOGGING_RULES="tandrel.*.info=true"). Lines keep their "Error: ", "Warning: ", "Info: " and
// "Critical: " prefixes and go to Qt's message handler.
#include <QString>

#include <source_location>

class QLoggingCategory;

namespace tdr {

class SimpleLogger {
public:
    using Where = std::source_location;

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
