// The program as `tandrel` runs it, with options only tests use, for the tests that start it as a
// process of its own (tests/app):
//   --edit-every=<ms>   adds a note "edit <n>" to the first document every <ms> milliseconds,
//                       through its coordinator (an undoable edit, as the user's), and prints
//                       "edit <n> <ms>" (the system's monotonic clock, std::chrono::steady_clock) once it is made;
//   --edit-label=<text> names those notes "<text> <n>" instead;
//   --edit-all          makes those edits to each open document in turn, and prints "edit <n> <ms>
//                       <document name>";
//   --new-document      opens a new untitled board besides what the launch opens;
//   --answer-alerts=<n> answers every alert with its button n (1 the first) instead of showing it,
//                       printing "alert <title>", and prints "error <description>" for every error
//                       instead of showing it, followed by "reason <line>" for each line of its
//                       reason;
//   --hold-errors       with --answer-alerts, never answers an error once it is printed: it stays
//                       up (an event loop of its own runs) as an alert the user has not closed;
//   --list-documents    prints, once the windows are open, "document <name>|<edited 0 or 1>|<note
//                       texts joined by '|'>" for each open document, then quits as the Quit
//                       command does;
//   --commands          reads lines on standard input: "quit" quits as the Quit command does
//                       (cleaning up each board, asking where a board's changes cannot be kept);
//                       "close" closes the first document's window as its close button does;
//                       "save-as" chooses Save As… for the first document (the save panel);
//                       "save" chooses Save for the first document and waits for its end;
//                       "sheet" opens the new-note-style sheet on the first document's window
//                       for its first note; "type <text>" begins editing the first note with
//                       text of each document in turn and types the text over it as a user
//                       does, key events to the note editor (Ctrl+A, then a key a character)
//                       with the event loop running between two keys, leaving the edit open;
//                       "find" chooses Find… on the first document's window and
//                       prints "find panel shown" once the panel shows; "close-behind-alert"
//                       shows an alert and, while it is up, closes the first document's window;
//                       "answer" presses the default button of the alert up;
//                       "hold-on-fifo <path>" prints "holding", then opens the FIFO at the path
//                       for reading on the main thread, which stays held there until something
//                       opens it for writing; "busy <ms>" prints "busy", then keeps the main
//                       thread working for that long without turning the event loop;
//                       "open <path>" opens the board file at the path as File ▸ Open… does;
//                       "export-pdf" chooses Export ▸ PDF… for the first document (its save
//                       panel); "tick-and-cancel" ticks the first check box of the file panel up,
//                       as a user changes an option, and cancels the panel. Each but "answer"
//                       prints "done <command>" once made (for a close or a quit that asks, once
//                       its questions have ended, whether it went ahead or not; for "type", once
//                       the last key has arrived; for "close-behind-alert", once the alert is
//                       answered);
//   --tell-shown-alerts prints "shown <text>" for each alert that shows on screen, and "shown
//                       panel <title>" for each file panel;
//   --end-in-launch     sends itself SIGTERM once the launch has opened its windows and lets the
//                       pending events run there, before the main event loop, as a launch's
//                       own loop (an alert's) would;
//   --end-at-alert      with --answer-alerts, sends itself SIGTERM as it answers the first alert:
//                       the signal is pending, no event loop nor event has taken it yet, when the
//                       code that asked goes on (a launch, to the next board).
//   --staging-room=<bytes>  gives each staged copy of a settings file no more room than that, as
//                       a full staging folder would (Platform/StagedSettings.h);
//   --slow-saves=<ms>   makes each write of a board file take <ms> milliseconds more, the writing
//                       thread working all along once the bytes are written (a large board, a
//                       slow disk), and prints "saving" as that begins;
//   --end-in-reading=<n>  sends itself SIGTERM once the reading of a board has asked <n> times
//                       whether to stop (once a piece of the file, a few kilobytes), printing
//                       "signalled <ms>" (the monotonic clock, as above) as it does;
//   --quit-at-first-frame  ends the process (exit status 0, nothing cleaned up) once a board's
//                       canvas has painted its first frame, printing "first frame <ms>" (the
//                       monotonic clock, as above): a launch to its first frame, for profiling.
//   --end-in-first-paint=<ms>  sends itself SIGTERM, from a thread of its own, <ms> milliseconds
//                       after a board's canvas has begun painting its first frame, printing
//                       "painting <ms>" as the paint begins and "signalled <ms>" as it signals
//                       (the monotonic clock, as above).
// Everything else on the command line is the program's own.
#include "Application/ApplicationMain.h"
#include "Application/ORLAppDelegate.h"
#include "Application/ORLApplication.h"
#include "Application/ORLDocumentController.h"
#include "Support/HXRunAlertPanel.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "DocumentArchitecture/WindowController.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/ReadingStop.h"
#include "Platform/RegularFileWriting.h"
#include "Platform/StagedSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void print(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void listDocuments(const tdr::DocumentController& controller)
{
    for (const std::shared_ptr<tdr::Document>& document : controller.documents()) {
        QStringList fields{document->displayName(), document->isDocumentEdited() ? QStringLiteral("1") : QStringLiteral("0")};
        if (const auto* board = dynamic_cast<const tdr::ORLMainDocument*>(document.get()))
            for (const std::shared_ptr<tdr::TDRNote>& note : board->notes())
                fields << note->string().value_or(QString());
        print(QStringLiteral("document ") + fields.join(QLatin1Char('|')));
    }
}

