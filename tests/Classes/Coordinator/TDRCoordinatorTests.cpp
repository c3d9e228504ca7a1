// The coordinator's state and wiring: binding to a data manager and its canvas, unique ids, the
// undo manager it uses, the document-setting pass-throughs, its coded form and its end.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/DataManager/PlaceholderThoughtGroupView.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Platform/DecodingError.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

DataStore::Notes notesWithIDs(std::initializer_list<qint64> ids) { return textNotesWithIDs(ids); }

using RecordingUIDelegate = CountingUIDelegate;

} // namespace

// The links run both ways: the canvas answers to the coordinator as source and delegate, the data
// manager can find it, and the coordinator reaches the store and canvas through the data manager.
TEST(TDRCoordinator, BindingMakesItTheCanvasSourceAndDelegateAndTheDataManagersCoordinator)
{
    CoordinatedBoard board;
    const std::shared_ptr<TDRCoordinator>& coordinator = board.coordinator;
    EXPECT_EQ(board.canvas->dataSource(), coordinator);
    EXPECT_EQ(board.canvas->delegate(), coordinator);
    EXPECT_EQ(board.manager->coordinator(), coordinator);
    EXPECT_EQ(coordinator->dataManager(), board.manager);
    EXPECT_EQ(coordinator->dataStore(), board.manager->dataStore());
    EXPECT_EQ(coordinator->thoughtGroupView(), board.canvas.get());
}

// Read straight after binding, so this also shows that binding itself sets none of these fields
// and that the plain board comes without a delegate.
TEST(TDRCoordinator, EveryFieldStartsAtItsInitialValue)
{
    CoordinatedBoard board;
    const TDRCoordinator& coordinator = *board.coordinator;
    EXPECT_FALSE(coordinator.isCreatingDragInfo());
    EXPECT_TRUE(coordinator.resizingUndoInfo().isEmpty());
    EXPECT_EQ(coordinator.editedLabelNoteIndexes(), std::nullopt);
    EXPECT_EQ(coordinator.contextualMenuLocation(), std::nullopt);
    EXPECT_EQ(coordinator.newConnectedNoteAdjustmentType(), std::nullopt);
    EXPECT_EQ(coordinator.referenceRectForLeftConnectedNote(), std::nullopt);
    EXPECT_EQ(coordinator.uiDelegate(), nullptr);
    EXPECT_TRUE(coordinator.draggedNoteIndexes().isEmpty());
    EXPECT_TRUE(coordinator.draggedConnectionsIndexes().isEmpty());
}

TEST(TDRCoordinator, ResizingUndoInfoIsEmptyOnlyWhenAllThreeListsAre)
{
    TDRCoordinator::ResizingUndoInfo info;
    EXPECT_TRUE(info.isEmpty());
    // One width with no indexes and no positions already counts as something to undo, so isEmpty
    // must ask that all the lists are empty and not look at the first alone.
    info.widths = {120.0};
    EXPECT_FALSE(info.isEmpty());
    const TDRCoordinator::ResizingUndoInfo filled{IndexSet{1, 4}, {100.0, 80.0}, {QPointF(1, 2), QPointF(3, 4)}};
    EXPECT_FALSE(filled.isEmpty());
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_FALSE((TDRCoordinator::ResizingUndoInfo{IndexSet(2), {}, {}}.isEmpty()));
}

