// The data manager's coded form: its store and settings, each in its own coded form, the canvas
// and the coordinator; every member required on reading.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/FakeDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Platform/DecodingError.h"
#include "Platform/KeyedArchive.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeThoughtGroupView;
using tdrtest::noteWithID;

namespace {

// Through JSON text, as the form travels.
QJsonObject throughText(const QJsonObject& object)
{
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

// A data manager with a locked board of two notes, a label, changed display settings and
// interface state, on a canvas of its own.
std::shared_ptr<TDRDataManager> filledDataManager()
{
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    auto canvas = std::make_shared<FakeThoughtGroupView>();
    canvas->setIsEditable(false);
    manager->setThoughtGroupView(canvas);
    DataStore& store = *manager->dataStore();
    store.setNotes({noteWithID(7, IndexSet(9)), noteWithID(9)});
    store.setLabels({Label(QStringLiteral("why"), IndexSet({7, 9}))});
    store.setNoteFittingAdjustments(NoteFittingAdjustments({IndexSet({7, 9})}, IndexSet(9)));
    manager->documentUISettings()->setNoteXPadding(6);
    manager->documentUISettings()->setUseLegacyDrawing(true);
    manager->interfaceUISettings()->setScaleFactor(1.5);
    manager->interfaceUISettings()->setSelection(IndexSet({0, 1}));
    manager->interfaceUISettings()->setWindowFrame(QStringLiteral("10 20 800 600"));
    return manager;
}

// The form of a data manager with a coordinator in the "coordinator" member.
QJsonObject withCoordinator(QJsonObject object, bool isCreatingDragInfo = false)
{
    object.insert(QStringLiteral("coordinator"), QJsonObject{{QStringLiteral("isCreatingDragInfo"), isCreatingDragInfo}});
    return object;
}

} // namespace

TEST(TDRDataManagerCoding, EachMemberIsTheCodedFormOfItsObject)
{
    const std::shared_ptr<TDRDataManager> manager = filledDataManager();
    const QJsonObject object = manager->encode();

    EXPECT_EQ(object.keys(), (QStringList{"coordinator", "dataStore", "documentUISettings", "interfaceUISettings", "thoughtGroupView"}));
    EXPECT_EQ(object.value("dataStore"), QJsonValue(manager->dataStore()->encode()));
    EXPECT_TRUE(object.value("dataStore").toObject().value("isEditable") == QJsonValue(false)); // the canvas's lock
    EXPECT_EQ(object.value("documentUISettings"), QJsonValue(manager->documentUISettings()->encode()));
    EXPECT_EQ(object.value("thoughtGroupView"), QJsonValue(QJsonObject()));
    EXPECT_TRUE(object.value("coordinator").isNull()); // an explicit null, not a missing key

    const QByteArray archive = QByteArray::fromBase64(object.value("interfaceUISettings").toString().toLatin1());
    const std::unique_ptr<InterfaceUISettings> settings = InterfaceUISettings::unarchived(archive);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->scaleFactor(), 1.5);
    EXPECT_EQ(settings->windowFrame(), QStringLiteral("10 20 800 600"));
}

TEST(TDRDataManagerCoding, WhatWasWrittenWithoutACoordinatorDoesNotReadBack)
{
    const QJsonObject object = throughText(filledDataManager()->encode());
    EXPECT_THROW(TDRDataManager::decode(object), DecodingError);
}

TEST(TDRDataManagerCoding, ADataManagerReadsBackWithEveryMember)
{
    const std::shared_ptr<TDRDataManager> original = filledDataManager();
    const QJsonObject object = throughText(withCoordinator(original->encode(), true));
    const std::shared_ptr<TDRDataManager> read = TDRDataManager::decode(object);
    ASSERT_TRUE(read);

    const DataStore& store = *read->dataStore();
    EXPECT_EQ(store.id(), original->dataStore()->id());
    ASSERT_EQ(store.notes().size(), 2u);
    EXPECT_EQ(store.notes()[0]->uniqueID(), 7);
    EXPECT_EQ(store.notes()[1]->connectedNoteIDs(), IndexSet(7));
    EXPECT_EQ(store.labels(), original->dataStore()->labels());
    EXPECT_EQ(store.noteFittingAdjustments(), original->dataStore()->noteFittingAdjustments());
    // The store is not told about its new data manager; it keeps the lock it read.
    EXPECT_EQ(store.dataManager(), nullptr);
    EXPECT_EQ(store.decodedIsEditable(), std::optional<bool>(false));

    EXPECT_EQ(read->documentUISettings()->noteXPadding(), 6.0);
    EXPECT_TRUE(read->documentUISettings()->useLegacyDrawing());
    EXPECT_EQ(read->interfaceUISettings()->scaleFactor(), 1.5);
    EXPECT_EQ(read->interfaceUISettings()->selection(), IndexSet({0, 1}));

    // A canvas with its defaults and an id of its own; the coordinator is not kept.
    EXPECT_NE(read->thoughtGroupView().id(), original->thoughtGroupView().id());
    EXPECT_TRUE(read->thoughtGroupView().isEditable());
    EXPECT_EQ(read->coordinator(), nullptr);
    // The rest as created.
    EXPECT_EQ(read->documentReadErrorString(), std::nullopt);
    EXPECT_EQ(read->undoManager(), nullptr);
    EXPECT_FALSE(read->isShowingImportAndSplit());

    // Written again, it gives the same form.
    EXPECT_EQ(withCoordinator(read->encode(), true), object);
}

TEST(TDRDataManagerCoding, EveryMemberIsRequiredAndNoneMayBeNull)
{
    const QJsonObject complete = withCoordinator(filledDataManager()->encode());
    ASSERT_TRUE(TDRDataManager::decode(complete));
    for (const QString& key : complete.keys()) {
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = complete;
        missing.remove(key);
        EXPECT_THROW(TDRDataManager::decode(missing), DecodingError);
        QJsonObject null = complete;
        null.insert(key, QJsonValue::Null);
        EXPECT_THROW(TDRDataManager::decode(null), DecodingError);
    }
    EXPECT_THROW(TDRDataManager::decode(QJsonValue(QStringLiteral("a data manager"))), DecodingError);
}

TEST(TDRDataManagerCoding, MembersOfTheWrongShapeFailTheDataManager)
{
    const QJsonObject complete = withCoordinator(filledDataManager()->encode());
    struct Case {
        const char* key;
        QJsonValue value;
    };
    const Case decodingErrors[] = {
        {"dataStore", QJsonObject()},
        {"documentUISettings", QJsonArray()},
        {"interfaceUISettings", QStringLiteral("not*base64")},
        {"interfaceUISettings", QJsonObject()},
        {"thoughtGroupView", true},
        {"coordinator", QJsonObject()},
        {"coordinator", QJsonObject{{QStringLiteral("isCreatingDragInfo"), 1}}},
    };
    for (const Case& c : decodingErrors) {
        SCOPED_TRACE(c.key);
        QJsonObject object = complete;
        object.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_THROW(TDRDataManager::decode(object), DecodingError);
    }
    // An archive that is no archive of interface settings.
    QJsonObject foreign = complete;
    foreign.insert(QStringLiteral("interfaceUISettings"), QString::fromLatin1(QByteArray("\xA1\x61x\x01", 4).toBase64()));
    EXPECT_THROW(TDRDataManager::decode(foreign), ArchiveError);
}
