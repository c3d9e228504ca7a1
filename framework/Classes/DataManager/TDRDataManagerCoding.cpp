// The coded form: the data manager's model and settings in one JSON object, each member in the
// coded form of its own object. Nothing in the program writes or reads it yet.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/PlaceholderThoughtGroupView.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/JSONDecoding.h"
#include "Platform/DecodingError.h"
#include "Platform/KeyedArchive.h"

#include <QJsonObject>

namespace tdr {

namespace {

namespace Keys {
constexpr char dataStore[] = "dataStore";
constexpr char documentUISettings[] = "documentUISettings";
constexpr char interfaceUISettings[] = "interfaceUISettings";
constexpr char thoughtGroupView[] = "thoughtGroupView";
constexpr char coordinator[] = "coordinator";
} // namespace Keys

QLatin1StringView key(const char* text)
{
    return QLatin1StringView(text);
}

// The interface state has a keyed archive of its own; inside a JSON record an archive is its
// Base64 text, as the coding wrappers write one.
QJsonValue encodeInterfaceUISettings(const InterfaceUISettings& settings)
{
    QString error;
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(settings, &error);
    if (!data)
        throw ArchiveError(error);
    return QString::fromLatin1(data->toBase64());
}

std::shared_ptr<InterfaceUISettings> decodeInterfaceUISettings(const QJsonValue& value)
{
    QString error;
    std::unique_ptr<InterfaceUISettings> settings = InterfaceUISettings::unarchived(json::dataFrom(value), &error);
    if (!error.isEmpty())
        throw ArchiveError(error);
    if (!settings)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Could not decode interface settings"));
    return settings;
}

// The canvas's form records nothing: decoding makes a canvas with its defaults and an id of its own.
std::shared_ptr<TDRThoughtGroupViewInterface> decodeCanvas(const QJsonValue& value)
{
    json::objectValue(value, Keys::thoughtGroupView);
    return std::make_shared<PlaceholderThoughtGroupView>();
}

// A decoded coordinator would be held weakly, by nothing else, so it would be gone at once:
// reading checks its form and keeps nothing.
void decodeCoordinator(const QJsonValue& value)
{
    (void)TDRCoordinator::decode(value);
}

} // namespace

QJsonObject TDRDataManager::encode() const
{
    QJsonObject object;
    object.insert(key(Keys::dataStore), m_dataStore->encode());
    object.insert(key(Keys::documentUISettings), m_documentUISettings->encode());
    object.insert(key(Keys::interfaceUISettings), encodeInterfaceUISettings(*m_interfaceUISettings));
    object.insert(key(Keys::thoughtGroupView), QJsonObject());
    const std::shared_ptr<TDRCoordinator> current = coordinator();
    object.insert(key(Keys::coordinator), current ? QJsonValue(current->encode()) : QJsonValue(QJsonValue::Null));
    return object;
}

std::shared_ptr<TDRDataManager> TDRDataManager::decode(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject object = objectValue(value, "TDRDataManager");
    // The creation values, without a data store until one is decoded; a failure throws it away.
    auto manager = std::make_shared<TDRDataManager>(CreationKey());

    // Not bound to the new data manager, which decoding does not tell it about.
    manager->m_dataStore = DataStore::decode(required(object, Keys::dataStore));
    manager->m_documentUISettings = DocumentUISettings::decode(required(object, Keys::documentUISettings));
    manager->m_interfaceUISettings = decodeInterfaceUISettings(required(object, Keys::interfaceUISettings));
    manager->m_thoughtGroupView = decodeCanvas(required(object, Keys::thoughtGroupView));
    decodeCoordinator(required(object, Keys::coordinator));
    return manager;
}

} // namespace tdr