TEST(TDRCoordinator, NewIdsContinueAboveTheHighestIdOnTheBoard)
{
    struct Case {
        const char* board;
        DataStore::Notes notes;
        qint64 next;
    };
    // The next id is the highest plus one, so 0, 3 and 7 give 8 and the gaps stay unused; 41
    // before 2 gives 42, so order does not matter. An id of -1 counts as unassigned, which makes
    // that board start at 0 like the empty one.
    const Case cases[] = {
        {"ids 0, 3 and 7", notesWithIDs({0, 3, 7}), 8},
        {"empty", {}, 0},
        {"only an unassigned id", notesWithIDs({-1}), 0},
        {"highest first", notesWithIDs({41, 2}), 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        // A new board for each case, because asking a canvas for an id uses it up and would shift
        // the next case.
        CoordinatedBoard board(c.notes);
        // The order of these two calls matters: each takes an id, so the first case must give 8
        // and then 9.
        EXPECT_EQ(UniqueIDManager::nextUniqueID(*board.canvas), c.next);
        EXPECT_EQ(UniqueIDManager::nextUniqueID(*board.canvas), c.next + 1);
    }
}

TEST(TDRCoordinator, IdsAreSeededOnTheDataManagersCanvasEvenForAStoreNotToldItsDataManager)
{
    auto manager = TDRDataManager::create();
    auto canvas = std::make_shared<FakeCoordinatorCanvas>();
    manager->setThoughtGroupView(canvas);
    auto store = std::make_shared<DataStore>(); // bound to nothing
    // The notes are in place before the data manager gets the store and before the coordinator is
    // created, so seeding can only find 9 by reading them through the data manager.
    store->setNotes(notesWithIDs({5, 9}));
    manager->setDataStore(store);
    const auto coordinator = TDRCoordinator::create(manager);
    // The highest id is 9, so 10 shows that the seed reached this canvas although the store has no
    // link back to a data manager.
    EXPECT_EQ(UniqueIDManager::nextUniqueID(*canvas), 10);
}

TEST(TDRCoordinator, TheCanvasReportsTheIdsOfTheStoreAsUsed)
{
    CoordinatedBoard board(notesWithIDs({4, 2, -1, 9}));
    // The set leaves out the unassigned -1 and is the same whatever order the notes are in: 4, 2,
    // -1, 9 gives 2, 4, 9.
    EXPECT_EQ(board.canvas->usedUniqueIDs(), (IndexSet{2, 4, 9}));
    board.store().setNotes(notesWithIDs({1}));
    EXPECT_EQ(board.canvas->usedUniqueIDs(), IndexSet(1)); // read afresh
}

TEST(TDRCoordinator, AtTheLargestIdNewIdsTakeTheLowestOneTheStoreDoesNotUse)
{
    // There is no room above the largest id, so counting upwards must give way to a search for a
    // gap; 0 and 1 are taken, which leaves 2.
    CoordinatedBoard board(notesWithIDs({0, 1, UniqueIDManager::largestUniqueID}));
    EXPECT_EQ(UniqueIDManager::nextUniqueID(*board.canvas), 2);
}

TEST(TDRCoordinator, TheUndoManagerIsTheDataManagersUntilOneIsAssigned)
{
    auto documentUndo = stepPerRegistrationUndoManager();
    auto manager = TDRDataManager::create();
    manager->setThoughtGroupView(std::make_shared<FakeCoordinatorCanvas>());
    manager->setUndoManager(documentUndo);
    const auto coordinator = TDRCoordinator::create(manager);
    // This first read is what fixes the choice. It has to come before the data manager gets
    // another undo manager, or the check below would see the new one.
    EXPECT_EQ(coordinator->undoManager(), documentUndo);

    // Kept from the first read: a later change on the data manager is not seen.
    manager->setUndoManager(stepPerRegistrationUndoManager());
    EXPECT_EQ(coordinator->undoManager(), documentUndo);
}

TEST(TDRCoordinator, TheAssignedUndoManagerReceivesTheSteps)
{
    CoordinatedBoard board;
    auto dataManagerUndo = stepPerRegistrationUndoManager();
    // The fixture has already assigned its own undo manager to the coordinator, so this later
    // change on the data manager must not divert the step made next.
    board.manager->setUndoManager(dataManagerUndo);
    board.coordinator->setUsesRightToLeftTextDirection(true);
    EXPECT_TRUE(board.undo->canUndo());
    EXPECT_FALSE(dataManagerUndo->canUndo());
}

TEST(TDRCoordinator, NoneAssignedBeforeTheFirstReadStaysNone)
{
    auto dataManagerUndo = stepPerRegistrationUndoManager();
    auto manager = TDRDataManager::create();
    auto canvas = std::make_shared<FakeCoordinatorCanvas>();
    manager->setThoughtGroupView(canvas);
    manager->setUndoManager(dataManagerUndo);
    const auto coordinator = TDRCoordinator::create(manager);
    // Assigning null counts as an assignment, and it must come before the first read, which would
    // otherwise take the data manager's undo manager and keep it.
    coordinator->setUndoManager(nullptr);

    EXPECT_EQ(coordinator->undoManager(), nullptr);
    // Asked twice because the first read could have filled the empty place from the data manager;
    // null has to stay distinct from "not chosen yet".
    EXPECT_EQ(coordinator->undoManager(), nullptr);
    // Edits still happen, without undo.
    coordinator->setUsesRightToLeftTextDirection(true);
    // The setter must cope with having no undo manager: the setting and the canvas both change,
    // and the data manager's own undo manager gets no step.
    EXPECT_TRUE(manager->documentUISettings()->rightToLeft());
    EXPECT_TRUE(canvas->rightToLeft);
    EXPECT_FALSE(dataManagerUndo->canUndo());
}

TEST(TDRCoordinator, DocumentSettingsPassThroughToTheDataManager)
{
    CoordinatedBoard board;
    // A reference to the data manager's own settings object, so each check reads what the
    // coordinator wrote without going back through the coordinator.
    DocumentUISettings& settings = *board.manager->documentUISettings();
    TDRCoordinator& coordinator = *board.coordinator;

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    coordinator.setDefaultFont(font);
    EXPECT_EQ(settings.defaultFont(), font);
    coordinator.setDefaultTextColor(Color::rgb(0.2, 0.3, 0.4));
    EXPECT_EQ(settings.defaultTextColor(), Color::rgb(0.2, 0.3, 0.4));
    coordinator.setDefaultTextColor(std::nullopt);
    EXPECT_EQ(settings.defaultTextColor(), std::nullopt);
    // Only the settings: the canvas keeps its own colour.
    EXPECT_EQ(board.canvas->background, Color::whiteColor());

    // Unlike the text colour, the background goes to two places, the settings and the canvas, so
    // both are checked.
    coordinator.setBackgroundColor(Color::rgb(0.9, 0.8, 0.7));
    EXPECT_EQ(settings.backgroundColor(), Color::rgb(0.9, 0.8, 0.7));
    EXPECT_EQ(board.canvas->background, Color::rgb(0.9, 0.8, 0.7));

    // Reads go to the settings each time.
    settings.setRightToLeft(true);
    // The settings were changed behind the coordinator's back, so a value cached in it would still
    // be false here.
    EXPECT_TRUE(coordinator.usesRightToLeftTextDirection());
    settings.setBackgroundColor(Color::blackColor());
    EXPECT_EQ(coordinator.backgroundColor(), Color::blackColor());
    // None of the setters used above registers a step. The text direction was changed on the
    // settings for that reason too, as the coordinator's own setter does register one.
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinator, AcceptableTextDragTypesAreTheTwelveSpellings)
{
    CoordinatedBoard board;
    // The comparison is exact in order and in case, so moving an entry or dropping one of the
    // spellings fails it.
    EXPECT_EQ(board.coordinator->acceptableTextDragTypes(),
              (QStringList{"txt", "TXT", "rtf", "RTF", "rtfd", "RTFD", "doc", "DOC", "docx", "DOCX", "odt", "ODT"}));
}

TEST(TDRCoordinator, ColorChangeModeIsOneValueForTheWholeProgram)
{
    CoordinatedBoard first;
    CoordinatedBoard second;
    // The mode is static and outlives every board, so this holds only if each test that changes it
    // sets it back, as the last line here does.
    EXPECT_EQ(TDRCoordinator::colorChangeMode(), TDRCoordinator::ColorChangesMode::none);
    first.coordinator->setColorChangeMode(TDRCoordinator::ColorChangesMode::border);
    // Set through the first coordinator and read through the second, which would still say none if
    // each kept a value of its own.
    EXPECT_EQ(second.coordinator->colorChangeMode(), TDRCoordinator::ColorChangesMode::border);
    TDRCoordinator::setColorChangeMode(TDRCoordinator::ColorChangesMode::none);
}

TEST(TDRCoordinator, ColorChangesModeComesFromItsFourNumbersOnly)
{
    using Mode = TDRCoordinator::ColorChangesMode;
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(0), Mode::none);
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(1), Mode::fill);
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(2), Mode::text);
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(3), Mode::border);
    // Numbers outside 0 to 3 give no mode, where a plain cast would let through a value that
    // matches none of the cases.
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(4), std::nullopt);
    EXPECT_EQ(TDRCoordinator::colorChangesModeFromRawValue(-1), std::nullopt);
}