void addEdit(tdr::DocumentController& controller, const QString& label, int number, bool toEachInTurn)
{
    if (controller.documents().empty())
        return;
    const size_t index = toEachInTurn ? size_t(number - 1) % controller.documents().size() : 0;
    auto* board = dynamic_cast<tdr::ORLMainDocument*>(controller.documents()[index].get());
    if (!board || !board->mainWindowController())
        return;
    auto note = std::make_shared<tdr::TDRNote>(qint64(0), QPointF(20.0 + 3.0 * (number % 100), 400.0 + 30.0 * (number % 50)), 120.0);
    note->setString(label + QLatin1Char(' ') + QString::number(number));
    note->setUniqueID(tdr::UniqueIDManager::nextUniqueID(*board->thoughtGroupView()));
    board->mainWindowController()->coordinator()->addNote(note, true);
    QString line = QStringLiteral("edit %1 %2").arg(number).arg(qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count()));
    if (toEachInTurn)
        line += QLatin1Char(' ') + board->displayName();
    print(line);
}

tdr::ORLMainDocument* firstBoard(const tdr::DocumentController& controller)
{
    return controller.documents().empty() ? nullptr : dynamic_cast<tdr::ORLMainDocument*>(controller.documents().front().get());
}

// Starts an edit in place on the board's first note with text; its editor, or null.
tdr::TDRNoteEditor* beginEditingFirstTextNote(tdr::ORLMainDocument& board)
{
    tdr::TDRThoughtGroupView* canvas = board.thoughtGroupView();
    if (!canvas)
        return nullptr;
    for (size_t index = 0; index < board.notes().size(); ++index) {
        if (board.notes()[index]->string().value_or(QString()).isEmpty())
            continue;
        canvas->editNote(qint64(index), nullptr, true, false);
        return canvas->noteEditor();
    }
    return nullptr;
}

// One key pressed and released in the editor, as the window system delivers it to the focus.
void pressKey(QWidget& editor, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&editor, &release);
}

// Typing under way over the first note with text of each board in turn.
struct KeyTyping {
    QString text;
    std::function<void()> typed;
    std::vector<std::weak_ptr<tdr::Document>> boards;
    size_t board = 0;
    qsizetype character = -1; // -1: the edit is still to begin
    QPointer<tdr::TDRNoteEditor> editor;
};

