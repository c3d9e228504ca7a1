#include "Document/ORLMainDocument.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PrintInfo.h"
#include "Platform/PrintOperation.h"
#include "Platform/ReadingStop.h"
#include "Platform/UndoManager.h"
#include "Support/UITesting.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <limits>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

class ORLMainDocumentTest : public ::testing::Test {
protected:
    tdrtest::AppTestEnvironment app;

    static std::shared_ptr<ORLMainDocument> readDocument(const QString& fixture)
    {
        auto document = std::make_shared<ORLMainDocument>();
        std::optional<Error> error;
        EXPECT_TRUE(document->readFromData(tdrtest::fixtureData(fixture), Document::boardDocumentType, &error));
        EXPECT_FALSE(error.has_value());
        return document;
    }
};

// 600 notes in rows, too many to measure before the first frame; three of them, far out of view,
// recorded as a stack whose lower notes stand 300 and 500 points below the top one.
QByteArray largeBoardWithAStackOutOfPlace()
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument Version=\"1.2\">\n  <Notes>\n");
    for (int i = 0; i < 600; ++i) {
        const double x = 20 + 220 * (i % 20);
        double y = 20 + 80 * (i / 20);
        if (i == 580 || i == 581)
            y = 20 + 80 * (560 / 20) + (i == 580 ? 300 : 500);
        xml += QStringLiteral("    <Note ID=\"%1\" Position=\"%2,%3\" Width=\"200.0\"><String>A note of a few words, "
                              "number %4</String></Note>\n")
                   .arg(i + 1)
                   .arg(i == 580 || i == 581 ? 20.0 : x, 0, 'f', 1)
                   .arg(y, 0, 'f', 1)
                   .arg(i)
                   .toUtf8();
    }
    xml += "  </Notes>\n  <Stacks>\n    <Stack>561,581,582</Stack>\n  </Stacks>\n</TandrelDocument>\n";
    return xml;
}

} // namespace

TEST_F(ORLMainDocumentTest, ANewBoardHasItsDataManagerAndNoSettingsToRestore)
{
    ORLMainDocument document;
    ASSERT_NE(document.dataManager(), nullptr);
    EXPECT_FALSE(document.initialUISettings().has_value());
    EXPECT_EQ(document.mainWindowController(), nullptr);
    EXPECT_TRUE(document.notes().empty());
    EXPECT_TRUE(document.isEditable());
    EXPECT_TRUE(document.undoManager()->isUndoRegistrationEnabled());
    EXPECT_FALSE(document.isDocumentEdited());
    // The board's UUID, not the file's name.
    EXPECT_EQ(document.uniqueIdentifier(), document.dataManager()->dataStore()->idString());
}

TEST_F(ORLMainDocumentTest, ReadingAFileKeepsItsSettingsAndPrintInfoUntilTheWindowHasLoaded)
{
    const std::shared_ptr<ORLMainDocument> document = readDocument(QStringLiteral("documents/board.tand"));
    EXPECT_EQ(document->notes().size(), 4u);
    EXPECT_EQ(document->uniqueIdentifier(), QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF"));
    ASSERT_TRUE(document->initialUISettings().has_value());
    EXPECT_TRUE(document->initialUISettings()->contains(QStringLiteral("ORLBackgroundColor")));
    // One print info, shared with the board's store, so a print job's changes are saved with it.
    EXPECT_EQ(document->printInfo(), document->dataManager()->dataStore()->printInfoBridged());
    EXPECT_FALSE(document->isDocumentEdited());

    document->makeWindowControllers();
    ASSERT_NE(document->mainWindowController(), nullptr);
    EXPECT_FALSE(document->initialUISettings().has_value());
    EXPECT_EQ(document->windowControllers().size(), 1u);
    EXPECT_TRUE(document->mainWindowController()->isWindowLoaded());
}

// The data manager's own message stays in the log; the user reads the application's texts.
TEST_F(ORLMainDocumentTest, ADamagedFileGivesTheApplicationsErrorAndNoSettings)
{
    for (const QByteArray& bytes : {QByteArray("<TandrelDocument"), QByteArray("<OtherRoot/>"), QByteArray()}) {
        ORLMainDocument document;
        std::optional<Error> error;
        bool read = true;
        tdrtest::captureStdout([&] { read = document.readFromData(bytes, Document::boardDocumentType, &error); });
        EXPECT_FALSE(read) << bytes.constData();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain, QStringLiteral("TZTandrelErrorDomain"));
        EXPECT_EQ(error->code, 1);
        EXPECT_EQ(error->localizedDescription, QStringLiteral("There was a problem loading the file."));
        EXPECT_EQ(error->localizedRecoverySuggestion, QStringLiteral("The XML data could not be read from disk."));
        EXPECT_FALSE(document.initialUISettings().has_value());
        // No error slot: the answer alone.
        ORLMainDocument quiet;
        tdrtest::captureStdout([&] { EXPECT_FALSE(quiet.readFromData(bytes, Document::boardDocumentType, nullptr)); });
    }
}