TEST(TDRCoordinator, TheUIDelegateIsHeldWeakly)
{
    CoordinatedBoard board;
    auto delegate = std::make_shared<RecordingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    EXPECT_EQ(board.coordinator->uiDelegate(), delegate);
    // This was the only strong reference. Whoever sets a delegate has to keep it alive, as the
    // coordinator then just reports none.
    delegate.reset();
    EXPECT_EQ(board.coordinator->uiDelegate(), nullptr);
}

TEST(TDRCoordinator, FirstResponderRequestsGoToTheCanvasWindowAndReloadingToTheCanvas)
{
    CoordinatedBoard board;
    QWidget responder;
    // The count is read first and compared as a difference, so reloads made while the board was
    // being set up do not matter.
    const int reloads = board.canvas->reloadCount;
    board.coordinator->agnosticMakeFirstResponder(&responder);
    board.coordinator->agnosticMakeFirstResponder(nullptr);
    // The null request is passed on like the other one, and the order of the two is kept.
    EXPECT_EQ(board.canvas->firstResponderRequests, (std::vector<QWidget*>{&responder, nullptr}));
    board.coordinator->reloadBoard();
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinator, DestructionIsLoggedOnceTheCanvasLetsGo)
{
    CoordinatedBoard board;
    // A weak pointer lets the test watch the coordinator without becoming one more owner that
    // would keep it from being destroyed.
    std::weak_ptr<TDRCoordinator> watched = board.coordinator;
    const QStringList lines = captureLogLines([&] {
        board.coordinator.reset();
        EXPECT_FALSE(watched.expired()); // the canvas still holds it
        // The canvas owns the coordinator through both of its roles, so both must be cleared; with
        // either left in place it would live on and nothing would be logged.
        board.canvas->setDataSource(nullptr);
        board.canvas->setDelegate(nullptr);
    });
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(lines, QStringList{"Info: Coordinator was destroyed"});
    EXPECT_EQ(board.manager->coordinator(), nullptr);
}

