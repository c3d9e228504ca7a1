// The data manager: what a new one holds, the two steps of reading and the message a failed read
// leaves, the canvas that reading applies to, and the debug text.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Models/FakeThoughtGroupView.h"
#include "DocumentReadingSupport.h"
#include "Platform/PrintInfo.h"
#include "support/TestSupport.h"

#include <QSizeF>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;
using tdrtest::documentFixture;
using tdrtest::documentWith;
using tdrtest::FakeThoughtGroupView;

namespace {

// The one text for a document whose root cannot be used. It serves both as the stored message and,
// after "Error: ", as the logged line.
const QString readError = QStringLiteral("Encountered an error when opening the file.");

// What reading can change, to compare before and after a read that must change nothing.
struct Contents {
    // Notes, labels and styles are held as counts only, so replacing a note by another one would
    // go unnoticed by this comparison.
    QUuid id;
    size_t notes;
    size_t labels;
    size_t styles;
    // Shared pointers compare by address: two snapshots are equal only if the store still holds
    // the same print settings object, and a change inside that object does not show.
    std::shared_ptr<PrintInfo> printInfo;
    bool editable;
    QSizeF padding;
    double settingsPadding;
    bool legacyDrawing;
    double scaleFactor;

    // Everything is copied out at construction, so a snapshot taken before a read stays as it was
    // while the manager changes. The canvas values come from whichever canvas the manager holds at
    // that moment.
    explicit Contents(const TDRDataManager& manager)
        : id(manager.dataStore()->id()),
          notes(manager.dataStore()->notes().size()),
          labels(manager.dataStore()->labels().size()),
          styles(manager.dataStore()->noteStyles().size()),
          printInfo(manager.dataStore()->printInfo().value()),
          editable(manager.thoughtGroupView().isEditable()),
          padding(manager.thoughtGroupView().textNotePadding()),
          settingsPadding(manager.documentUISettings()->noteXPadding()),
          legacyDrawing(manager.documentUISettings()->useLegacyDrawing()),
          scaleFactor(manager.interfaceUISettings()->scaleFactor())
    {
    }
    // The defaulted comparison goes through all the fields, so a field added later takes part
    // without further work once the constructor fills it.
    friend bool operator==(const Contents&, const Contents&) = default;
};

} // namespace

TEST(TDRDataManager, ANewDataManager)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    ASSERT_TRUE(manager->dataStore());
    const DataStore& store = *manager->dataStore();
    // The store returns its manager as the provider interface, so the manager's address is
    // converted to that base before the two are compared.
    EXPECT_EQ(store.dataManager().get(), static_cast<TDRThoughtGroupViewProvider*>(manager.get()));
    EXPECT_EQ(store.thoughtGroupView(), &manager->thoughtGroupView());
    EXPECT_TRUE(store.notes().empty());
    // A new store has no notes but is not entirely empty: it starts with as many note styles as
    // the default set has.
    EXPECT_EQ(store.noteStyles().size(), DataStore::defaultNoteStyles().size());

    EXPECT_FALSE(manager->documentReadErrorString());
    ASSERT_TRUE(manager->documentUISettings());
    EXPECT_EQ(manager->documentUISettings()->noteXPadding(), 8.0);
    ASSERT_TRUE(manager->interfaceUISettings());
    EXPECT_EQ(manager->interfaceUISettings()->scaleFactor(), 1.0);
    EXPECT_FALSE(manager->coordinator());
    EXPECT_FALSE(manager->undoManager());
    EXPECT_FALSE(manager->isShowingImportAndSplit());

    // The placeholder canvas: editable, the canvas's default padding, an id of its own.
    EXPECT_TRUE(manager->thoughtGroupView().isEditable());
    EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(8, 4));
    // The second manager is a temporary that lives until the end of this statement, long enough
    // for its canvas to be asked for its id.
    EXPECT_NE(manager->thoughtGroupView().id(), TDRDataManager::create()->thoughtGroupView().id());
}

