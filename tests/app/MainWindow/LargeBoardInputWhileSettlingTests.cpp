// A large board still being measured after its first frame answers a click, a marquee, hovering
// and typing in view at once, and its stacks are repaired (the undo stack emptied) before the
// user can edit it; a Save waits for the rest of the board without holding the window.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/FixtureBoardSession.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Platform/MenuItem.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace tdr;

namespace {

class LargeBoardInputWhileSettlingTest : public ::testing::Test {
protected:
    // The bytes written to a file of the name and opened as the program opens a file; none when
    // it opened no board.
    ORLMainDocument* openBoardFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        tdrtest::writeFile(path, bytes);
        tdrtest::captureStdout([&] { opened = app.controller.openDocumentWithContentsOfFile(path, true); });
        return dynamic_cast<ORLMainDocument*>(opened.get());
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    std::shared_ptr<Document> opened;
};

constexpr int noteCount = 600;
constexpr int notesPerRow = 20;

QPointF notePosition(int index)
{
    return QPointF(20 + 220 * (index % notesPerRow), 20 + 80 * (index / notesPerRow));
}

// A board of 600 notes, too many to measure before its first frame, in a window of its own.
std::shared_ptr<ORLMainDocument> largeBoardInAWindow()
{
    auto document = std::make_shared<ORLMainDocument>();
    DataStore::Notes notes;
    for (int i = 0; i < noteCount; ++i)
        notes.push_back(tdrtest::textNote(QStringLiteral("A note of a few words, number %1, in a long row").arg(i),
                                          notePosition(i), 200, i + 1));
    document->dataManager()->dataStore()->setNotes(std::move(notes));
    document->makeWindowControllers();
    return document;
}

// The input reaches the canvas as the window system gives it: through the application, whose
// filters see it, with no turn of the event loop (which would measure more of the board).
void send(QWidget& target, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, target.mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

QPointF centreInWidget(const TDRThoughtGroupView& canvas, qint64 index)
{
    return canvas.layout().rects()[size_t(index)].center() * canvas.scaleFactor();
}

// A board file: the notes of largeBoardInAWindow, three of them out of view recorded as a stack
// whose lower notes stand too far down, as a board saved elsewhere (another font) comes back;
// with a background shape recorded as auto-fitted, when asked.
QByteArray largeBoardWithAStackFile(bool withAFittedShape = false)
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<TandrelDocument Version=\"1.2\" ID=\"6A1C4B0E-2B7F-4C55-9E42-3D1F0B6E7A11\">\n  <Notes>\n");
    for (int i = 0; i < noteCount; ++i) {
        QPointF position = notePosition(i);
        // Notes 560, 580 and 581 become one column at the foot of the board.
        if (i == 580)
            position = notePosition(560) + QPointF(0, 300);
        else if (i == 581)
            position = notePosition(560) + QPointF(0, 500);
        xml += QStringLiteral("    <Note ID=\"%1\" FontSize=\"12.0\" Position=\"%2,%3\" Width=\"200.0\">\n"
                              "      <Appearance/>\n"
                              "      <String>A note of a few words, number %4, in a long row</String>\n"
                              "    </Note>\n")
                   .arg(i + 1)
                   .arg(position.x(), 0, 'f', 1)
                   .arg(position.y(), 0, 'f', 1)
                   .arg(i)
                   .toUtf8();
    }
    xml += "  </Notes>\n";
    if (withAFittedShape)
        xml += "  <BackgroundShapes>\n    <Shape ID=\"1000\" Position=\"3000.0,2000.0\" Width=\"300.0\" Sticky=\"No\""
               " Height=\"200.0\">\n      <Appearance/>\n    </Shape>\n  </BackgroundShapes>\n";
    xml += "  <Stacks>\n    <Stack>561,581,582</Stack>\n  </Stacks>\n";
    if (withAFittedShape)
        xml += "  <AutoFit>1000</AutoFit>\n";
    xml += "  <UISettings>\n    <DefaultFont>DejaVu Sans</DefaultFont>\n  </UISettings>\n</TandrelDocument>\n";
    return xml;
}

} // namespace

