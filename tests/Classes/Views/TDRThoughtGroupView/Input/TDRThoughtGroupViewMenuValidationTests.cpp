// The canvas's menu validation as a table: previews, items without an action, locked boards, the
// font-size threshold, pictures only, a canvas outside a scroll view, the find tag, auto-fit with
// sticky and plain shapes, and the movement-mode check mark.
#include "Classes/Views/TDRThoughtGroupView/KeyboardTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"
#include "Platform/ValidatedUserInterfaceItem.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Keys = TDRCanvasKeyboard;
using Item = ValidatedUserInterfaceItem;

// 0 text 12 pt, 1 text 2 pt, 2 picture, 3 shape with note 5 on it, 4 shape with nothing on it, 5 text 2.5 pt.
std::vector<FakeNote> board()
{
    return {
        FakeNote{.rect = QRectF(10, 10, 100, 30), .text = QStringLiteral("a"), .fontSize = 12},
        FakeNote{.rect = QRectF(10, 60, 100, 30), .text = QStringLiteral("b"), .fontSize = 2},
        FakeNote{.kind = FakeNote::Kind::image, .rect = QRectF(10, 110, 50, 50)},
        FakeNote{.kind = FakeNote::Kind::shape, .rect = QRectF(300, 10, 300, 300)},
        FakeNote{.kind = FakeNote::Kind::shape, .rect = QRectF(700, 10, 100, 100)},
        FakeNote{.rect = QRectF(320, 30, 100, 30), .text = QStringLiteral("c"), .fontSize = 2.5},
    };
}

bool validate(const View& canvas, const char* action, qint64 tag = 0)
{
    Item item{.action = QString::fromLatin1(action), .tag = tag};
    return canvas.validateUserInterfaceItem(item);
}

} // namespace

TEST(ThoughtGroupViewMenuValidation, EachActionFollowsItsRule)
{
    struct Case {
        const char* name;
        IndexSet selection;
        std::function<void(View&, KeyBoardSource&)> arrange; // may be empty
        const char* action;
        bool enabled;
    };
    const auto locked = [](View& canvas, KeyBoardSource&) { canvas.setIsEditable(false); };
    const auto sticky = [](View&, KeyBoardSource& source) { source.sticky = IndexSet{3, 4}; };
    const auto editing = [](View& canvas, KeyBoardSource&) { canvas.setEditedNoteIndex(0); };
    const auto atMaximum = [](View& canvas, KeyBoardSource&) { canvas.setScaleFactor(canvas.maximumScaleFactor()); };
    const auto atMinimum = [](View& canvas, KeyBoardSource&) { canvas.setScaleFactor(canvas.minimumScaleFactor()); };
    const Case cases[] = {
        {"unknown action", IndexSet(), nullptr, "someOtherAction:", true},
        {"no action", IndexSet(), nullptr, "", false},
        {"bigger with a text note", IndexSet{0}, nullptr, "makeFontBigger:", true},
        {"bigger with pictures only", IndexSet{2}, nullptr, "makeFontBigger:", false},
        {"bigger locked", IndexSet{0}, locked, "makeFontBigger:", false},
        {"bigger without selection", IndexSet(), nullptr, "makeFontBigger:", false},
        {"smaller at 2 points", IndexSet{1}, nullptr, "makeFontSmaller:", false},
        {"smaller at 2.5 points", IndexSet{5}, nullptr, "makeFontSmaller:", true},
        {"smaller with pictures only", IndexSet{2}, nullptr, "makeFontSmaller:", false},
        {"smaller locked", IndexSet{0}, locked, "makeFontSmaller:", false},
        {"delete pictures only", IndexSet{2}, nullptr, "delete:", true},
        {"delete locked", IndexSet{2}, locked, "delete:", false},
        {"delete without selection", IndexSet(), nullptr, "delete:", false},
        {"inverse locked", IndexSet{0}, locked, "inverseSelection:", true},
        {"inverse without selection", IndexSet(), nullptr, "inverseSelection:", false},
        {"deselect locked", IndexSet{0}, locked, "deselectAll:", true},
        {"centre locked", IndexSet{0}, locked, "centerSelectionInVisibleArea:", true},
        {"centre without selection", IndexSet(), nullptr, "centerSelectionInVisibleArea:", false},
        {"select all locked", IndexSet(), locked, "selectAll:", true},
        {"random", IndexSet(), nullptr, "zoomToRandom:", true},
        {"zoom in locked", IndexSet(), locked, "zoomIn:", true},
        {"zoom in at the maximum", IndexSet(), atMaximum, "zoomIn:", false},
        {"zoom out at the minimum", IndexSet(), atMinimum, "zoomOut:", false},
        {"zoom out at 1", IndexSet(), nullptr, "zoomOut:", true},
        {"fit selection", IndexSet{0}, nullptr, "zoomToFitSelection:", true},
        {"fit without selection", IndexSet(), nullptr, "zoomToFitSelection:", false},
        {"movement mode locked", IndexSet(), locked, "toggleMovementMode:", false},
        {"movement mode", IndexSet(), nullptr, "toggleMovementMode:", true},
        {"auto-fit text", IndexSet{0}, nullptr, "autoFitSelectedNotes:", true},
        {"auto-fit pictures only", IndexSet{2}, nullptr, "autoFitSelectedNotes:", false},
        {"auto-fit while editing", IndexSet{0}, editing, "autoFitSelectedNotes:", false},
        {"auto-fit locked", IndexSet{0}, locked, "autoFitSelectedNotes:", false},
        {"auto-fit plain empty shape", IndexSet{4}, nullptr, "autoFitSelectedNotes:", true},
        {"auto-fit sticky empty shape", IndexSet{4}, sticky, "autoFitSelectedNotes:", false},
        {"auto-fit sticky shape carrying a note", IndexSet{3}, sticky, "autoFitSelectedNotes:", true},
    };
    for (const Case& c : cases) {
        View canvas(QRectF(0, 0, 1000, 800));
        InScrollView inScrollView(canvas);
        auto source = installKeyBoard(canvas, board());
        canvas.selectNoteIndexes(c.selection);
        if (c.arrange)
            c.arrange(canvas, *source);
        EXPECT_EQ(validate(canvas, c.action), c.enabled) << c.name;
    }
}

