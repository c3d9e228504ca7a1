// The program as `tandrel` runs it, with options only tests use, for the tests that start it as a
// process of its own (tests/app):
//   --edit-every=<ms>   adds a note "edit <n>" to the first document every <ms> milliseconds,
//                       through its coordinator (an undoable edit, as the user's), and prints
//                       "edit <n> <ms>" (the system's monotonic clock, std::chrono::steady_clock) once it is made;
//   --edit-label=<text> names those notes "<text> <n>" instead;
//   --answer-alerts=<n> answers every alert with its button n (1 the first) instead of showing it,
//                       printing "alert <title>", and prints "error <description>" for every error
//                       instead of showing it;
//   --list-documents    prints, once the windows are open, "document <name>|<edited 0 or 1>|<note
//                       texts joined by '|'>" for each open document, then quits as the Quit
//                       command does.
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
#include "MainWindow/ORLMainWindowController.h"

#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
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

void addEdit(tdr::DocumentController& controller, const QString& label, int number)
{
    if (controller.documents().empty())
        return;
    auto* board = dynamic_cast<tdr::ORLMainDocument*>(controller.documents().front().get());
    if (!board || !board->mainWindowController())
        return;
    auto note = std::make_shared<tdr::TDRNote>(qint64(0), QPointF(20.0 + 3.0 * (number % 100), 400.0 + 30.0 * (number % 50)), 120.0);
    note->setString(label + QLatin1Char(' ') + QString::number(number));
    note->setUniqueID(tdr::UniqueIDManager::nextUniqueID(*board->thoughtGroupView()));
    board->mainWindowController()->coordinator()->addNote(note, true);
    print(QStringLiteral("edit %1 %2").arg(number).arg(qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count())));
}

} // namespace

int main(int argc, char** argv)
{
    int editInterval = 0;
    QString editLabel = QStringLiteral("edit");
    int alertAnswer = 0;
    bool listsDocuments = false;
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
        setAlertPanelResponder([alertAnswer](const AlertPanelRequest& request) {
            print(QStringLiteral("alert ") + request.title);
            return AlertPanelAnswer{.returnCode = NSAlertFirstButtonReturn + alertAnswer - 1, .suppressed = false};
        });
        documentController.setErrorPresenter(
            [](const Error& error) { print(QStringLiteral("error ") + error.localizedDescription.value_or(QString())); });
    }
    QTimer editTimer;
    int edits = 0;
    return runApplication(application, documentController, application.arguments().mid(1), [&] {
        if (listsDocuments) {
            listDocuments(documentController);
            QTimer::singleShot(0, &application, [&application] { application.terminate(); });
        }
        if (editInterval > 0) {
            QObject::connect(&editTimer, &QTimer::timeout, [&] { addEdit(documentController, editLabel, ++edits); });
            editTimer.start(editInterval);
        }
        print(QStringLiteral("launched"));
    });
}
