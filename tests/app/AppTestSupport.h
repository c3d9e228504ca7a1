#pragma once
// Helpers for the application's tests: a document controller of main documents whose errors and
// panels are recorded instead of shown, and the per-user files a board opens with.
#include "Application/ORLAppDelegate.h"
#include "Application/ORLDocumentController.h"
#include "Classes/DataManager/PerUserFolders.h"
#include "Classes/Models/TDRNote.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/WindowController.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace tdrtest {

// The application's set-up for one test: the factory preferences, a document controller whose
// errors are kept in `errors`, the controller as the end of every window's responder chain, and
// the program's per-user folder emptied before and after.
class AppTestEnvironment {
public:
    AppTestEnvironment()
    {
        clearPerUserFolder();
        tdr::ORLAppDelegate::initialize();
        controller.setErrorPresenter([this](const tdr::Error& error) { errors.push_back(error); });
        tdr::DocumentController::setShared(&controller);
        tdr::WindowController::setApplicationResponders([this] { return std::vector<tdr::Responder*>{&controller}; });
    }
    ~AppTestEnvironment()
    {
        controller.closeAllDocuments();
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

private:
    static void clearPerUserFolder()
    {
        if (const std::optional<QString> folder = tdr::PerUserFolders::processFolder())
            QDir(*folder).removeRecursively();
    }
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

// A text note at the position, of the width, with the id (none for -1).
inline std::shared_ptr<tdr::TDRNote> textNote(const QString& text, QPointF position, double width, qint64 id = -1)
{
    auto note = std::make_shared<tdr::TDRNote>(qint64(0), position, width);
    note->setString(text);
    if (id >= 0)
        note->setUniqueID(id);
    return note;
}

} // namespace tdrtest
