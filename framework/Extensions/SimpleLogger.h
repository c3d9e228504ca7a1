#pragma once
// The console log: one line per message on standard output, no levels filtered, no file.
#include <QString>

namespace tdr {

class SimpleLogger {
public:
    constexpr SimpleLogger() = default;

    void error(const QString& message) const;
    void warning(const QString& message) const;
    void info() const; // the fixed line "Flag"
    void info(const QString& message) const;
    void critical(const QString& message) const;

private:
    static void writeLine(const QString& line);
};

// The one shared logger; constant-initialised, so it is usable from any static initialiser.
inline constexpr SimpleLogger logger{};

} // namespace tdr