TEST(TDRCoordinator, AStepLeftOnTheStackAfterTheCoordinatorWentDoesNothing)
{
    CoordinatedBoard board;
    // This registers the step that will outlive its coordinator; it turns the setting from false
    // to true, so an undo that took effect would show as false.
    board.coordinator->setUsesRightToLeftTextDirection(true);
    captureLogLines([&] {
        board.coordinator.reset();
        board.canvas->setDataSource(nullptr);
        board.canvas->setDelegate(nullptr);
    });
    // The step still runs but finds no coordinator to act on. It must not own the coordinator,
    // which would keep it alive and let the undo change the document.
    board.undo->undo();
    EXPECT_TRUE(board.manager->documentUISettings()->rightToLeft());
}

TEST(TDRCoordinator, WithoutItsDataManagerItDoesNothingAndSaysSoOnce)
{
    CoordinatedBoard board({makeNote(Kind::text, 1)});
    std::shared_ptr<TDRCoordinator> coordinator = board.coordinator;
    const QStringList lines = captureLogLines([&] {
        // The coordinator holds its data manager weakly, so dropping the board's reference
        // destroys the manager while the local pointer keeps the coordinator alive for the calls
        // that follow.
        board.manager.reset();
        EXPECT_EQ(coordinator->dataStore(), nullptr);
        EXPECT_EQ(coordinator->thoughtGroupView(), nullptr);
        EXPECT_FALSE(coordinator->usesRightToLeftTextDirection());
        coordinator->setUsesRightToLeftTextDirection(true);
        coordinator->setBackgroundColor(Color::blackColor());
        coordinator->toggleSpellCheckEnabled();
        coordinator->reloadBoard();
        EXPECT_FALSE(coordinator->selectedNotesContainAnyImagesOrBackgroundShapes());
        EXPECT_FALSE(coordinator->canAddConnectedNote());
        EXPECT_TRUE(coordinator->indexesOfConnectedNotes(*makeNote(Kind::text, 3)).isEmpty());
    });
    EXPECT_FALSE(board.undo->canUndo());
    // Ten calls find no data manager, yet one line is logged, so the report is remembered and not
    // repeated by each method.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error: The coordinator has no data manager")));
}