TEST(ThoughtGroupViewMenuValidation, PreviewsAndCanvasesOutsideScrollViews)
{
    View preview(QRectF(0, 0, 400, 300));
    installKeyBoard(preview, board());
    preview.setIsStaticPreview(true);
    for (const char* action : {"selectAll:", "someOtherAction:", "zoomIn:"})
        EXPECT_FALSE(validate(preview, action)) << action;

    View outside(QRectF(0, 0, 400, 300));
    installKeyBoard(outside, board());
    outside.selectNoteIndexes(IndexSet{0});
    for (const char* action : {"zoomIn:", "zoomOut:", "changeScaleFactor:", "resetScaleFactor:", "zoomToFitSelection:"})
        EXPECT_FALSE(validate(outside, action)) << action;
    EXPECT_TRUE(validate(outside, "selectAll:"));
}

TEST(ThoughtGroupViewMenuValidation, TheFindTagAndTheMovementModeCheckMark)
{
    View canvas(QRectF(0, 0, 400, 300));
    installKeyBoard(canvas, board());
    const char* find = "performThoughtGroupFindPanelAction:";
    EXPECT_FALSE(validate(canvas, find, Keys::findPanelActionSetFindString));
    EXPECT_TRUE(validate(canvas, find, 1)) << "any other tag";
    canvas.selectNoteIndexes(IndexSet{2});
    EXPECT_TRUE(validate(canvas, find, Keys::findPanelActionSetFindString));

    // The check mark follows the mode on a locked board too, and only menu items carry one.
    canvas.setArrowKeysMoveNotes(true);
    canvas.setIsEditable(false);
    Item item{.action = QStringLiteral("toggleMovementMode:")};
    EXPECT_FALSE(canvas.validateUserInterfaceItem(item));
    EXPECT_EQ(item.state, Item::State::on);
    Item control{.action = QStringLiteral("toggleMovementMode:"), .isMenuItem = false};
    EXPECT_FALSE(canvas.validateUserInterfaceItem(control));
    EXPECT_EQ(control.state, Item::State::off);
}