// Where the parser refused the bytes, the alert says why between the two texts: a refused nesting
// or a refused number of attributes names its limit. A document that parsed but is no board has no such reason.
// A board whose notes make more connections than a board holds is refused the same way, naming the bound.
TEST_F(ORLMainDocumentTest, AFileTheParserRefusesGivesItsReason)
{
    const QByteArray deep = "<TandrelDocument><Notes><Note ID=\"1\"><String>" + QByteArray("<b>").repeated(300)
        + "</String></Note></Notes></TandrelDocument>";
    QByteArray attributes;
    for (int index = 0; index <= 256; ++index)
        attributes += " a" + QByteArray::number(index) + "=\"\"";
    const QByteArray wide = "<TandrelDocument><Notes><Note ID=\"1\"" + attributes + "/></Notes></TandrelDocument>";
    QByteArray dense = "<TandrelDocument><Notes>"; // 1,415 notes all joined: 1,000,405 connections
    for (int id = 1; id <= 1415; ++id)
        dense += "<Note ID=\"" + QByteArray::number(id) + "\"><ConnectedNoteIDs>1-1415</ConnectedNoteIDs></Note>";
    dense += "</Notes></TandrelDocument>";
    const struct {
        QByteArray bytes;
        std::optional<QString> reason;
    } rows[] = {
        {deep, QStringLiteral("Elements are nested more than 256 deep.")},
        {wide, QStringLiteral("An element has more than 256 attributes.")},
        {dense, QStringLiteral("The board has more than %1 connections.").arg(QLocale().toString(1000000))},
        {QByteArray(), QStringLiteral("Document is empty.")},
        {"<OtherRoot/>", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.left(40).constData());
        ORLMainDocument document;
        std::optional<Error> error;
        tdrtest::captureStdout([&] { EXPECT_FALSE(document.readFromData(row.bytes, Document::boardDocumentType, &error)); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->localizedDescription, QStringLiteral("There was a problem loading the file."));
        EXPECT_EQ(error->localizedFailureReason, row.reason);
        EXPECT_EQ(error->localizedRecoverySuggestion, QStringLiteral("The XML data could not be read from disk."));
    }
    // A malformed file: the parser's own words.
    ORLMainDocument truncated;
    std::optional<Error> error;
    tdrtest::captureStdout([&] { truncated.readFromData("<TandrelDocument", Document::boardDocumentType, &error); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->localizedFailureReason.has_value() && error->localizedFailureReason->endsWith(QLatin1Char('.')));
}

// Once the program, ending, has asked that reading stop, a board is not opened and nobody is told:
// it had no changes. Before that it reads as always.
TEST_F(ORLMainDocumentTest, ABoardReadAsTheProgramEndsIsNotOpenedAndNobodyIsTold)
{
    const QByteArray bytes = tdrtest::fixtureData(QStringLiteral("documents/board.tand"));
    ORLMainDocument before;
    tdrtest::captureStdout([&] { EXPECT_TRUE(before.readFromData(bytes, Document::boardDocumentType, nullptr)); });
    requestReadingStop();
    const auto withdrawn = qScopeGuard([] { withdrawReadingStopForTesting(); });
    ORLMainDocument document;
    std::optional<Error> error;
    tdrtest::captureStdout([&] { EXPECT_FALSE(document.readFromData(bytes, Document::boardDocumentType, &error)); });
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(document.notes().empty());
}

TEST_F(ORLMainDocumentTest, ThePaperSizeIsThePageLessTheMarginsOverTheScale)
{
    ORLMainDocument document;
    // A new board is Letter with the page margin, 36 points, on every side.
    EXPECT_EQ(document.paperSize(), QSizeF(540.0, 720.0));

    auto info = std::make_shared<PrintInfo>();
    info->setPaperSize(QSizeF(595.0, 842.0));
    info->setScalingFactor(0.5);
    document.setPrintInfo(info);
    EXPECT_EQ(document.paperSize(), QSizeF(902.0, 1324.0));

    // A scale read from a document that is not a positive number leaves the page unscaled.
    for (const double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        info->setScalingFactor(scale);
        EXPECT_EQ(document.paperSize(), QSizeF(451.0, 662.0)) << scale;
    }
}

TEST_F(ORLMainDocumentTest, ANewPrintInfoReachesTheCanvasAsItsPaperSize)
{
    app.controller.openUntitledDocumentAndDisplay(false);
    auto* document = dynamic_cast<ORLMainDocument*>(app.controller.documents().front().get());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(540.0, 720.0));
    // A print info of the platform's own: 72 points at the sides, 90 at the top and bottom.
    auto info = std::make_shared<PrintInfo>();
    info->setPaperSize(QSizeF(792.0, 612.0));
    document->setPrintInfo(info);
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(648.0, 432.0));
}