// The store is held separately here, so if it owned its manager the two would keep each other
// alive after the last outside pointer is dropped.
TEST(TDRDataManager, TheStoreDoesNotKeepItsDataManagerAlive)
{
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const std::shared_ptr<DataStore> store = manager->dataStore();
    const std::weak_ptr<TDRDataManager> watch = manager;
    manager.reset();
    EXPECT_TRUE(watch.expired());
    // With the manager gone the store answers with a null canvas instead of a pointer to a
    // destroyed one. Code that keeps only a store has to expect this.
    EXPECT_EQ(store->thoughtGroupView(), nullptr);
}

TEST(TDRDataManager, NoDataLeavesTheDocumentBlank)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const Contents before(*manager);
    // A missing value is a new document and not a failure: it is logged as information and sets no
    // read error. Empty bytes, by contrast, count as a failed read in the next test.
    EXPECT_EQ(captureLogLines([&] { manager->update(std::nullopt); }),
              QStringList{QStringLiteral("Info: No data, so this document should be blank")});
    EXPECT_FALSE(manager->documentReadErrorString());
    EXPECT_EQ(Contents(*manager), before);
}

TEST(TDRDataManager, BytesWithoutAUsableRootFailBothStepsAndChangeNothing)
{
    // The root element has to be exactly TandrelDocument: other capitals, a namespace prefix or an
    // element cut off before its end are all refused, just like text that is no XML.
    const QByteArray cases[] = {
        QByteArray(), // empty bytes are data, not "no data"
        "not XML at all",
        "<?xml version=\"1.0\"?>",
        "<TandrelDocument Version=\"1.2\"><Notes>",
        documentFixture(QStringLiteral("older-root.tand")),
        "<tandrelDocument Version=\"1.2\"><Notes/></tandrelDocument>",
        "<TANDRELDOCUMENT/>",
        "<x:TandrelDocument xmlns:x=\"urn:x\"/>",
        // Refused by the parser: declares entities.
        "<!DOCTYPE TandrelDocument [<!ENTITY a \"b\">]><TandrelDocument Locked=\"Yes\"/>",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        // A new manager for each case is necessary because a read error stays once it is set; a
        // shared one would pass the message check after the first failure.
        const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        const Contents before(*manager);
        // The message appears twice because each of the two reading steps looks for the root
        // itself and reports its own failure. The second step is not skipped after the first one
        // fails.
        EXPECT_EQ(captureLogLines([&] { manager->update(bytes); }),
                  QStringList({QStringLiteral("Error: ") + readError, QStringLiteral("Error: ") + readError}));
        EXPECT_EQ(manager->documentReadErrorString(), readError);
        EXPECT_EQ(Contents(*manager), before);
    }
}

// Other code may hold on to the store and the settings, so reading must fill the existing objects
// and not exchange them. The second read also replaces the notes: the board has 4, and adding them
// again would give 8.
TEST(TDRDataManager, ReadingAgainFillsTheSameObjects)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const std::shared_ptr<DataStore> store = manager->dataStore();
    const std::shared_ptr<DocumentUISettings> settings = manager->documentUISettings();
    manager->update(documentFixture(QStringLiteral("board.tand")));
    manager->update(documentFixture(QStringLiteral("board.tand")));
    EXPECT_FALSE(manager->documentReadErrorString());
    EXPECT_EQ(manager->dataStore(), store);
    EXPECT_EQ(manager->documentUISettings(), settings);
    EXPECT_EQ(store->notes().size(), 4u);
}

TEST(TDRDataManager, AFailedReadKeepsItsMessageThroughALaterSuccess)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    // The bytes are well-formed XML with a foreign root, so only the name of the root makes this
    // read fail.
    captureLogLines([&] { manager->update(QByteArray("<Other/>")); });
    manager->update(documentFixture(QStringLiteral("board.tand")));
    // A later success does not clear the message, so it tells that some read by this manager
    // failed, not that the latest one did. The 4 notes show that the second read itself went
    // through.
    EXPECT_EQ(manager->documentReadErrorString(), readError);
    EXPECT_EQ(manager->dataStore()->notes().size(), 4u);
}

