// The coded form: the drag flag and nothing else. A decoded coordinator is bound to nothing.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Extensions/JSONDecoding.h"

#include <QJsonObject>

namespace tdr {

namespace {

constexpr char isCreatingDragInfoKey[] = "isCreatingDragInfo";

} // namespace

QJsonObject TDRCoordinator::encode() const
{
    return QJsonObject{{QLatin1StringView(isCreatingDragInfoKey), m_isCreatingDragInfo}};
}

std::shared_ptr<TDRCoordinator> TDRCoordinator::decode(const QJsonValue& value)
{
    const QJsonObject object = json::objectValue(value, "TDRCoordinator");
    const bool isCreatingDragInfo =
        json::boolFrom(json::required(object, isCreatingDragInfoKey), isCreatingDragInfoKey);
    auto coordinator = std::make_shared<TDRCoordinator>(CreationKey());
    coordinator->m_isCreatingDragInfo = isCreatingDragInfo;
    return coordinator;
}

} // namespace tdr
