#pragma once
// A board ready to be saved, for the writer's tests: a data store bound to a fake data manager
// and canvas, and display settings pinned so that the written bytes are the same on every machine.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DataStore/FakeDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Extensions/FontUtilities.h"
#include "support/TestSupport.h"

#include <QFile>

namespace tdrtest {

inline const QUuid pinnedDocumentID{QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}")};

class BoardToSave {
public:
    BoardToSave()
        : store(dataManager)
    {
        store.setId(pinnedDocumentID);
        store.setNoteStyles({});
        settings.setBackgroundColor(tdr::Color::deviceRGB(1.0, 1.0, 0.9));
        settings.setDefaultTextColor(std::nullopt);
        settings.setDefaultFont(tdr::fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), 12));
        settings.setRightToLeft(false);
    }

    FakeThoughtGroupView& canvas() { return dataManager->canvas; }

    std::optional<tdr::DataStore::Snapshot> snapshot() const { return store.snapshot(dataManager->canvas, settings); }

    // The document file of the board now; none when a step fails.
    std::optional<QByteArray> write() const
    {
        const std::optional<tdr::DataStore::Snapshot> frozen = snapshot();
        return frozen ? tdr::DataStore::asXml(*frozen) : std::nullopt;
    }

    std::shared_ptr<FakeDataManager> dataManager = std::make_shared<FakeDataManager>();
    tdr::DataStore store;
    tdr::DocumentUISettings settings;
};

inline QByteArray documentFixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("documents/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace tdrtest
