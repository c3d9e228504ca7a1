/*
 * Opens a real board for the inspector tests and finds the objects they drive. The constructor
 * copies the fixture into a temporary folder, so tests can change the board freely, opens it
 * through the application's document controller, shows the inspector and notes one index for each
 * kind of note. Tests then change the selection through the canvas and look at the inspector or
 * the document.
 */
#pragma once
// A copy of board.tand open in its window with the inspector shown: three styles ("beta",
// "Alpha" with shortcut 1, "alpha"), a text note, a picture and a background shape.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Inspector/ORLInspectorViewController.h"
#include "Inspector/ORLStylesInspectorViewController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tdrtest {

class InspectorWindowTest : public ::testing::Test {
public:
    // Declared first, so it is built before the other members and destroyed after them. The plain
    // pointers below own nothing and are valid only while the document stays open.
    AppTestEnvironment app;
    QTemporaryDir folder;
    tdr::ORLMainDocument* document = nullptr;
    tdr::ORLMainWindowController* controller = nullptr;
    tdr::TDRThoughtGroupView* canvas = nullptr;
    tdr::DocumentWindow* window = nullptr;
    tdr::ORLInspectorViewController* inspector = nullptr;
    tdr::ORLStylesInspectorViewController* styles = nullptr;
    // An index stays -1 if the board has no note of that kind; with several, the last one is kept.
    qint64 textNote = -1, imageNote = -1, shapeNote = -1;

    InspectorWindowTest()
    {
        const QString path = copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("b.tand"));
        const std::shared_ptr<tdr::Document> opened = app.controller.openDocumentWithContentsOfFile(path, false);
        document = dynamic_cast<tdr::ORLMainDocument*>(opened.get());
        controller = document->mainWindowController().get();
        canvas = controller->thoughtGroupView();
        window = controller->windowIfLoaded();
        controller->setInspectorVisible(true, false);
        inspector = controller->inspectorViewController();
        inspector->view();
        styles = inspector->stylesController();
        const std::shared_ptr<tdr::TDRCoordinator> coordinator = controller->coordinator();
        for (qint64 index = 0; index < qint64(document->notes().size()); ++index) {
            // Whatever is neither a background shape nor a picture counts as text.
            if (coordinator->isBackgroundShapeAtIndex(*canvas, index))
                shapeNote = index;
            else if (coordinator->isImageNoteAtIndex(*canvas, index))
                imageNote = index;
            else
                textNote = index;
        }
        QCoreApplication::processEvents();
    }

    void select(const tdr::IndexSet& indexes) { canvas->selectNoteIndexes(indexes, false); }
};

} // namespace tdrtest
