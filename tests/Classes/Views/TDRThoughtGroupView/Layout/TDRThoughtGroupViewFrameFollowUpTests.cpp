// What a resize of the canvas, of its scroll viewport or of its note editor sets off.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"

#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The editor's whole pixels over a note's text rectangle (the note inset by the padding, its width
// rounded up), at scale 1.
QRect editorRectOnNote(const View& canvas, qint64 index)
{
    const QSizeF padding = canvas.textNotePadding();
    const QRectF text = canvas.allNoteRects().at(size_t(index)).adjusted(padding.width(), padding.height(),
                                                                         -padding.width(), -padding.height());
    return QRectF(text.topLeft(), QSizeF(std::ceil(text.width()), text.height())).toAlignedRect();
}

// The height the editor takes when it fits its text at its width.
int fittedHeight(TDRNoteEditor& editor)
{
    editor.document()->setTextWidth(editor.width());
    return std::max(int(std::ceil(editor.document()->size().height())), editor.minimumHeight());
}

// A canvas straight in a shown window, with one note laid out at (20, 20), and that note under
// editing with the editor shown on it.
struct EditingWindow {
    explicit EditingWindow(bool withDelegate = true, qint64 editedIndex = 0)
    {
        window.resize(700, 500);
        canvas = new View(QRectF(0, 0, 600, 400), &window);
        source = std::make_shared<EditorHeightRecorder>(storeWithNotes(1));
        canvas->setDataSource(source);
        if (withDelegate)
            canvas->setDelegate(source);
        editor = canvas->noteEditor();
        editor->setPlainText(QStringLiteral("Note 0"));
        canvas->setEditedNoteIndex(editedIndex);
        editor->setParent(canvas);
        editor->setGeometry(editorRectOnNote(*canvas, 0));
        editor->show();
        window.show();
    }

    bool ready()
    {
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        QCoreApplication::processEvents();
        return exposed;
    }

    QWidget window;
    View* canvas = nullptr;
    TDRNoteEditor* editor = nullptr;
    std::shared_ptr<EditorHeightRecorder> source;
};

