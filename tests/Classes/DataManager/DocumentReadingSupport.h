#pragma once
// Documents for the reading tests: whole files from tests/fixtures/documents, or a root with the
// given attributes around the given content.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/XMLElement.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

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

// One value of every note of the store, in drawing order: noteValues(store, &TDRNote::uniqueID).
template <typename Getter>
auto noteValues(const tdr::DataStore& store, Getter getter)
{
    std::vector<std::decay_t<std::invoke_result_t<Getter, const tdr::TDRNote&>>> values;
    for (const std::shared_ptr<tdr::TDRNote>& note : store.notes())
        values.push_back(std::invoke(getter, *note));
    return values;
}

inline std::vector<qint64> uniqueIDs(const tdr::DataStore& store)
{
    return noteValues(store, &tdr::TDRNote::uniqueID);
}

} // namespace tdrtest