// The page guides show the pages a print makes: with the margins the board chose, and as a print
// dialog changes them in place.
TEST_F(ORLMainDocumentTest, ThePaperSizeFollowsTheMarginsAPrintUses)
{
    app.controller.openUntitledDocumentAndDisplay(false);
    auto* document = dynamic_cast<ORLMainDocument*>(app.controller.documents().front().get());
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<PrintInfo> info = document->printInfo();
    ASSERT_NE(info, nullptr);
    info->setPaperSize(QSizeF(595.0, 842.0));
    info->setLeftMargin(100.0);
    info->setRightMargin(50.0);
    info->setTopMargin(20.0);
    info->setBottomMargin(10.0);
    EXPECT_EQ(document->paperSize(), QSizeF(445.0, 812.0));
    // Told in place, as the dialog tells it.
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(540.0, 720.0));
    NotificationCenter::defaultCenter().post(PrintOperation::printInfoDidChangeNotification, info.get());
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(445.0, 812.0));
    // Another print info's change is not this board's.
    const PrintInfo other;
    info->setLeftMargin(200.0);
    NotificationCenter::defaultCenter().post(PrintOperation::printInfoDidChangeNotification, &other);
    EXPECT_EQ(document->thoughtGroupView()->paperSize(), QSizeF(445.0, 812.0));
}

TEST_F(ORLMainDocumentTest, WritingGivesTheBoardsBytesAndTheyReadBack)
{
    const std::shared_ptr<ORLMainDocument> document = readDocument(QStringLiteral("documents/board.tand"));
    document->makeWindowControllers();
    std::optional<Error> error;
    std::optional<QByteArray> bytes;
    tdrtest::captureStdout([&] { bytes = document->dataOfType(Document::boardDocumentType, &error); });
    ASSERT_TRUE(bytes.has_value());
    EXPECT_FALSE(error.has_value());

    ORLMainDocument again;
    ASSERT_TRUE(again.readFromData(*bytes, Document::boardDocumentType, nullptr));
    EXPECT_EQ(again.notes().size(), document->notes().size());
    EXPECT_EQ(again.uniqueIdentifier(), document->uniqueIdentifier());
}

// A save or an autosave of a board still being measured after it opened writes it settled: the
// exact layout, the recorded stack laid out again, as a save once everything is measured does.
TEST_F(ORLMainDocumentTest, ASaveOfABoardStillBeingMeasuredWritesItAsSettled)
{
    auto document = std::make_shared<ORLMainDocument>();
    ASSERT_TRUE(document->readFromData(largeBoardWithAStackOutOfPlace(), Document::boardDocumentType, nullptr));
    document->makeWindowControllers();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());

    std::optional<QByteArray> first;
    tdrtest::captureStdout([&] { first = document->dataMakerOfType(Document::boardDocumentType)(nullptr); });
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(canvas.hasProvisionalLayout());
    EXPECT_FALSE(first->contains("Position=\"20.0,2560.0\"")) << "the stack's second note where the file had it";

    canvas.completeLayout();
    std::optional<QByteArray> settled;
    tdrtest::captureStdout([&] { settled = document->dataMakerOfType(Document::boardDocumentType)(nullptr); });
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(first->toStdString(), settled->toStdString());
    tdrtest::captureStdout([&] { document->close(); });
}

