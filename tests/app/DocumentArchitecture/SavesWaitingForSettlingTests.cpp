// A Save or an autosave asked for while the document's contents still settle waits for them
// without holding the window and makes one save once they have, with the changes made meanwhile;
// whatever must save now makes the waiting save at once.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace tdr;

namespace {

// A document of plain bytes that autosaves, whose contents settle when the test says so (or when
// a save settles them), counting the snapshots its saves take.
class SettlingPlainDocument final : public Document {
public:
    bool readFromData(const QByteArray& data, const QString&, std::optional<Error>*) override
    {
        bytes = data;
        return true;
    }
    std::optional<QByteArray> dataOfType(const QString&, std::optional<Error>*) override
    {
        settling = false;
        ++snapshots;
        return bytes;
    }
    void makeWindowControllers() override {}
    bool canAsynchronouslyWriteToFile(const QString&, const QString&, SaveOperation) const override { return true; }
    bool documentAutosavesInPlace() const override { return true; }

    // One user action: a step of its own.
    void edit(const QByteArray& newBytes)
    {
        bytes = newBytes;
        undoManager()->setGroupsByEvent(false);
        undoManager()->registerUndo(this, [] {});
    }
    // The settling ends by itself.
    void settle()
    {
        settling = false;
        if (const std::function<void()> call = std::exchange(settled, nullptr))
            call();
    }

    QByteArray bytes;
    bool settling = true;
    int snapshots = 0;
    std::function<void()> settled;

protected:
    bool waitsForSettledContents(std::function<void()> whenSettled) override
    {
        if (!settling)
            return false;
        settled = std::move(whenSettled);
        return true;
    }
    void stopWaitingForSettledContents() override { settled = nullptr; }
};

class SavesWaitingForSettlingTest : public ::testing::Test {
protected:
    // Read from a file of "earlier", then edited to "first"; its errors go to the test's controller.
    std::shared_ptr<SettlingPlainDocument> settlingDocument()
    {
        path = folder.filePath(QStringLiteral("plain.tand"));
        tdrtest::writeFile(path, "earlier");
        auto document = std::make_shared<SettlingPlainDocument>();
        EXPECT_TRUE(document->readFromFile(path, nullptr));
        document->setDocumentController(&app.controller);
        document->edit("first");
        return document;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    QString path;
};

} // namespace

// However many saves are asked for while the contents settle, nothing is written until they have;
// then one save writes the contents as they are, the changes made meanwhile with them, and the
// document counts as saved. A Save afterwards is made at once, as before.
TEST_F(SavesWaitingForSettlingTest, SavesAskedWhileSettlingMakeOneSaveOnceSettled)
{
    const struct {
        const char* name;
        std::vector<std::function<void(Document&)>> requests;
    } cases[] = {
        {"Save", {[](Document& document) { EXPECT_TRUE(document.saveDocumentInBackground()); }}},
        {"an autosave", {[](Document& document) { document.autosaveDocument(); }}},
        {"Save, an autosave and Save again",
         {[](Document& document) { EXPECT_TRUE(document.saveDocumentInBackground()); },
          [](Document& document) { document.autosaveDocument(); },
          [](Document& document) { EXPECT_TRUE(document.saveDocumentInBackground()); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<SettlingPlainDocument> document = settlingDocument();
        for (const auto& request : c.requests)
            request(*document);
        EXPECT_EQ(document->snapshots, 0);
        EXPECT_TRUE(document->hasUnfinishedSave());
        EXPECT_TRUE(document->isDocumentEdited());
        document->edit("second");
        QCoreApplication::processEvents();
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("earlier"));

        document->settle();
        QTRY_VERIFY(!document->hasUnfinishedSave());
        EXPECT_EQ(document->snapshots, 1);
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("second"));
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(document->isAutosaveScheduled());

        document->edit("third");
        EXPECT_TRUE(document->saveDocumentInBackground());
        EXPECT_EQ(document->snapshots, 2);
        document->finishRunningSave();
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("third"));
        EXPECT_TRUE(app.errors.empty());
        document->close();
    }
}

// Closing, quitting, the program's end, reverting and waiting for the saves make the save that
// waits at once, the contents settled then: nothing asked for is lost, and it is made once.
TEST_F(SavesWaitingForSettlingTest, WhateverMustSaveNowMakesTheWaitingSaveAtOnce)
{
    const struct {
        const char* name;
        bool autosave; // else Save
        std::function<bool(Document&)> saveNow;
    } cases[] = {
        {"closing", false, [](Document& document) { return document.canCloseDocument(); }},
        {"closing with an autosave waiting", true, [](Document& document) { return document.canCloseDocument(); }},
        {"quitting", false, [](Document& document) { return document.preserveChangesBeforeQuitting(); }},
        {"the program's end", true,
         [](Document& document) {
             std::optional<Error> error;
             return document.keepChangesUnattended(&error);
         }},
        {"reverting", false,
         [](Document& document) {
             std::optional<Error> error;
             return document.revertToContentsOfFile(document.filePath(), &error);
         }},
        {"waiting for the saves", false,
         [](Document& document) {
             document.finishRunningSave();
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<SettlingPlainDocument> document = settlingDocument();
        if (c.autosave)
            document->autosaveDocument();
        else
            EXPECT_TRUE(document->saveDocumentInBackground());
        ASSERT_EQ(document->snapshots, 0);

        EXPECT_TRUE(c.saveNow(*document));
        EXPECT_EQ(document->snapshots, 1);
        EXPECT_EQ(tdrtest::readFile(path), QByteArray("first"));
        EXPECT_EQ(document->bytes, QByteArray("first"));
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(document->hasUnfinishedSave());
        // Nothing waits any more for the settling.
        EXPECT_FALSE(document->settled);
        QCoreApplication::processEvents();
        EXPECT_EQ(document->snapshots, 1);
        EXPECT_TRUE(app.errors.empty());
        document->close();
    }
}

// A sheet open when the contents settle holds the save back until it ends, as it holds an autosave.
TEST_F(SavesWaitingForSettlingTest, ASheetOpenWhenTheContentsSettleHoldsTheSaveUntilItEnds)
{
    const std::shared_ptr<SettlingPlainDocument> document = settlingDocument();
    EXPECT_TRUE(document->saveDocumentInBackground());
    document->beginSynchronousWaitingActivity();
    document->settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(document->snapshots, 0);
    EXPECT_TRUE(document->hasUnfinishedSave());

    document->endSynchronousWaitingActivity();
    QTRY_VERIFY(!document->hasUnfinishedSave());
    EXPECT_EQ(document->snapshots, 1);
    EXPECT_EQ(tdrtest::readFile(path), QByteArray("first"));
    document->close();
}

// A waiting Save that fails once made says why, as a Save made at once does, and the document
// stays changed.
TEST_F(SavesWaitingForSettlingTest, AWaitingSaveThatFailsSaysWhy)
{
    const std::shared_ptr<SettlingPlainDocument> document = settlingDocument();
    EXPECT_TRUE(document->saveDocumentInBackground());
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    document->settle();
    QTRY_VERIFY(!document->hasUnfinishedSave());
    EXPECT_EQ(document->snapshots, 1);
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The document “plain.tand” could not be saved."));
    EXPECT_TRUE(document->isDocumentEdited());
    tdrtest::captureStdout([&] { document->close(); });
}
