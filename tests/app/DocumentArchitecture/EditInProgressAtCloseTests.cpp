// A note still being edited as its board closes or the program quits, the way a user gets there:
// keys typed into the note editor, then the Close or Quit keys of the menu (Ctrl+W, Ctrl+Q) or the
// window's close button, at once or after the event loop has run. The alerts are the real ones,
// each in its own event loop, or answered at once with no loop running (as a presenter that shows
// nothing answers). Whatever the board (a file that saves, a save that fails, a file another
// program changed, an untitled board kept in its autosave file), the typed text ends up in a file
// or the user is asked about it.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Application/ORLApplication.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tdr;

namespace {

const QString typedAtTheEnd = QStringLiteral("typed as it closed");

// Answers every alert with the button of that text, else its only one (an error's OK), and keeps
// what each said. Real alerts run each in its own event loop, as the program shows them; otherwise
// they are answered at once, as a presenter that shows nothing would (no loop runs).
class AlertAnswerer : public QObject {
public:
    AlertAnswerer(DocumentController& controller, QString answer, bool realAlerts)
        : m_controller(controller), m_answer(std::move(answer))
    {
        if (realAlerts) {
            setAlertPanelResponder(nullptr);
            m_controller.setErrorPresenter(nullptr);
            qApp->installEventFilter(this);
            return;
        }
        setAlertPanelResponder([this](const AlertPanelRequest& request) {
            shown << request.title;
            const qsizetype index = request.buttons.indexOf(m_answer);
            return AlertPanelAnswer{.returnCode = NSAlertFirstButtonReturn + int(std::max<qsizetype>(index, 0))};
        });
        m_controller.setErrorPresenter([this](const Error& error) { shown << error.localizedDescription.value_or(QString()); });
    }
    ~AlertAnswerer() override
    {
        qApp->removeEventFilter(this);
        setAlertPanelResponder(nullptr);
        m_controller.setErrorPresenter(nullptr);
    }
    AlertAnswerer(const AlertAnswerer&) = delete;
    AlertAnswerer& operator=(const AlertAnswerer&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* alert = qobject_cast<QMessageBox*>(watched);
        if (!alert || event->type() != QEvent::Show)
            return false;
        shown << alert->text();
        QTimer::singleShot(0, alert, [this, alert] {
            const QList<QAbstractButton*> buttons = alert->buttons();
            for (QAbstractButton* button : buttons)
                if (button->text() == m_answer || buttons.size() == 1) {
                    button->click();
                    return;
                }
        });
        return false;
    }

    QStringList shown;

private:
    DocumentController& m_controller;
    QString m_answer;
};

// The keys of a main menu item: the desktop's for the command, else ours (Ctrl+W, Ctrl+Q).
QKeySequence menuKeys(QKeySequence::StandardKey command, QKeyCombination otherwise)
{
    const QKeySequence standard(command);
    return standard.isEmpty() ? QKeySequence(otherwise) : standard;
}

bool holdsTypedText(const QStringList& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const QString& text) { return text.contains(typedAtTheEnd); });
}

// Boards kept in the Autosave folder that hold the typed text.
int autosavedFilesWithTypedText()
{
    int count = 0;
    const QDir autosaves(AutosavedContents::folder().value_or(QString()));
    for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
        if (holdsTypedText(tdrtest::noteTextsInFile(autosaves.filePath(name)).value_or(QStringList())))
            ++count;
    return count;
}

class EditInProgressAtCloseTest : public ::testing::Test {
protected:
    EditInProgressAtCloseTest()
    {
        // Quit as the application's "terminate:" does, short of leaving the event loop.
        quitter.addAction(QStringLiteral("terminate:"), [this](const CommandSender&) {
            quitsAnswered = ORLApplication::closeDocumentsForQuitting(app.controller);
        });
        WindowController::setApplicationResponders([this] { return std::vector<Responder*>{&quitter, &app.controller}; });
    }

