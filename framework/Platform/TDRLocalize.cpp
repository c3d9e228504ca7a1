#include "Platform/TDRLocalize.h"

#include <QCoreApplication>

namespace tdr {

QString TDRLocalize::string(const QString& key, const QString& tableName, const QString& comment)
{
    // The framework's tables live under a context of their own, so an application table of the
    // same name never answers for the framework.
    const QByteArray context = QByteArrayLiteral("TandKit/") + tableName.toUtf8();
    const QByteArray source = key.toUtf8();
    Q_UNUSED(comment) // for the string extraction tools only
    return QCoreApplication::translate(context.constData(), source.constData());
}

QString TDRLocalize::mainTableString(const char* english)
{
    return QCoreApplication::translate("Tandrel/Localizable", english);
}

} // namespace tdr
