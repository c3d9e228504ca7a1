#pragma once
// Helpers for the application's tests: a document controller of main documents whose errors and
// panels are recorded instead of shown, and the per-user files a board opens with.
#include "Application/ORLAppDelegate.h"
#include "Application/ORLDocumentController.h"
#include "Classes/DataManager/PerUserFilesTestSupport.h" // writeFile, readFile
#include "Classes/DataManager/PerUserFolders.h"
#include "Classes/Models/TDRNote.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/WindowController.h"
#include "Support/HXRunAlertPanel.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tdrtest {

// The application's set-up for one test: the factory preferences, a document controller whose
// errors are kept in `errors`, alerts answered with `alertAnswer` and kept in `alerts` (none is
// shown), the controller as the end of every window's responder chain, and the program's
// per-user folder and its lists of recent and last-session documents emptied before and after.
class AppTestEnvironment {
public:
    AppTestEnvironment()
    {
        clearPerUserFolder();
        controller.clearRecentDocuments();
        controller.saveSessionState();
        tdr::ORLAppDelegate::initialize();
        tdr::setAlertPanelResponder([this](const tdr::AlertPanelRequest& request) {
            alerts.push_back(request);
            return tdr::AlertPanelAnswer{.returnCode = alertAnswer, .suppressed = false};
        });
        controller.setErrorPresenter([this](const tdr::Error& error) { errors.push_back(error); });
        tdr::DocumentController::setShared(&controller);
        tdr::WindowController::setApplicationResponders([this] { return std::vector<tdr::Responder*>{&controller}; });
    }
    ~AppTestEnvironment()
    {
        controller.closeAllDocuments();
        controller.clearRecentDocuments();
        tdr::setAlertPanelResponder(nullptr);
        tdr::WindowController::setApplicationResponders(nullptr);
        tdr::DocumentController::setShared(nullptr);
        // Windows of closed documents go when control returns to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearPerUserFolder();
    }
    AppTestEnvironment(const AppTestEnvironment&) = delete;
    AppTestEnvironment& operator=(const AppTestEnvironment&) = delete;

    tdr::ORLDocumentController controller;
    std::vector<tdr::Error> errors;
    std::vector<tdr::AlertPanelRequest> alerts;
    // Cancel, unless a test answers otherwise.
    int alertAnswer = tdr::NSAlertSecondButtonReturn;

private:
    static void clearPerUserFolder()
    {
        if (const std::optional<QString> folder = tdr::PerUserFolders::processFolder())
            QDir(*folder).removeRecursively();
    }
};

// The id of the test board "app/spread-board.tand", which names its state file.
inline const QString spreadBoardID = QStringLiteral("A1B2C3D4-0000-4000-8000-00000000BEEF");

// Puts a fixture state file (tests/fixtures/app) in place as the state file of the document with
// that id (its upper-case UUID text).
inline void installStateFile(const QString& fixture, const QString& documentID)
{
    const std::optional<QString> folder = tdr::PerUserFolders::statesDirectory();
    ASSERT_TRUE(folder.has_value());
    QDir().mkpath(*folder);
    const QString path = *folder + QLatin1Char('/') + documentID + QStringLiteral(".state");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(fixturePath(fixture), path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A copy of a fixture in the folder, under the name, that its owner may write; its path.
inline QString copyOfFixture(const QString& folder, const QString& fixture, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(fixturePath(fixture), path)) << path.toStdString();
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The board in a file, as a new document reads it: its note texts in drawing order (empty for
// notes without text); none when the file does not read.
inline std::optional<QStringList> noteTextsInFile(const QString& path)
{
    tdr::ORLMainDocument document;
    std::optional<QStringList> texts;
    captureStdout([&] {
        if (!document.readFromFile(path, nullptr))
            return;
        texts.emplace();
        for (const std::shared_ptr<tdr::TDRNote>& note : document.notes())
            texts->append(note->string().value_or(QString()));
    });
    return texts;
}

// The drawing-order index of the document's note with that id, or -1.
inline qint64 indexOfNoteWithID(const tdr::ORLMainDocument& document, qint64 id)
{
    const tdr::BlockList<std::shared_ptr<tdr::TDRNote>>& notes = document.notes();
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i]->uniqueID() == id)
            return qint64(i);
    }
    return -1;
}

// A text note at the position, of the width, with the id (none for -1).
inline std::shared_ptr<tdr::TDRNote> textNote(const QString& text, QPointF position, double width, qint64 id = -1)
{
    auto note = std::make_shared<tdr::TDRNote>(qint64(0), position, width);
    note->setString(text);
    if (id >= 0)
        note->setUniqueID(id);
    return note;
}

// The board file opened through the controller as the user opens it (its console output kept
// back), with the opening's event closed so that the next edit is a step of its own; null when it
// does not open.
tdr::ORLMainDocument* openBoardFile(tdr::DocumentController& controller, const QString& path);

// One edit by the user: a text note added through the window's coordinator, as its own step (the
// event it came in has ended).
void addNoteAsTheUserWould(tdr::ORLMainDocument& document, const QString& text);

} // namespace tdrtest
