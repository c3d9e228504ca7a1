#pragma once
// The lookup of user-visible text: the English text is the key, and comes back untranslated
// when the table has no entry.
#include <QString>

namespace tdr {

struct TDRLocalize {
    TDRLocalize() = delete;

    // The framework's own table; the application looks its texts up under its own context.
    static inline const QString localizedStringsTable = QStringLiteral("Localizable");

    static QString string(const QString& key, const QString& tableName = localizedStringsTable,
                          const QString& comment = QString());

    // A text of the application's main table (undo names such as "Send To Front"), which the
    // framework shares with the application rather than keeping a copy of its own.
    static QString mainTableString(const char* english);
};

} // namespace tdr