TEST(ThoughtGroupViewFrameFollowUp, OnlyOutsideResizesOfTheCanvasReloadAndTheViewportsMoveItsFrame)
{
    ScrolledCanvasWindow scrolled;
    ASSERT_TRUE(scrolled.ready());
    View* canvas = scrolled.canvas;
    NotificationRecorder reloads(View::didReloadNotification, *canvas);
    const std::uint64_t layouts = canvas->layout().wholeLayoutCount();

    // The notes do not depend on the viewport's size: the frame covers it, as a whole layout's
    // frame would, and nothing is laid out again.
    scrolled.scrollView->resize(100, 80);
    const QSize notesExtent = canvas->size();
    scrolled.scrollView->resize(2500, 2000);
    EXPECT_EQ(canvas->size(), QSize(2500, 2000));
    scrolled.scrollView->resize(340, 260);
    const QSize followed = canvas->size();
    EXPECT_EQ(followed, notesExtent.expandedTo(QSize(340, 260)));
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(canvas->layout().wholeLayoutCount(), layouts);
    canvas->reloadData();
    EXPECT_EQ(canvas->size(), followed);
    EXPECT_EQ(reloads.count(), 1);

    // The canvas's own layout resizes it with isTiling raised.
    canvas->setBoardFrame(QRectF(0, 0, 1200, 900));
    EXPECT_EQ(canvas->size(), QSize(1200, 900));
    EXPECT_EQ(reloads.count(), 1);

    auto* unrelated = new QWidget(&scrolled.window);
    unrelated->show();
    unrelated->resize(77, 33);
    scrolled.window.resize(scrolled.window.size() + QSize(10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 1);

    // Resized by someone else, the canvas lays itself out again.
    canvas->resize(canvas->width() + 10, canvas->height());
    EXPECT_EQ(reloads.count(), 2);

    // A scale change resizes it too, and lays nothing out (the layout is in board points).
    canvas->setScaleFactor(2.0);
    EXPECT_EQ(reloads.count(), 2);
}

TEST(ThoughtGroupViewFrameFollowUp, TheEditorsGrowthIsReportedThenTheBoardReloadsAndTheEditorGoesBack)
{
    EditingWindow editing;
    ASSERT_TRUE(editing.ready());
    View* canvas = editing.canvas;
    TDRNoteEditor* editor = editing.editor;
    editing.source->reports.clear();
    NotificationRecorder reloads(View::didReloadNotification, *canvas);
    const double noteHeight = canvas->allNoteRects()[0].height();
    const int grownHeight = editor->height() + 14;

    // Grown, and pushed off its note on the way, as a stray layout might leave it.
    editor->setGeometry(QRect(editor->pos() + QPoint(30, 40), QSize(editor->width(), grownHeight)));

    ASSERT_EQ(editing.source->reports.size(), 1u);
    EXPECT_EQ(editing.source->reports[0].first, 0);
    EXPECT_EQ(editing.source->reports[0].second, grownHeight + 2.0 * 4.0 - noteHeight);
    EXPECT_EQ(reloads.count(), 1);
    // On the note's text rectangle as laid out now, and as tall as its text.
    const QRect onNote = editorRectOnNote(*canvas, 0);
    EXPECT_EQ(editor->pos(), onNote.topLeft());
    EXPECT_EQ(editor->width(), onNote.width());
    EXPECT_EQ(editor->height(), fittedHeight(*editor));
    EXPECT_FALSE(canvas->isTiling());
    EXPECT_EQ(editing.source->reports.size(), 1u);
}

TEST(ThoughtGroupViewFrameFollowUp, AnEditorAlreadyOnItsNoteCausesNoReload)
{
    EditingWindow editing;
    ASSERT_TRUE(editing.ready());
    View* canvas = editing.canvas;
    TDRNoteEditor* editor = editing.editor;
    // Taken off its note quietly, then put back from outside.
    canvas->setIsTiling(true);
    editor->setGeometry(QRect(0, 0, 50, 60));
    canvas->setIsTiling(false);
    NotificationRecorder reloads(View::didReloadNotification, *canvas);

    // On its note means on the note's text rectangle exactly, in board points.
    const QRect onNote = editorRectOnNote(*canvas, 0);
    editor->setFrame(canvas->textRect(canvas->allNoteRects()[0]));

    EXPECT_EQ(reloads.count(), 0);
    // It is still put back and fitted to its text.
    EXPECT_EQ(editor->pos(), onNote.topLeft());
    EXPECT_EQ(editor->width(), onNote.width());
    EXPECT_EQ(editor->height(), fittedHeight(*editor));
}

TEST(ThoughtGroupViewFrameFollowUp, TheHeightReportNeedsAnEditableCanvasADelegateAndALaidOutNote)
{
    struct Case {
        const char* name;
        bool editable;
        bool delegate;
        qint64 editedIndex;
        size_t reports;
        bool placedBack;
    };
    for (const Case& c : {Case{"all there", true, true, 0, 1, true}, Case{"locked", false, true, 0, 0, true},
                          Case{"no delegate", true, false, 0, 0, true},
                          Case{"index past the layout", true, true, 5, 0, false}}) {
        SCOPED_TRACE(c.name);
        EditingWindow editing(c.delegate, c.editedIndex);
        ASSERT_TRUE(editing.ready());
        editing.canvas->setIsEditable(c.editable);
        editing.source->reports.clear();
        NotificationRecorder reloads(View::didReloadNotification, *editing.canvas);

        editing.editor->resize(editing.editor->width(), editing.editor->height() + 20);

        EXPECT_EQ(editing.source->reports.size(), c.reports);
        if (c.editedIndex >= qint64(editing.canvas->allNoteRects().size())) {
            EXPECT_EQ(editing.canvas->editedNoteIndex(), -1) << "an edit on no note is dropped by the layout";
            continue;
        }
        if (!c.editable) {
            EXPECT_EQ(editing.canvas->editedNoteIndex(), -1) << "locking ends the edit";
            continue;
        }
        EXPECT_EQ(reloads.count(), 1);
        EXPECT_EQ(editing.editor->height() != fittedHeight(*editing.editor), !c.placedBack);
    }
}

TEST(ThoughtGroupViewFrameFollowUp, AnEditorThatIsNotShownOnTheCanvasOnlyReloads)
{
    EditingWindow editing;
    ASSERT_TRUE(editing.ready());
    TDRNoteEditor* editor = editing.editor;
    editor->hide();
    editing.source->reports.clear();
    NotificationRecorder reloads(View::didReloadNotification, *editing.canvas);

    // A hidden widget's resize reaches it when it shows; a shown editor elsewhere is no edit here.
    auto* elsewhere = new QWidget(&editing.window);
    elsewhere->show();
    editor->setParent(elsewhere);
    editor->show();
    editor->resize(editor->width(), editor->height() + 20);
    const QSize size = editor->size();
    EXPECT_TRUE(editing.source->reports.empty());
    EXPECT_EQ(editor->size(), size);
    EXPECT_GE(reloads.count(), 1);
}

TEST(ThoughtGroupViewFrameFollowUp, OnlyTheViewportOfTheScrollViewTheCanvasIsInIsWatched)
{
    ScrolledCanvasWindow first;
    ASSERT_TRUE(first.ready());
    View* canvas = first.canvas;
    auto* second = new MQDraggableScrollView(&first.window);
    second->setGeometry(0, 0, 100, 100);
    second->show();
    second->setDocumentView(canvas);
    ASSERT_EQ(canvas->enclosingScrollView(), second);

    first.scrollView->resize(2500, 2000);
    EXPECT_LT(canvas->width(), 2500);
    second->resize(2400, 2100);
    const QSize followed = second->viewport()->size();
    EXPECT_EQ(canvas->size(), followed);

    // Taken out of every scroll view, it watches no viewport.
    canvas->setParent(nullptr);
    second->resize(2600, 2300);
    EXPECT_EQ(canvas->size(), followed);
    delete canvas;
}

} // namespace