// Clicking, hovering and drawing a marquee in view read only the notes in view, which are exact:
// the rest of the board goes on being measured later.
TEST_F(LargeBoardInputWhileSettlingTest, InputInViewIsHandledWithoutMeasuringTheWholeBoard)
{
    struct Case {
        const char* name;
        std::function<void(TDRThoughtGroupView&)> input;
        IndexSet selection;
    };
    const std::vector<Case> cases = {
        {"a click on a note", [](TDRThoughtGroupView& canvas) {
             send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, 1), Qt::LeftButton);
             send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 1), Qt::NoButton);
         }, IndexSet(1)},
        {"hovering over a note", [](TDRThoughtGroupView& canvas) {
             send(canvas, QEvent::MouseMove, centreInWidget(canvas, 2), Qt::NoButton);
         }, IndexSet()},
        {"a marquee around two notes", [](TDRThoughtGroupView& canvas) {
             // From the empty board above the first row to the middle of the second note.
             const double scale = canvas.scaleFactor();
             send(canvas, QEvent::MouseButtonPress, QPointF(10, 5) * scale, Qt::LeftButton);
             send(canvas, QEvent::MouseMove, centreInWidget(canvas, 1), Qt::LeftButton);
             send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 1), Qt::NoButton);
         }, IndexSet::fromRange(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
        TDRThoughtGroupView& canvas = *document->thoughtGroupView();
        ASSERT_TRUE(canvas.hasProvisionalLayout());
        c.input(canvas);
        EXPECT_EQ(canvas.selectedNoteIndexes(), c.selection);
        EXPECT_TRUE(canvas.hasProvisionalLayout());
        tdrtest::captureStdout([&] { document->close(); });
    }
}

// Typing into the note being edited changes only that note.
TEST_F(LargeBoardInputWhileSettlingTest, TypingIntoAnEditedNoteLeavesTheRestOfTheBoardToBeMeasuredLater)
{
    const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    canvas.editNote(1, nullptr, true, false);
    TDRNoteEditor* editor = canvas.noteEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(canvas.editedNoteIndex(), 1);
    // After the text, on its last line, which has room for them.
    const std::vector<std::pair<Qt::Key, QString>> keys = {{Qt::Key_End, QString()},
                                                           {Qt::Key_X, QStringLiteral("x")},
                                                           {Qt::Key_Y, QStringLiteral("y")}};
    for (const auto& [key, text] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
    }
    EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral("rowxy"))) << editor->toPlainText().toStdString();
    EXPECT_TRUE(canvas.hasProvisionalLayout());
    tdrtest::captureStdout([&] { document->close(); });
}

// The recorded stack is laid out again from its notes' exact heights (though they lie out of view)
// before the user's first input, and the undo stack is emptied then, without waiting for the rest
// of the board: the first edit stays undoable once the board is measured, and the settled board
// is saved as a board repaired after measuring every note is.
TEST_F(LargeBoardInputWhileSettlingTest, AStackIsRepairedBeforeTheFirstInputAndTheFirstEditStaysUndoable)
{
    const QByteArray bytes = largeBoardWithAStackFile();
    ORLMainDocument* document = openBoardFile(QStringLiteral("stacked.tand"), bytes);
    ASSERT_NE(document, nullptr);
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());

    send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, 0), Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 0), Qt::NoButton);
    ASSERT_EQ(canvas.selectedNoteIndexes(), IndexSet(0));
    const DataStore& store = *document->dataManager()->dataStore();
    const QRectF top = canvas.storedRectOfNoteAtIndex(560);
    const QRectF middle = canvas.storedRectOfNoteAtIndex(580);
    EXPECT_EQ(store.noteAt(580)->position(), QPointF(top.left(), top.bottom() + 6));
    EXPECT_EQ(store.noteAt(581)->position(), QPointF(top.left(), top.bottom() + 6 + middle.height() + 6));
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_TRUE(canvas.hasProvisionalLayout());

    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &deleteKey);
    ASSERT_EQ(canvas.numberOfNotes(), noteCount - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(document->undoManager()->canUndo());
    document->undoManager()->undo();
    EXPECT_EQ(canvas.numberOfNotes(), noteCount);

    // The notes and the stacks found among them (the styles' ids are new with every board).
    const auto notesAndStacks = [](const QByteArray& file) { return file.left(file.indexOf("<NoteStyles>")); };
    const tdrtest::FixtureBoardSession measuredFirst(bytes);
    EXPECT_EQ(notesAndStacks(tdrtest::boardFileBytes(*document->dataManager()).value_or(QByteArray())),
              notesAndStacks(measuredFirst.written()));
    tdrtest::captureStdout([&] { document->close(); });
}

