#pragma once
// A board ready to be saved, for the writer's tests: a data manager on a fake canvas, with the
// document's identifier and display settings pinned so that the written bytes are the same on
// every machine, and no note styles unless a test adds some.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DataStore/FakeDataManager.h"
#include "Classes/DataManager/DocumentReadingSupport.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Extensions/FontUtilities.h"

namespace tdrtest {

inline const QUuid pinnedDocumentID{QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}")};

// The display settings of every written fixture.
inline void pinDisplaySettings(tdr::DocumentUISettings& settings)
{
    settings.setBackgroundColor(tdr::Color::deviceRGB(1.0, 1.0, 0.9));
    settings.setDefaultTextColor(std::nullopt);
    settings.setDefaultFont(tdr::fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), 12));
    settings.setRightToLeft(false);
}

// A note style with the name and the unique id given.
inline tdr::NoteStyle namedStyle(const QString& name, const QString& uniqueID)
{
    tdr::NoteStyle style;
    style.setName(name);
    style.setUniqueID(uniqueID);
    return style;
}

// Frames as the canvas lays the board out: at the notes' places, text notes 20 high, shapes
// their own height.
inline void layOut(const tdr::DataStore& store, FakeThoughtGroupView& canvas)
{
    canvas.frames.clear();
    for (qint64 index = 0; index < qint64(store.notes().size()); ++index) {
        const tdr::TDRNote& note = *store.notes()[size_t(index)];
        const double height = note.itemType() == tdr::TDRNote::NoteType::shape ? note.shapeHeight() : 20.0;
        canvas.frames[index] = QRectF(note.position(), QSizeF(note.width(), height));
    }
}

class BoardToSave {
public:
    BoardToSave()
    {
        manager->setThoughtGroupView(canvasHandle);
        store.setId(pinnedDocumentID);
        store.setNoteStyles({});
        pinDisplaySettings(settings);
    }

    FakeThoughtGroupView& canvas() { return *canvasHandle; }

    std::optional<tdr::DataStore::Snapshot> snapshot() const { return store.snapshot(*manager); }

    // The document file of the board now (snapshot, then the XML); none when a step fails.
    std::optional<QByteArray> write() const
    {
        const std::optional<tdr::DataStore::Snapshot> frozen = snapshot();
        return frozen ? tdr::DataStore::asXml(*frozen) : std::nullopt;
    }

    std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    std::shared_ptr<FakeThoughtGroupView> canvasHandle = std::make_shared<FakeThoughtGroupView>();
    tdr::DataStore& store = *manager->dataStore();
    tdr::DocumentUISettings& settings = *manager->documentUISettings();
};

} // namespace tdrtest