// The next key of the typing, then a turn of the event loop before the one after it.
void typeNextKey(const std::shared_ptr<KeyTyping>& typing)
{
    if (typing->board >= typing->boards.size()) {
        typing->typed();
        return;
    }
    if (typing->character < 0) {
        auto* board = dynamic_cast<tdr::ORLMainDocument*>(typing->boards[typing->board].lock().get());
        typing->editor = board ? beginEditingFirstTextNote(*board) : nullptr;
        if (typing->editor)
            pressKey(*typing->editor, Qt::Key_A, Qt::ControlModifier, QString());
    } else if (typing->editor) {
        const QChar character = typing->text[typing->character];
        const int key = character.unicode() < 0x80 ? character.toUpper().unicode() : int(Qt::Key_unknown);
        pressKey(*typing->editor, key, Qt::NoModifier, QString(character));
    }
    if (!typing->editor || ++typing->character >= typing->text.size()) {
        ++typing->board;
        typing->character = -1;
    }
    QTimer::singleShot(0, [typing] { typeNextKey(typing); });
}

// The text typed over the first note with text of each board in turn, as a user types it: the
// edit begun, Ctrl+A, then a key a character, the event loop running between two keys. The edits
// stay open; `typed` runs after the last key.
void typeInEachBoard(const tdr::DocumentController& controller, const QString& text, std::function<void()> typed)
{
    auto typing = std::make_shared<KeyTyping>();
    typing->text = text;
    typing->typed = std::move(typed);
    for (const std::shared_ptr<tdr::Document>& document : controller.documents())
        typing->boards.push_back(document);
    QTimer::singleShot(0, [typing] { typeNextKey(typing); });
}

void runCommand(const QByteArray& line, tdr::ORLApplication& application, tdr::DocumentController& controller)
{
    const QByteArray command = line.trimmed();
    if (command == "quit") {
        application.terminate();
        print(QStringLiteral("done quit"));
        return;
    }
    tdr::ORLMainDocument* board = firstBoard(controller);
    if (command == "close") {
        if (board && !board->windowControllers().empty())
            board->windowControllers().front()->performClose();
    } else if (command == "save-as") {
        if (board)
            board->saveDocumentAsInBackground();
    } else if (command == "save") {
        if (board)
            board->saveDocument();
    } else if (command == "sheet") {
        if (board && board->mainWindowController() && !board->notes().empty())
            board->mainWindowController()->createNewNoteStyleFromNote(board->notes()[0]);
    } else if (command == "find") {
        if (board && !board->windowControllers().empty())
            board->windowControllers().front()->responderChain().sendAction(
                QStringLiteral("performThoughtGroupFindPanelAction:"),
                tdr::CommandSender{.kind = tdr::CommandSender::Kind::menuItem,
                                   .tag = qint64(tdr::TDRThoughtGroupFindPanel::FindAction::showFindPanel)});
        if (QWidget* panel = tdr::TDRThoughtGroupFindPanel::shared().findPanel(); panel && panel->isVisible())
            print(QStringLiteral("find panel shown"));
    } else if (command == "close-behind-alert") {
        if (board && !board->windowControllers().empty()) {
            const std::shared_ptr<tdr::WindowController> window = board->windowControllers().front();
            QTimer::singleShot(0, [window] { window->performClose(); });
        }
        tdr::HXRunAlertPanel(QStringLiteral("An alert up as the last board closes"));
    } else if (command == "answer") {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (QAbstractButton* button = alert->defaultButton())
                button->click();
        return;
    } else if (command.startsWith("hold-on-fifo ")) {
        print(QStringLiteral("holding"));
        const int descriptor = ::open(command.mid(13).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0)
            ::close(descriptor);
    } else if (command.startsWith("busy ")) {
        print(QStringLiteral("busy"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(command.mid(5).toInt());
        while (std::chrono::steady_clock::now() < until) {
        }
    } else if (command.startsWith("open ")) {
        const QString path = QString::fromUtf8(command.mid(5));
        controller.setOpenPanel([path] { return QStringList{path}; });
        controller.openDocument();
        controller.setOpenPanel(nullptr);
    } else if (command == "export-pdf") {
        if (board)
            board->exportToPDF();
    } else if (command == "tick-and-cancel") {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<QFileDialog*>(window);
            if (!panel || !panel->isVisible())
                continue;
            if (auto* box = panel->findChild<QCheckBox*>())
                box->click();
            panel->reject();
        }
    } else if (command.startsWith("type ")) {
        typeInEachBoard(controller, QString::fromUtf8(command.mid(5)), [] { print(QStringLiteral("done type")); });
        return;
    } else {
        return;
    }
    print(QStringLiteral("done ") + QString::fromUtf8(command.split(' ').front()));
}

// Commands from standard input.
void readCommands(QSocketNotifier& notifier, tdr::ORLApplication& application, tdr::DocumentController& controller)
{
    char buffer[256];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        notifier.setEnabled(false);
        return;
    }
    for (const QByteArray& line : QByteArray(buffer, int(count)).split('\n'))
        runCommand(line, application, controller);
}