// A recorded auto-fitted background shape is checked against every note: then the first input
// waits for the whole board, and the repair comes before it all the same.
TEST_F(LargeBoardInputWhileSettlingTest, WhereTheRepairReadsEveryNoteTheFirstInputWaitsForTheWholeBoard)
{
    ORLMainDocument* document =
        openBoardFile(QStringLiteral("stacked-with-a-shape.tand"), largeBoardWithAStackFile(true));
    ASSERT_NE(document, nullptr);
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());

    // The shape comes first: the notes are found by their ids.
    const DataStore& store = *document->dataManager()->dataStore();
    const auto indexOf = [&store](qint64 id) { return store.indexesOfNotes(IndexSet(id)).first().value_or(-1); };
    const qint64 first = indexOf(1);
    send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, first), Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, first), Qt::NoButton);
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet(first));
    EXPECT_FALSE(canvas.hasProvisionalLayout());
    const QRectF top = canvas.storedRectOfNoteAtIndex(indexOf(561));
    EXPECT_EQ(store.noteAt(indexOf(581))->position(), QPointF(top.left(), top.bottom() + 6));
    EXPECT_FALSE(document->undoManager()->canUndo());
    tdrtest::captureStdout([&] { document->close(); });
}

// Ctrl+Shift+N, a few words, Escape and Ctrl+S typed at once on a board still being measured, each
// key to whatever has the focus as the window system delivers it (through the window, its
// shortcuts first): before the first frame, while the rest of the board is measured, and with the
// event loop turning between two keys (the measuring goes on then). The new note takes every
// character, in order, and the file the save writes holds it.
TEST_F(LargeBoardInputWhileSettlingTest, KeysTypedAtOnceIntoANewNoteAllReachItAndTheFile)
{
    const struct {
        const char* name;
        bool afterTheFirstFrame;
        bool loopBetweenKeys;
    } cases[] = {
        {"before the first frame", false, false},
        {"while the rest is measured", true, false},
        {"the event loop turning between keys", true, true},
    };
    const QString typed = QStringLiteral("typed at once");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("typed-%1.tand").arg(&c - cases);
        ORLMainDocument* document = openBoardFile(name, largeBoardWithAStackFile());
        ASSERT_NE(document, nullptr);
        TDRThoughtGroupView& canvas = *document->thoughtGroupView();
        QWidget* window = canvas.window();
        window->show();
        QApplication::setActiveWindow(window);
        if (c.afterTheFirstFrame) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(canvas.hasProvisionalLayout());
        // A key to the focus, through its window, as the window system delivers it.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
            if (c.loopBetweenKeys)
                QCoreApplication::processEvents();
        };
        const qint64 notes = canvas.numberOfNotes();
        press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        for (const QChar character : typed) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), character.toLatin1());
            if (c.loopBetweenKeys)
                QCoreApplication::processEvents();
        }
        press(Qt::Key_Escape);
        press(Qt::Key_S, Qt::ControlModifier);
        tdrtest::captureStdout([&] { document->finishRunningSave(); });

        ASSERT_EQ(canvas.numberOfNotes(), notes + 1);
        EXPECT_EQ(canvas.editedNoteIndex(), -1);
        const std::optional<QStringList> inFile = tdrtest::noteTextsInFile(folder.filePath(name));
        ASSERT_TRUE(inFile);
        EXPECT_TRUE(inFile->contains(typed)) << inFile->join(QLatin1Char('|')).right(300).toStdString();
        tdrtest::captureStdout([&] { document->close(); });
    }
}