// Two notes sharing an id are refused by the writer: the save fails with the application's texts.
TEST_F(ORLMainDocumentTest, DataThatCannotBeMadeGivesTheSaveError)
{
    ORLMainDocument document;
    auto first = std::make_shared<TDRNote>();
    first->setUniqueID(7);
    auto second = std::make_shared<TDRNote>();
    second->setUniqueID(7);
    document.dataManager()->dataStore()->setNotes({first, second});
    std::optional<Error> error;
    std::optional<QByteArray> bytes;
    tdrtest::captureStdout([&] { bytes = document.dataOfType(Document::boardDocumentType, &error); });
    EXPECT_FALSE(bytes.has_value());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, QStringLiteral("TZTandrelErrorDomain"));
    EXPECT_EQ(error->localizedDescription, QStringLiteral("The file could not be saved."));
    EXPECT_EQ(error->localizedRecoverySuggestion, QStringLiteral("There was a problem creating the XML data."));
}

TEST_F(ORLMainDocumentTest, TakingTheMainWindowAwayAnnouncesTheClose)
{
    const std::shared_ptr<ORLMainDocument> document = readDocument(QStringLiteral("documents/board.tand"));
    document->makeWindowControllers();
    int closing = 0;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        ORLMainDocument::ORLMainDocumentWillCloseNotification, static_cast<const void*>(document.get()),
        [&](const Notification&) {
            ++closing;
            // Announced while the window is still the document's.
            EXPECT_NE(document->mainWindowController(), nullptr);
        });
    const std::shared_ptr<WindowController> controller = document->mainWindowController();
    tdrtest::captureStdout([&] { document->removeWindowController(*controller); });
    EXPECT_EQ(closing, 1);
    EXPECT_EQ(document->mainWindowController(), nullptr);
    EXPECT_TRUE(document->windowControllers().empty());
    // The board stays whole without its window: its canvas was taken out of the window first.
    EXPECT_EQ(document->notes().size(), 4u);
    EXPECT_NO_FATAL_FAILURE(document->dataManager()->thoughtGroupView().reloadData());
}

TEST_F(ORLMainDocumentTest, ReadingAgainWithTheWindowOpenReloadsAndEmptiesTheUndoStack)
{
    const std::shared_ptr<ORLMainDocument> document = readDocument(QStringLiteral("documents/board.tand"));
    document->makeWindowControllers();
    TDRThoughtGroupView* canvas = document->thoughtGroupView();
    ASSERT_NE(canvas, nullptr);
    document->undoManager()->closeEventGroup(); // the window's loading was one event; this edit is the next
    document->undoManager()->registerUndo(this, [] {});
    document->undoManager()->closeEventGroup();
    ASSERT_TRUE(document->undoManager()->canUndo());

    int reloads = 0;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupViewConstants::didReloadNotification, static_cast<const void*>(canvas),
        [&](const Notification&) { ++reloads; });
    ASSERT_TRUE(document->readFromData(tdrtest::fixtureData(QStringLiteral("documents/board.tand")),
                                       Document::boardDocumentType, nullptr));
    EXPECT_GE(reloads, 1);
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_EQ(canvas->allNoteRects().size(), document->notes().size());
}

// Closing writes the window's state file every time, but saves the board only for a note being
// edited.
TEST_F(ORLMainDocumentTest, CleaningUpWritesTheStateAndSavesOnlyAnEditInProgress)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    QFile::copy(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::shared_ptr<Document> opened = app.controller.openDocumentWithContentsOfFile(path, false);
    auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
    ASSERT_NE(document, nullptr);
    int stateWrites = 0;
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    const QDateTime before = QFileInfo(path).lastModified();
    const QByteArray bytesBefore = tdrtest::fixtureData(QStringLiteral("documents/board.tand"));

    document->cleanUpBeforeClose();
    EXPECT_EQ(stateWrites, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytesBefore);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);

    EXPECT_TRUE(document->canCloseDocument());
    EXPECT_EQ(stateWrites, 2);

    // With a note being edited the board is saved too (which writes the state file once more).
    document->thoughtGroupView()->setEditedNoteIndex(0);
    stateWrites = 0;
    tdrtest::captureStdout([&] { document->cleanUpBeforeClose(); });
    EXPECT_EQ(stateWrites, 2);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_NE(saved, bytesBefore);
    EXPECT_TRUE(saved.contains("Second &amp; below"));
    EXPECT_TRUE(app.errors.empty());
}

TEST_F(ORLMainDocumentTest, AutosaveInPlaceFollowsTheInterfaceTestSwitch)
{
    EXPECT_EQ(ORLMainDocument::autosavesInPlace(), !UITesting::isTesting());
}