TEST(TDRDataManager, ReadingAppliesToTheCanvasHeldAtThatMoment)
{
    // Before the window exists: the placeholder takes the lock, background and padding.
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    manager->update(documentFixture(QStringLiteral("locked.tand")));
    EXPECT_FALSE(manager->thoughtGroupView().isEditable());
    manager->update(documentFixture(QStringLiteral("board.tand")));
    EXPECT_EQ(manager->thoughtGroupView().backgroundColor(), Color::deviceRGB(0.5, 0.75, 1.0));
    // The board's padding of 10 replaces only the width; the height stays at the canvas's 4.
    EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(10, 4));

    // Once the window's canvas is set, the store reaches it and reading applies to it.
    const auto canvas = std::make_shared<FakeThoughtGroupView>();
    // Setting a canvas passes it on to the store as well, without a separate call on the store.
    manager->setThoughtGroupView(canvas);
    EXPECT_EQ(manager->dataStore()->thoughtGroupView(), canvas.get());
    EXPECT_TRUE(canvas->isEditable());
    manager->update(documentFixture(QStringLiteral("locked.tand")));
    EXPECT_FALSE(canvas->isEditable());
    // The canvas gets 8 as its width, although the same settings object held 10 after the board
    // was read: each read applies the values of its own document.
    EXPECT_EQ(canvas->textNotePadding(), QSizeF(8, 4));
}

TEST(TDRDataManager, ObjectsEveryoneTakesAsPresentCannotBeRemoved)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const std::shared_ptr<DataStore> store = manager->dataStore();
    // The address is kept as a plain pointer because the accessor returns a reference; comparing
    // addresses shows that the canvas object itself was not exchanged.
    TDRThoughtGroupViewInterface* const canvas = &manager->thoughtGroupView();
    const QStringList lines = captureLogLines([&] {
        manager->setDataStore(nullptr);
        manager->setDocumentUISettings(nullptr);
        manager->setInterfaceUISettings(nullptr);
        manager->setThoughtGroupView(nullptr);
    });
    // Four null assignments give four log lines, so each refusal is reported and none is silently
    // dropped.
    EXPECT_EQ(lines.size(), 4);
    EXPECT_EQ(manager->dataStore(), store);
    EXPECT_TRUE(manager->documentUISettings());
    EXPECT_TRUE(manager->interfaceUISettings());
    EXPECT_EQ(&manager->thoughtGroupView(), canvas);
}

TEST(TDRDataManager, ImportAndSplitPublishesEveryAssignment)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::vector<bool> heard;
    std::vector<bool> storedWhenHeard;
    int willChange = 0;
    // The callback also reads the property while it is being told the new value, which reveals
    // whether publishing happens before or after storing.
    const Subscription values = manager->isShowingImportAndSplitPublisher().subscribe([&](bool value) {
        heard.push_back(value);
        storedWhenHeard.push_back(manager->isShowingImportAndSplit());
    });
    const Subscription any = manager->objectWillChange().subscribe([&] { ++willChange; });
    manager->setIsShowingImportAndSplit(true);
    manager->setIsShowingImportAndSplit(true);
    manager->setIsShowingImportAndSplit(false);
    // Nothing is sent on subscribing, and the repeated true is not dropped: three assignments give
    // three values.
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
    // The value is published before it is stored. For the assignments true, true, false the
    // property still reads false, true, true, so a subscriber must use the value it is handed and
    // not ask the manager.
    EXPECT_EQ(storedWhenHeard, (std::vector<bool>{false, true, true}));
    // The general announcement likewise comes once per assignment, even for the one that changes
    // nothing.
    EXPECT_EQ(willChange, 3);
    EXPECT_FALSE(manager->isShowingImportAndSplit());
}

TEST(TDRDataManager, DebugDescription)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const QString text = manager->tdrDebugDescription();
    // The beginning and the end are compared literally and the parts between only by their
    // presence, so the settings can gain lines without breaking this test.
    EXPECT_TRUE(text.startsWith(QStringLiteral("dataManager:\n-----------\n\ndocumentUISettings:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(manager->interfaceUISettings()->tdrDebugDescription()));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\ndefaultFont: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\ndefaultTextColor: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\ndefaultIndentLevel: 18"))) << text.toStdString();
}

TEST(TDRDataManager, TheReadErrorDescription)
{
    // The text belongs to the error code and needs no manager; it must be the same one that a
    // failed read stores.
    EXPECT_EQ(TDRDataManager::localizedDescription(TDRDataManager::TDRDocumentReadError::couldNotParseRootNote), readError);
}
