#pragma once
// Documents for the reading tests: whole files from tests/fixtures/documents, or a root with the
// given attributes around the given content.
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/XMLElement.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace tdrtest {

inline QByteArray documentFixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("documents/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A "TandrelDocument" of version 1.2 with a fixed identifier, unless the attributes say otherwise.
inline QByteArray documentWith(const QString& content, const QString& rootAttributes = QString())
{
    const QString attributes = rootAttributes.isNull()
        ? QStringLiteral(R"(Version="1.2" ID="6F9619FF-8B86-D011-B42D-00CF4FC964FF")")
        : rootAttributes;
    return QStringLiteral("<TandrelDocument %1>%2</TandrelDocument>").arg(attributes, content).toUtf8();
}

// A new data manager that has read the bytes.
inline std::shared_ptr<tdr::TDRDataManager> readDocument(const QByteArray& bytes)
{
    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    manager->update(bytes);
    return manager;
}

} // namespace tdrtest
