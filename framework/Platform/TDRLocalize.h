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
};

} // namespace tdr