// Save on a board still being measured leaves the window free: it answers the next input at once,
// the rest of the board still measured later, and the file is written once the board has settled,
// with a note added meanwhile, byte for byte as a save made then at once writes it. Closing the
// window while the save waits makes it at once: nothing is asked, nothing is lost.
TEST_F(LargeBoardInputWhileSettlingTest, SavingWaitsForTheSettlingWithoutHoldingTheWindow)
{
    const struct {
        const char* name;
        bool closes;
    } cases[] = {{"the board settles", false}, {"the window closes first", true}};
    const QString added = QStringLiteral("added while the save waits");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("saved-%1.tand").arg(&c - cases);
        const QString path = folder.filePath(name);
        // No stack to repair at the first input.
        const QByteArray bytes =
            largeBoardWithAStackFile().replace("  <Stacks>\n    <Stack>561,581,582</Stack>\n  </Stacks>\n", "");
        ORLMainDocument* document = openBoardFile(name, bytes);
        ASSERT_NE(document, nullptr);
        TDRThoughtGroupView& canvas = *document->thoughtGroupView();
        QWidget* window = canvas.window();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        ASSERT_TRUE(canvas.hasProvisionalLayout());

        // Save as its shortcut sends it (validated, then performed), with no turn of the event loop.
        const ResponderChain chain = document->mainWindowController()->responderChain();
        ValidatedUserInterfaceItem save{.action = QStringLiteral("saveDocument:"), .isMenuItem = true};
        ASSERT_TRUE(chain.validate(save));
        chain.sendAction(save.action);
        EXPECT_TRUE(document->hasUnfinishedSave());
        EXPECT_TRUE(canvas.hasProvisionalLayout());
        send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, 1), Qt::LeftButton);
        send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 1), Qt::NoButton);
        EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet(1));
        EXPECT_TRUE(canvas.hasProvisionalLayout());
        EXPECT_EQ(tdrtest::readFile(path), bytes);
        tdrtest::addNoteAsTheUserWould(*document, added);
        EXPECT_EQ(tdrtest::readFile(path), bytes);

        if (c.closes) {
            tdrtest::captureStdout([&] { window->close(); });
            EXPECT_TRUE(app.alerts.empty());
            EXPECT_TRUE(tdrtest::noteTextsInFile(path).value_or(QStringList()).contains(added));
            EXPECT_TRUE(std::none_of(app.controller.documents().begin(), app.controller.documents().end(),
                                     [&](const auto& open) { return open.get() == document; }));
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !document->hasUnfinishedSave(); }, 60000));
        EXPECT_FALSE(canvas.hasProvisionalLayout());
        EXPECT_FALSE(document->isDocumentEdited());
        const QByteArray written = tdrtest::readFile(path);
        EXPECT_TRUE(tdrtest::noteTextsInFile(path).value_or(QStringList()).contains(added));
        tdrtest::captureStdout([&] { EXPECT_TRUE(document->saveDocument()); });
        EXPECT_EQ(tdrtest::readFile(path), written);
        EXPECT_TRUE(app.errors.empty());
        tdrtest::captureStdout([&] { document->close(); });
    }
}