    bool isOpen(const Document* document) const
    {
        for (const std::shared_ptr<Document>& open : app.controller.documents())
            if (open.get() == document)
                return true;
        return false;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    ActionTable quitter;
    std::optional<bool> quitsAnswered;
};

} // namespace

TEST_F(EditInProgressAtCloseTest, TextTypedRightBeforeACloseOrAQuitIsSavedKeptOrAskedAbout)
{
    enum class Board { savesFine, saveFails, changedElsewhere, untitledAutosaved };
    enum class Trigger { closeKeys, quitKeys, closeButton };
    enum class Outcome {
        savedInItsFile,
        askedAndOpen,  // the question answered Cancel: the board stays open, changed
        keptInAutosaveFolder,
    };
    struct Case {
        const char* name;
        Board board;
        Trigger trigger;
        bool loopBetween; // the event loop runs between the last key typed and the command
        bool realAlerts;  // else answered at once, no event loop running
        Outcome outcome;
    };
    const Case cases[] = {
        {"saves, Close keys at once", Board::savesFine, Trigger::closeKeys, false, true, Outcome::savedInItsFile},
        {"saves, Quit keys at once", Board::savesFine, Trigger::quitKeys, false, true, Outcome::savedInItsFile},
        {"saves, close button", Board::savesFine, Trigger::closeButton, true, true, Outcome::savedInItsFile},
        {"save fails, Close keys at once", Board::saveFails, Trigger::closeKeys, false, true, Outcome::askedAndOpen},
        {"save fails, Quit keys at once", Board::saveFails, Trigger::quitKeys, false, true, Outcome::askedAndOpen},
        {"save fails, Quit keys next event", Board::saveFails, Trigger::quitKeys, true, true, Outcome::askedAndOpen},
        {"save fails, Close keys, alerts answered at once", Board::saveFails, Trigger::closeKeys, false, false, Outcome::askedAndOpen},
        {"save fails, Quit keys, alerts answered at once", Board::saveFails, Trigger::quitKeys, false, false, Outcome::askedAndOpen},
        {"changed elsewhere, Close keys", Board::changedElsewhere, Trigger::closeKeys, false, true, Outcome::askedAndOpen},
        {"changed elsewhere, Quit keys", Board::changedElsewhere, Trigger::quitKeys, false, true, Outcome::keptInAutosaveFolder},
        {"changed elsewhere, Close keys, alerts answered at once", Board::changedElsewhere, Trigger::closeKeys, false, false, Outcome::askedAndOpen},
        {"changed elsewhere, Quit keys, alerts answered at once", Board::changedElsewhere, Trigger::quitKeys, false, false, Outcome::keptInAutosaveFolder},
        {"untitled, Close keys at once", Board::untitledAutosaved, Trigger::closeKeys, false, true, Outcome::askedAndOpen},
        {"untitled, Quit keys at once", Board::untitledAutosaved, Trigger::quitKeys, false, true, Outcome::keptInAutosaveFolder},
        {"untitled, Quit keys next event", Board::untitledAutosaved, Trigger::quitKeys, true, true, Outcome::keptInAutosaveFolder},
        {"untitled, close button", Board::untitledAutosaved, Trigger::closeButton, true, true, Outcome::askedAndOpen},
    };
    int boards = 0;
    for (const Case& aCase : cases) {
        SCOPED_TRACE(aCase.name);
        quitsAnswered.reset();
        ORLMainDocument* document = nullptr;
        QString path;
        qint64 editedIndex = 1;
        if (aCase.board == Board::untitledAutosaved) {
            const std::shared_ptr<Document> untitled = app.controller.openUntitledDocumentAndDisplay(false);
            document = dynamic_cast<ORLMainDocument*>(untitled.get());
            ASSERT_NE(document, nullptr);
            tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("to be typed over"));
            tdrtest::captureStdout([&] {
                document->autosaveDocument();
                document->finishRunningSave();
            });
            ASSERT_FALSE(document->autosavedContentsPath().isEmpty());
            editedIndex = 0;
        } else {
            path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                          QStringLiteral("board%1.tand").arg(++boards));
            document = tdrtest::openBoardFile(app.controller, path);
            ASSERT_NE(document, nullptr);
        }
        if (aCase.board == Board::changedElsewhere) {
            QSaveFile theirs(path);
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
            theirs.write(tdrtest::readFile(path).replace("First idea", "Their idea"));
            ASSERT_TRUE(theirs.commit());
        }
        const QByteArray onDisk = path.isEmpty() ? QByteArray() : tdrtest::readFile(path);

        DocumentWindow* window = document->mainWindowController()->windowIfLoaded();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        TDRThoughtGroupView& canvas = *document->thoughtGroupView();
        canvas.editNote(editedIndex, nullptr, true, false);
        ASSERT_EQ(canvas.editedNoteIndex(), editedIndex);
        TDRNoteEditor* editor = canvas.noteEditor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typedAtTheEnd);
        if (aCase.loopBetween)
            QCoreApplication::processEvents();

        // Cancel: whatever is asked, the board stays as it is.
        AlertAnswerer answerer(app.controller, QStringLiteral("Cancel"), aCase.realAlerts);
        tdrtest::captureStdout([&] {
            // No file may grow past a kilobyte meanwhile: every save of the board fails.
            std::optional<tdrtest::ScopedFileSizeLimit> failing;
            if (aCase.board == Board::saveFails)
                failing.emplace(1024);
            switch (aCase.trigger) {
            case Trigger::closeKeys:
                QTest::keySequence(editor, menuKeys(QKeySequence::Close, Qt::CTRL | Qt::Key_W));
                break;
            case Trigger::quitKeys:
                QTest::keySequence(editor, menuKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
                break;
            case Trigger::closeButton:
                window->close();
                break;
            }
        });
        if (aCase.trigger == Trigger::quitKeys) {
            EXPECT_TRUE(quitsAnswered.has_value()) << "the keys did not reach the quit";
        }

        const bool inItsFile = !path.isEmpty() && holdsTypedText(tdrtest::noteTextsInFile(path).value_or(QStringList()));
        const QString said = answerer.shown.join(QLatin1Char('|'));
        switch (aCase.outcome) {
        case Outcome::savedInItsFile:
            EXPECT_FALSE(isOpen(document));
            EXPECT_TRUE(inItsFile);
            EXPECT_TRUE(answerer.shown.isEmpty()) << said.toStdString();
            break;
        case Outcome::askedAndOpen: {
            if (!isOpen(document)) {
                ADD_FAILURE() << "closed; alerts: " << said.toStdString() << (inItsFile ? ", in its file" : "");
                break;
            }
            QStringList texts;
            for (const std::shared_ptr<TDRNote>& note : document->notes())
                texts << note->string().value_or(QString());
            EXPECT_FALSE(answerer.shown.isEmpty());
            EXPECT_TRUE(document->isDocumentEdited());
            EXPECT_TRUE(holdsTypedText(texts)) << texts.join(QLatin1Char('|')).toStdString();
            break;
        }
        case Outcome::keptInAutosaveFolder:
            EXPECT_FALSE(isOpen(document));
            EXPECT_EQ(autosavedFilesWithTypedText(), 1) << "lost; alerts: " << said.toStdString();
            break;
        }
        // A file another program changed, or one that cannot be written, is left as it is.
        if (aCase.board == Board::changedElsewhere || aCase.board == Board::saveFails) {
            EXPECT_EQ(tdrtest::readFile(path), onDisk);
        }
        tdrtest::captureStdout([&] { app.controller.closeAllDocuments(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(AutosavedContents::folder().value_or(QString())).removeRecursively();
    }
}