TEST(TDRCoordinator, ACanvasThatCannotBeCoordinatedGetsNothingButTheModelChanges)
{
    auto manager = TDRDataManager::create(); // still holding its placeholder canvas
    std::shared_ptr<TDRCoordinator> coordinator;
    // Creation is inside the capture as well, so the single line expected below is counted over
    // binding and all the later calls together.
    const QStringList lines = captureLogLines([&] {
        coordinator = TDRCoordinator::create(manager);
        coordinator->setUndoManager(stepPerRegistrationUndoManager());
        coordinator->setUsesRightToLeftTextDirection(true);
        coordinator->setBackgroundColor(Color::blackColor());
        coordinator->reloadBoard();
    });
    EXPECT_EQ(manager->coordinator(), coordinator);
    EXPECT_TRUE(manager->documentUISettings()->rightToLeft());
    // The colour arrives on the placeholder because it is set through the data manager, which does
    // not need a canvas that can be coordinated.
    EXPECT_EQ(manager->thoughtGroupView().backgroundColor(), Color::blackColor());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error: The coordinator's canvas cannot be coordinated")));
}

TEST(TDRCoordinator, CodedFormIsTheDragFlagAlone)
{
    CoordinatedBoard board;
    // The whole object is compared, so adding any other field to the coded form fails here.
    EXPECT_EQ(board.coordinator->encode(), (QJsonObject{{"isCreatingDragInfo", false}}));
    board.coordinator->setIsCreatingDragInfo(true);
    EXPECT_EQ(board.coordinator->encode(), (QJsonObject{{"isCreatingDragInfo", true}}));

    const std::shared_ptr<TDRCoordinator> decoded = TDRCoordinator::decode(QJsonObject{{"isCreatingDragInfo", true}});
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isCreatingDragInfo());
    // Bound to nothing until it assumes the role.
    EXPECT_EQ(decoded->dataManager(), nullptr);
    // Captured because a read without a data manager logs an error, which is expected here and
    // should not reach the test output.
    captureLogLines([&] { EXPECT_EQ(decoded->undoManager(), nullptr); });
    // Taking the role replaces the board's first coordinator both in the data manager and on the
    // canvas, the same links that create() makes.
    decoded->assumeRoleOfCoordinator(board.manager);
    EXPECT_EQ(board.manager->coordinator(), decoded);
    EXPECT_EQ(board.canvas->dataSource(), decoded);
}

TEST(TDRCoordinator, CodedFormNeedsABooleanFlag)
{
    // In turn: the key missing, a number where a boolean is needed, an explicit null, a bare
    // boolean outside an object, and no object at all. The number 1 must not pass for true.
    const QJsonValue bad[] = {
        QJsonObject(),
        QJsonObject{{"isCreatingDragInfo", 1}},
        QJsonObject{{"isCreatingDragInfo", QJsonValue::Null}},
        QJsonValue(true),
        QJsonValue(),
    };
    for (const QJsonValue& value : bad) {
        // The value is wrapped in an object because a QJsonDocument takes only an object or an
        // array at its top level, so a bare boolean or null could not be printed.
        SCOPED_TRACE(QJsonDocument(QJsonObject{{"form", value}}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_THROW(TDRCoordinator::decode(value), DecodingError);
    }
}

TEST(TDRCoordinator, TheDataManagersCodedFormCarriesItsCoordinator)
{
    CoordinatedBoard board;
    board.coordinator->setIsCreatingDragInfo(true);
    const QJsonObject form = board.manager->encode();
    // The flag was set to true beforehand so that the nested form is seen to come from this
    // coordinator and not from a default.
    EXPECT_EQ(form.value("coordinator"), QJsonValue(QJsonObject{{"isCreatingDragInfo", true}}));
    const std::shared_ptr<TDRDataManager> read = TDRDataManager::decode(form);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->coordinator(), nullptr); // held weakly by nothing else, so not kept
}