// An edit ended on a board still being measured lays out the edited note and moves the stack under
// it by exact heights, the rest of the board left to the settling: the stack stands under the
// grown note as on the settled board.
TEST_F(LargeBoardInputWhileSettlingTest, AnEditEndedWhileTheBoardSettlesMovesItsStackWithoutTheWholeBoard)
{
    ORLMainDocument* document = openBoardFile(QStringLiteral("edited.tand"), largeBoardWithAStackFile());
    ASSERT_NE(document, nullptr);
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    // The first input: the recorded stack is repaired before it.
    send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, 0), Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 0), Qt::NoButton);
    const DataStore& store = *document->dataManager()->dataStore();
    const auto stackStandsUnderItsTop = [&] {
        const QRectF top = canvas.storedRectOfNoteAtIndex(560);
        const QRectF middle = canvas.storedRectOfNoteAtIndex(580);
        EXPECT_EQ(store.noteAt(580)->position(), QPointF(top.left(), top.bottom() + 6));
        EXPECT_EQ(store.noteAt(581)->position(), QPointF(top.left(), top.bottom() + 6 + middle.height() + 6));
    };
    const double heightBefore = canvas.storedRectOfNoteAtIndex(560).height();

    canvas.editNote(560, nullptr, true, false);
    TDRNoteEditor* editor = canvas.noteEditor();
    ASSERT_NE(editor, nullptr);
    // Two more lines after the text.
    const std::vector<std::pair<Qt::Key, QString>> keys = {{Qt::Key_End, QString()},
                                                           {Qt::Key_Return, QStringLiteral("\r")},
                                                           {Qt::Key_A, QStringLiteral("a")},
                                                           {Qt::Key_Return, QStringLiteral("\r")},
                                                           {Qt::Key_B, QStringLiteral("b")}};
    for (const auto& [key, text] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor, &press);
    }
    const std::uint64_t layouts = canvas.layout().wholeLayoutCount();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &escape);
    ASSERT_EQ(canvas.editedNoteIndex(), -1);
    EXPECT_TRUE(store.noteAt(560)->string().value_or(QString()).endsWith(QStringLiteral("row\na\nb")));
    EXPECT_EQ(canvas.layout().wholeLayoutCount(), layouts);
    EXPECT_TRUE(canvas.hasProvisionalLayout());
    EXPECT_GT(canvas.storedRectOfNoteAtIndex(560).height(), heightBefore);
    stackStandsUnderItsTop();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    stackStandsUnderItsTop();
    EXPECT_EQ(canvas.rectOfNoteAtIndex(560), canvas.storedRectOfNoteAtIndex(560));
    tdrtest::captureStdout([&] { document->close(); });
}

// An arrow key moving the selected note on a board still being measured moves it and shows it
// where it went, the rest of the board left to the settling, which ends with the moved note where
// the move put it.
TEST_F(LargeBoardInputWhileSettlingTest, AnArrowKeyMovingANoteWhileTheBoardSettlesLeavesTheRestToSettle)
{
    const std::shared_ptr<ORLMainDocument> document = largeBoardInAWindow();
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    ASSERT_TRUE(canvas.hasProvisionalLayout());
    send(canvas, QEvent::MouseButtonPress, centreInWidget(canvas, 1), Qt::LeftButton);
    send(canvas, QEvent::MouseButtonRelease, centreInWidget(canvas, 1), Qt::NoButton);
    ASSERT_EQ(canvas.selectedNoteIndexes(), IndexSet(1));
    canvas.setArrowKeysMoveNotes(true);
    const DataStore& store = *document->dataManager()->dataStore();
    const QPointF before = store.noteAt(1)->position();
    const std::uint64_t layouts = canvas.layout().wholeLayoutCount();

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &right);
    const QPointF moved = store.noteAt(1)->position();
    EXPECT_GT(moved.x(), before.x());
    EXPECT_EQ(moved.y(), before.y());
    EXPECT_EQ(canvas.layout().wholeLayoutCount(), layouts);
    EXPECT_TRUE(canvas.hasProvisionalLayout());
    EXPECT_EQ(canvas.layout().rects()[1].topLeft(), moved);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas.hasProvisionalLayout(); }));
    EXPECT_EQ(canvas.rectOfNoteAtIndex(1).topLeft(), moved);
    EXPECT_EQ(canvas.rectOfNoteAtIndex(1), canvas.storedRectOfNoteAtIndex(1));
    tdrtest::captureStdout([&] { document->close(); });
}