// Says when an alert or a file panel comes on screen, so a test can act while it is up.
class ShownAlertTeller : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* alert = qobject_cast<QMessageBox*>(watched))
            print(QStringLiteral("shown ") + alert->text());
        else if (auto* panel = qobject_cast<QFileDialog*>(watched))
            print(QStringLiteral("shown panel ") + panel->windowTitle());
        return false;
    }
};

} // namespace

// --end-in-reading: the questions still to come before the signal.
std::atomic<int> readingQuestionsLeft{0};

void signalInReading()
{
    if (readingQuestionsLeft.fetch_sub(1) != 1)
        return;
    print(QStringLiteral("signalled %1")
              .arg(qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count())));
    ::raise(SIGTERM);
}

// Lets a board's canvas paint its first frame, then ends the process there.
class FirstFrameQuitter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !qobject_cast<tdr::TDRThoughtGroupView*>(watched) || m_inPaint)
            return false;
        m_inPaint = true;
        watched->event(event);
        print(QStringLiteral("first frame %1")
                  .arg(qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count())));
        ::_exit(0);
    }

private:
    bool m_inPaint = false;
};

// Sends SIGTERM a while into a board's first paint, which goes on meanwhile.
class FirstPaintSignaller : public QObject {
public:
    explicit FirstPaintSignaller(int delayMs) : m_delayMs(delayMs) {}
    ~FirstPaintSignaller() override
    {
        if (m_signaller.joinable())
            m_signaller.join();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !qobject_cast<tdr::TDRThoughtGroupView*>(watched)
            || m_signaller.joinable())
            return false;
        print(QStringLiteral("painting %1").arg(nowMs()));
        m_signaller = std::thread([delay = m_delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            print(QStringLiteral("signalled %1").arg(nowMs()));
            ::kill(::getpid(), SIGTERM);
        });
        return false;
    }

private:
    static qint64 nowMs()
    {
        return qint64(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }

    int m_delayMs;
    std::thread m_signaller;
};

int main(int argc, char** argv)
{
    int editInterval = 0;
    QString editLabel = QStringLiteral("edit");
    int alertAnswer = 0;
    bool listsDocuments = false;
    bool editsEachInTurn = false;
    bool opensNewDocument = false;
    bool holdsErrors = false;
    bool readsCommands = false;
    bool tellsShownAlerts = false;
    bool endsInLaunch = false;
    bool endsAtAlert = false;
    bool quitsAtFirstFrame = false;
    int firstPaintSignalDelay = -1;
    int slowSaves = 0;
    std::vector<char*> arguments;
    for (int index = 0; index < argc; ++index) {
        if (std::strncmp(argv[index], "--edit-every=", 13) == 0)
            editInterval = std::atoi(argv[index] + 13);
        else if (std::strncmp(argv[index], "--edit-label=", 13) == 0)
            editLabel = QString::fromUtf8(argv[index] + 13);
        else if (std::strncmp(argv[index], "--answer-alerts=", 16) == 0)
            alertAnswer = std::atoi(argv[index] + 16);
        else if (std::strcmp(argv[index], "--list-documents") == 0)
            listsDocuments = true;
        else if (std::strcmp(argv[index], "--edit-all") == 0)
            editsEachInTurn = true;
        else if (std::strcmp(argv[index], "--new-document") == 0)
            opensNewDocument = true;
        else if (std::strcmp(argv[index], "--hold-errors") == 0)
            holdsErrors = true;
        else if (std::strcmp(argv[index], "--commands") == 0)
            readsCommands = true;
        else if (std::strcmp(argv[index], "--tell-shown-alerts") == 0)
            tellsShownAlerts = true;
        else if (std::strcmp(argv[index], "--end-in-launch") == 0)
            endsInLaunch = true;
        else if (std::strcmp(argv[index], "--end-at-alert") == 0)
            endsAtAlert = true;
        else if (std::strncmp(argv[index], "--end-in-reading=", 17) == 0)
            readingQuestionsLeft = std::atoi(argv[index] + 17);
        else if (std::strncmp(argv[index], "--slow-saves=", 13) == 0)
            slowSaves = std::atoi(argv[index] + 13);
        else if (std::strcmp(argv[index], "--quit-at-first-frame") == 0)
            quitsAtFirstFrame = true;
        else if (std::strncmp(argv[index], "--end-in-first-paint=", 21) == 0)
            firstPaintSignalDelay = std::atoi(argv[index] + 21);
        else if (std::strncmp(argv[index], "--staging-room=", 15) == 0)
            tdr::setStagingRoomForTesting(std::atoll(argv[index] + 15));
        else
            arguments.push_back(argv[index]);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    using namespace tdr;
    ORLApplication application(count, arguments.data());
    ORLAppDelegate::initialize();
    ORLDocumentController documentController;
    if (alertAnswer > 0) {
        setAlertPanelResponder([alertAnswer, endsAtAlert, ended = false](const AlertPanelRequest& request) mutable {
            print(QStringLiteral("alert ") + request.title);
            if (endsAtAlert && !std::exchange(ended, true))
                ::raise(SIGTERM);
            return AlertPanelAnswer{.returnCode = NSAlertFirstButtonReturn + alertAnswer - 1, .suppressed = false};
        });
        documentController.setErrorPresenter([holdsErrors](const Error& error) {
            print(QStringLiteral("error ") + error.localizedDescription.value_or(QString()));
            for (const QString& line : error.localizedFailureReason.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                print(QStringLiteral("reason ") + line);
            if (holdsErrors) {
                QEventLoop unanswered;
                unanswered.exec();
            }
        });
    }
    if (readingQuestionsLeft > 0)
        tdr::setReadingStopQuestionForTesting(signalInReading);
    if (slowSaves > 0)
        tdr::setBeforeReplacingForTesting([slowSaves](const QString& path) {
            if (!path.endsWith(QLatin1String(".tand")))
                return;
            print(QStringLiteral("saving"));
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(slowSaves);
            while (std::chrono::steady_clock::now() < until) {}
        });
    ShownAlertTeller alertTeller;
    if (tellsShownAlerts)
        application.installEventFilter(&alertTeller);
    FirstFrameQuitter firstFrameQuitter;
    if (quitsAtFirstFrame)
        application.installEventFilter(&firstFrameQuitter);
    FirstPaintSignaller firstPaintSignaller(firstPaintSignalDelay);
    if (firstPaintSignalDelay >= 0)
        application.installEventFilter(&firstPaintSignaller);
    QTimer editTimer;
    int edits = 0;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    commands.setEnabled(false);
    return runApplication(application, documentController, application.arguments().mid(1), [&] {
        if (opensNewDocument)
            documentController.openUntitledDocumentAndDisplay();
        if (readsCommands) {
            QObject::connect(&commands, &QSocketNotifier::activated,
                             [&] { readCommands(commands, application, documentController); });
            commands.setEnabled(true);
        }
        if (listsDocuments) {
            listDocuments(documentController);
            QTimer::singleShot(0, &application, [&application] { application.terminate(); });
        }
        if (editInterval > 0) {
            QObject::connect(&editTimer, &QTimer::timeout, [&] { addEdit(documentController, editLabel, ++edits, editsEachInTurn); });
            editTimer.start(editInterval);
        }
        print(QStringLiteral("launched"));
        if (endsInLaunch) {
            ::raise(SIGTERM);
            QCoreApplication::processEvents();
        }
    });
}
