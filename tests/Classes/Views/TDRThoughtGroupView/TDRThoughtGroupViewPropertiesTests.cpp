/*
 * Pins down the canvas's properties: what a new one holds, which setters reload the layout, post a
 * notification or limit their value, and what is handed on to the note editor and the delegate.
 * Most cases build a bare canvas, attach a NotificationRecorder once the setup is done, and count
 * what it hears from then on. Cases about focus share a fixture with a real window, because the
 * canvas's answers there depend on which widget holds the focus. Cases that set a scale first put
 * the canvas in a scroll view.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Platform/UserDefaults.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Works as the reference for the defaults: other tests here rely on these values when they assign
// something different and expect an effect. An index of -1 stands for no note, and an empty
// optional for a value that has not been set.
TEST(ThoughtGroupViewProperties, ANewCanvasHasItsInitialValues)
{
    View canvas;
    EXPECT_FALSE(canvas.isStaticPreview());
    EXPECT_FALSE(canvas.id().isNull());
    // The temporary View is a second canvas, so this asks that ids differ between instances and
    // are not one shared constant.
    EXPECT_NE(canvas.id(), View().id());
    EXPECT_TRUE(canvas.allowsRichTextFormatting());
    EXPECT_EQ(canvas.selectedFadedPatternColor(), std::nullopt);
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
    EXPECT_NE(canvas.noteEditor(), nullptr);
    EXPECT_FALSE(canvas.returnEndsEditing());
    EXPECT_FALSE(canvas.isQuickZooming());
    EXPECT_FALSE(canvas.isZooming());
    EXPECT_EQ(canvas.preQuickZoomScaleFactor(), std::nullopt);
    EXPECT_EQ(canvas.preQuickZoomVisibleRect(), std::nullopt);
    EXPECT_FALSE(canvas.isForPrinting());
    EXPECT_TRUE(canvas.autoSizesNotes());
    EXPECT_FALSE(canvas.isAutoSizingNote());
    EXPECT_FALSE(canvas.drawsPrintingGuides());
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    EXPECT_FALSE(canvas.printsBackground());
    EXPECT_TRUE(canvas.printIgnoresFading());
    EXPECT_TRUE(canvas.printAutoFitsToOnePage());
    EXPECT_EQ(canvas.numberOfNotes(), 0);
    EXPECT_TRUE(canvas.allNoteIndexes().isEmpty());
    EXPECT_FALSE(canvas.hasImages());
    EXPECT_FALSE(canvas.hasSelection());
    EXPECT_TRUE(canvas.isRichText());
    EXPECT_FALSE(canvas.usesDisabledAppearance());
    EXPECT_FALSE(canvas.isScaled());
    EXPECT_TRUE(canvas.usesDashesForLinesWithoutArrows());
    EXPECT_EQ(canvas.backgroundColor(), ostrel());
    EXPECT_EQ(canvas.renderer().backgroundColorPatternImageAverageColor(), std::nullopt);
    EXPECT_EQ(canvas.editedNoteIndex(), -1);
    EXPECT_TRUE(canvas.isEditable());
    EXPECT_EQ(canvas.delegate(), nullptr);
    EXPECT_EQ(canvas.dataSource(), nullptr);
    EXPECT_FALSE(canvas.uses10_2CompatibilityTypesetterBehavior());
    EXPECT_FALSE(canvas.usesRightToLeftTextDirection());
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    // The single attribute counted here is the font checked on the next line. Assigning an empty
    // TextAttributes, as later tests do, is therefore a real change.
    EXPECT_EQ(canvas.defaultNoteAttributes().count(), 1);
    EXPECT_EQ(canvas.defaultNoteAttributes().font, NSFont::defaultFont(0));
    EXPECT_EQ(canvas.defaultNoteWidth(), 200.0);
    // Follows from the default note width: 1.5 times the width by the width itself, so 200 gives
    // 300 by 200. The test of the width's floor sees the same rule at 20, which gives 30 by 20.
    EXPECT_EQ(canvas.defaultBackgroundShapeSize(), QSizeF(300, 200));
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(canvas.maximumScaleFactor(), 6.0);
    EXPECT_EQ(canvas.minimumScaleFactor(), 0.2);
    EXPECT_EQ(canvas.textNotePadding(), QSizeF(8, 4));
    EXPECT_EQ(canvas.fadeFactor(), 0.8);
    EXPECT_EQ(canvas.paperSize(), QSizeF(300, 500));
    EXPECT_EQ(canvas.dropPositionOffset(), QSizeF(20, 20));
    EXPECT_TRUE(canvas.isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(canvas.isGrammarCheckingEnabled());
    EXPECT_FALSE(canvas.automaticSpellingCorrectionEnabled());
    EXPECT_TRUE(canvas.automaticInsertAndDeleteEnabled());
    EXPECT_TRUE(canvas.automaticQuoteSubstitutionEnabled());
    EXPECT_TRUE(canvas.automaticDashSubstitutionEnabled());
    EXPECT_TRUE(canvas.automaticTextReplacementEnabled());
    EXPECT_FALSE(canvas.drawsPageGuides());
    EXPECT_EQ(canvas.accessibilityElements(), std::nullopt);
    EXPECT_NE(canvas.noteUndoManager(), nullptr);
    EXPECT_FALSE(canvas.isScaling());
    EXPECT_FALSE(canvas.isDragScrolling());
    EXPECT_FALSE(canvas.isTiling());
    EXPECT_FALSE(canvas.renderer().isDrawingToImage());
    EXPECT_FALSE(canvas.renderer().isDrawingDragImage());
    EXPECT_FALSE(canvas.renderer().isDrawingThumbnailImage());
    EXPECT_EQ(canvas.renderer().exportShapeNumber(), 0);
    EXPECT_TRUE(canvas.allNoteRects().empty());
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    EXPECT_FALSE(canvas.isPatternBackgroundVisible());
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), std::nullopt);
    EXPECT_FALSE(canvas.renderer().hasPatternImageBackground());
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);
    EXPECT_FALSE(canvas.isInMacOSMarqueeSelection());
    EXPECT_EQ(canvas.marqueeSelectionBounds(), QRectF());
    EXPECT_TRUE(canvas.toolTipInfo().isEmpty());
    EXPECT_FALSE(canvas.noteEditorFontSizeDidChangeWhileEditing());
    EXPECT_EQ(canvas.dragImagePointOffset(), QSizeF(20, 20));
    EXPECT_EQ(canvas.draggedNoteIndex(), -1);
    EXPECT_EQ(canvas.dropOnIndex(), -1);
    ASSERT_TRUE(canvas.resizeTopLeftBottomRightCursor().has_value());
    EXPECT_EQ(canvas.resizeTopLeftBottomRightCursor()->shape(), Qt::BitmapCursor);
    ASSERT_TRUE(canvas.resizeTopRightBottomLeftCursor().has_value());
    EXPECT_EQ(canvas.resizeTopRightBottomLeftCursor()->shape(), Qt::BitmapCursor);
    EXPECT_FALSE(canvas.isPrinting());
    EXPECT_FALSE(canvas.isShowingSlideShow());
    EXPECT_EQ(canvas.canvasColor(), ostrel());
    EXPECT_EQ(canvas.defaultZoomScaleQuantity(), 0.1);
    EXPECT_TRUE(canvas.showsNoteBoundariesOnMouseOver());
    EXPECT_FALSE(canvas.connectionsPointToEdges());
    EXPECT_TRUE(canvas.isFlipped());
    EXPECT_TRUE(canvas.isOpaque());
}

TEST(ThoughtGroupViewProperties, TheDataSourceGivesTheCountsAndImages)
{
    View canvas;
    auto store = storeWithNotes(3);
    auto source = std::make_shared<ReadOnlyBoardSource>(store);
    canvas.setDataSource(source);
    EXPECT_EQ(canvas.numberOfNotes(), 3);
    // The range includes both ends: 0 to 2 names three notes.
    EXPECT_EQ(canvas.allNoteIndexes(), IndexSet::fromRange(0, 2));
    EXPECT_FALSE(canvas.hasImages());

    // The picture goes straight into the store, with no reload or new data source afterwards, so
    // hasImages has to look at the notes as they are now and not at an answer kept from before.
    store->notes()[1]->setImage(Image(QImage(4, 4, QImage::Format_ARGB32)));
    EXPECT_TRUE(canvas.hasImages());

    canvas.setSelectedNoteIndexes(IndexSet{1});
    EXPECT_TRUE(canvas.hasSelection());
}

// Each layout-changing setter reloads once; display settings and plain properties do not.
TEST(ThoughtGroupViewProperties, SettersThatChangeLayoutReload)
{
    View canvas;
    NotificationRecorder reloads(View::didReloadNotification, canvas);
    // The name labels a failing row, and reloads is the number of notifications that one
    // assignment should add, not a running total.
    struct Case {
        const char* property;
        std::function<void()> assign;
        int reloads;
    };
    // The rows share one canvas and run in order, so each starts from what the earlier ones left;
    // "no delegate" needs the row before it to have installed one. The values differ from the
    // initial ones, so a setter that skips equal values still has work to do.
    const std::vector<Case> cases = {
        {"isRichText", [&] { canvas.setIsRichText(false); }, 1},
        {"textNotePadding", [&] { canvas.setTextNotePadding(QSizeF(2, 2)); }, 1},
        {"usesRightToLeftTextDirection", [&] { canvas.setUsesRightToLeftTextDirection(true); }, 1},
        {"uses10_2CompatibilityTypesetterBehavior",
         [&] { canvas.setUses10_2CompatibilityTypesetterBehavior(true); }, 1},
        {"defaultNoteAttributes", [&] { canvas.setDefaultNoteAttributes(TextAttributes{}); }, 1},
        {"dataSource", [&] { canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(1))); }, 1},
        {"delegate", [&] { canvas.setDelegate(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(1))); }, 1},
        {"no delegate", [&] { canvas.setDelegate(nullptr); }, 0},
        {"usesDisabledAppearance", [&] { canvas.setUsesDisabledAppearance(true); }, 0},
        {"fadeFactor", [&] { canvas.setFadeFactor(0.5); }, 0},
        {"paperSize", [&] { canvas.setPaperSize(QSizeF(100, 100)); }, 0},
        {"drawsPageGuides", [&] { canvas.setDrawsPageGuides(true); }, 0},
        {"defaultNoteWidth", [&] { canvas.setDefaultNoteWidth(300); }, 0},
        {"selectedNoteIndexes", [&] { canvas.setSelectedNoteIndexes(IndexSet{0}); }, 0},
        {"backgroundColor", [&] { canvas.setBackgroundColor(Color::whiteColor()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // Taking the difference keeps the reloads of earlier rows out of this row's count.
        const int before = reloads.count();
        c.assign();
        EXPECT_EQ(reloads.count() - before, c.reloads);
    }
}

TEST(ThoughtGroupViewProperties, TheDefaultWidthHasAFloorOf20)
{
    View canvas;
    // NaN is the awkward one: every ordered comparison with it is false. std::max(width, 20.0)
    // would hand NaN back, while std::max(20.0, width) gives 20, so the order of the operands
    // matters in a limit like this.
    for (double width : {5.0, -1.0, 0.0, std::nan("")}) {
        canvas.setDefaultNoteWidth(width);
        EXPECT_EQ(canvas.defaultNoteWidth(), 20.0);
        EXPECT_EQ(canvas.defaultBackgroundShapeSize(), QSizeF(30, 20));
    }
    // Just above the floor the width is kept exactly, with no rounding to whole points.
    canvas.setDefaultNoteWidth(20.5);
    EXPECT_EQ(canvas.defaultNoteWidth(), 20.5);
}

TEST(ThoughtGroupViewProperties, TheEditedNoteIsAnnouncedBeforeItChanges)
{
    View canvas;
    NotificationRecorder edited(View::editedNoteDidChangeNotification, canvas);
    canvas.setEditedNoteIndex(2);
    // Setting the same index again must stay silent, which is why three assignments give two
    // notifications.
    canvas.setEditedNoteIndex(2);
    canvas.setEditedNoteIndex(-1);
    EXPECT_EQ(canvas.editedNoteIndex(), -1);
    ASSERT_EQ(edited.count(), 2);
    // The recorder notes the canvas's index at the moment of each post. Going from -1 to 2 and
    // back to -1 it sees -1 and then 2, the old value both times, so an observer can still find
    // out which note is being left.
    EXPECT_EQ(edited.editedNoteIndexAtPost, (std::vector<qint64>{-1, 2}));
    EXPECT_TRUE(edited.userInfos[0].isEmpty());

    View preview;
    // Set before the recorder and the edits, since the flag is what silences them: the same kind
    // of change that posted twice above posts nothing here.
    preview.setIsStaticPreview(true);
    NotificationRecorder silent(View::editedNoteDidChangeNotification, preview);
    preview.setEditedNoteIndex(0);
    preview.setEditedNoteIndex(-1);
    EXPECT_EQ(silent.count(), 0);
    EXPECT_EQ(preview.editedNoteIndex(), -1);
}

TEST(ThoughtGroupViewProperties, MovementModeIsAnnouncedOnlyWhenItReallyChanges)
{
    View canvas;
    NotificationRecorder changes(View::didChangeArrowKeysBehaviorNotification, canvas);
    canvas.setArrowKeysMoveNotes(true);
    // A repeat of the current value. Only the switch on and the switch off are announced, so the
    // three calls make two notifications.
    canvas.setArrowKeysMoveNotes(true);
    EXPECT_TRUE(canvas.arrowKeysMoveNotes());
    canvas.setArrowKeysMoveNotes(false);
    EXPECT_EQ(changes.count(), 2);
}

TEST(ThoughtGroupViewProperties, ALockedBoardNeverEntersMovementMode)
{
    View canvas;
    // The lock has to come before the attempt. The setter then drops the request without an error,
    // so a caller that needs to know must read arrowKeysMoveNotes back.
    canvas.setIsEditable(false);
    NotificationRecorder changes(View::didChangeArrowKeysBehaviorNotification, canvas);
    canvas.setArrowKeysMoveNotes(true);
    EXPECT_FALSE(canvas.arrowKeysMoveNotes());
    EXPECT_EQ(changes.count(), 0);
}

TEST(ThoughtGroupViewProperties, TheDelegateHearsEachSelectionChangeOnceHoweverOftenItIsSet)
{
    View canvas;
    auto store = storeWithNotes(4);
    canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(store));
    auto delegate = std::make_shared<CountingBoardSource>(store);
    // Installing the same delegate three times must leave one subscription behind. If each call
    // added its own, the single selection change below would be heard three times.
    canvas.setDelegate(delegate);
    canvas.setDelegate(delegate);
    canvas.setDelegate(delegate);

    canvas.selectNoteIndexes(IndexSet{1});
    ASSERT_EQ(delegate->heard.size(), 1u);
    // The sender is compared by address: the delegate has to be told which canvas changed, not
    // merely that one did.
    EXPECT_EQ(delegate->heard[0].sender, static_cast<const void*>(&canvas));
    EXPECT_EQ(delegate->heard[0].userInfo.value(QStringLiteral("OldSelection")).value<IndexSet>(), IndexSet());

    // A new delegate takes over; the old one hears nothing more.
    auto other = std::make_shared<CountingBoardSource>(store);
    canvas.setDelegate(other);
    canvas.selectNoteIndexes(IndexSet{2});
    EXPECT_EQ(delegate->heard.size(), 1u);
    ASSERT_EQ(other->heard.size(), 1u);
    // The old selection is {1}, made while the former delegate was installed. It comes from the
    // canvas's own state, so changing delegates does not reset it.
    EXPECT_EQ(other->heard[0].userInfo.value(QStringLiteral("OldSelection")).value<IndexSet>(), IndexSet{1});

    // No delegate: nothing is forwarded, and a later delegate is not told of past changes.
    canvas.setDelegate(nullptr);
    // The selection does change here, but with nobody to forward it to, so the count of the
    // earlier delegate stays at 1.
    canvas.selectNoteIndexes(IndexSet{3});
    EXPECT_EQ(other->heard.size(), 1u);

    // Another canvas's selection changes are not forwarded.
    canvas.setDelegate(other);
    // Both canvases show the same store, so nothing but the sender tells their changes apart. A
    // subscription that did not filter by sender would raise the count to 2.
    View elsewhere;
    elsewhere.setDataSource(std::make_shared<ReadOnlyBoardSource>(store));
    elsewhere.selectNoteIndexes(IndexSet{0});
    EXPECT_EQ(other->heard.size(), 1u);
}

TEST(ThoughtGroupViewProperties, AssigningTheSelectionOnlyStoresIt)
{
    View canvas;
    canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(3)));
    NotificationRecorder changes(View::selectionDidChangeNotification, canvas);
    // The plain setter stores the indexes and posts nothing, whereas selectNoteIndexes is the call
    // that announces a change. Code that swaps one for the other gains or loses the notification.
    canvas.setSelectedNoteIndexes(IndexSet{0, 2});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{0, 2}));
    EXPECT_EQ(changes.count(), 0);
}

TEST(ThoughtGroupViewProperties, TheScaleLimitsPullTheScaleInside)
{
    View canvas(QRectF(0, 0, 100, 50));
    // Held in a named object so that it lasts to the end of the test; a temporary would be
    // destroyed at the end of this statement.
    const InScrollView zoomable(canvas);
    canvas.setScaleFactor(3.0);
    // Lowering the maximum below the current scale pulls 3.0 down to 2.0 at once, and the widget
    // is resized with it, so the limits are not just checked at the next zoom.
    canvas.setMaximumScaleFactor(2.0);
    EXPECT_EQ(canvas.scaleFactor(), 2.0);
    EXPECT_EQ(canvas.size(), (canvas.boardFrame().size() * 2.0).toSize());

    canvas.setScaleFactor(1.5);
    // 1.5 already lies under the new maximum, so it must not jump to the limit.
    canvas.setMaximumScaleFactor(1.8);
    EXPECT_EQ(canvas.scaleFactor(), 1.5);

    canvas.setMinimumScaleFactor(1.6);
    EXPECT_EQ(canvas.scaleFactor(), 1.6);
    // Loosening a limit does not bring back the earlier scale: 1.5 was raised to 1.6 by the
    // minimum above, and 1.6 stays.
    canvas.setMinimumScaleFactor(0.5);
    EXPECT_EQ(canvas.scaleFactor(), 1.6);
}

TEST(ThoughtGroupViewProperties, TheEditorMirrorsTheTextCheckingSwitchesAndTheTypesetter)
{
    View canvas;
    TDRNoteEditor* editor = canvas.noteEditor();
    ASSERT_NE(editor, nullptr);

    // Each switch is set to the opposite of the canvas's initial value, so a setter that returns
    // early on an equal value cannot leave the editor untouched.
    canvas.setIsContinuousSpellCheckingEnabled(false);
    canvas.setIsGrammarCheckingEnabled(true);
    canvas.setAutomaticSpellingCorrectionEnabled(true);
    canvas.setAutomaticInsertAndDeleteEnabled(false);
    canvas.setAutomaticQuoteSubstitutionEnabled(false);
    canvas.setAutomaticDashSubstitutionEnabled(false);
    canvas.setAutomaticTextReplacementEnabled(false);
    EXPECT_FALSE(editor->isContinuousSpellCheckingEnabled());
    EXPECT_TRUE(editor->isGrammarCheckingEnabled());
    EXPECT_TRUE(editor->isAutomaticSpellingCorrectionEnabled());
    EXPECT_FALSE(editor->smartInsertDeleteEnabled());
    EXPECT_FALSE(editor->isAutomaticQuoteSubstitutionEnabled());
    EXPECT_FALSE(editor->isAutomaticDashSubstitutionEnabled());
    EXPECT_FALSE(editor->isAutomaticTextReplacementEnabled());

    canvas.setUses10_2CompatibilityTypesetterBehavior(true);
    EXPECT_EQ(editor->typesetterBehavior(), TDRNoteEditor::TypesetterBehavior::compatibility);
    // Going back matters as much as going there: clearing the flag has to restore the latest
    // behavior and not leave the editor in compatibility mode.
    canvas.setUses10_2CompatibilityTypesetterBehavior(false);
    EXPECT_EQ(editor->typesetterBehavior(), TDRNoteEditor::TypesetterBehavior::latest);

    canvas.setIsEditable(false);
    EXPECT_FALSE(editor->isEditable());
    canvas.setIsEditable(true);
    EXPECT_TRUE(editor->isEditable());

    // Rich text reaches the editor only when it is made.
    canvas.setIsRichText(false);
    EXPECT_TRUE(editor->isRichText());
    EXPECT_TRUE(editor->usesFontPanel());
}

// A window holding the canvas, with the editor placed over a note and holding the focus.
class EditingWindowTest : public testing::Test {
protected:
    // The ASSERT lines stop SetUp on failure, and GoogleTest then skips the test body, so the
    // tests may rely on a visible window with the editor focused.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        canvas = new View(QRectF(0, 0, 300, 200));
        field = new QLineEdit;
        // Adding the canvas and the field to the window's layout makes them children of the
        // window, which deletes them; the raw pointers in the fixture own nothing.
        layout->addWidget(canvas);
        layout->addWidget(field);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The edit is put together by hand. This canvas has no data source and so no note 0 to
        // open; the index merely marks an edit as under way, and the editor is placed and focused
        // separately.
        canvas->setEditedNoteIndex(0);
        canvas->noteEditor()->setParent(canvas);
        canvas->noteEditor()->setGeometry(10, 10, 100, 40);
        canvas->noteEditor()->show();
        canvas->noteEditor()->setFocus();
        // focusWidget names the child that holds or would get the focus within this window, so the
        // tests do not depend on the system making the window active.
        ASSERT_EQ(window.focusWidget(), canvas->noteEditor());
    }

    QWidget window;
    View* canvas = nullptr;
    // A place for the focus that is neither the canvas nor the editor, so a test can tell when the
    // canvas has pulled the focus to itself.
    QLineEdit* field = nullptr;
};

TEST_F(EditingWindowTest, LockingTheBoardTakesTheFocusFromTheEditor)
{
    canvas->setIsEditable(false);
    // The focus goes to the canvas in particular; with the field in the same window, merely losing
    // it could have sent it there.
    EXPECT_EQ(window.focusWidget(), canvas);
}

TEST_F(EditingWindowTest, NewDefaultAttributesEndTheEditOnlyWhileTheEditorIsPlaced)
{
    // With the editor hidden there is no edit to end, so the new attributes must leave the focus
    // in the field. Were the focus moved regardless, it would land on the canvas.
    canvas->noteEditor()->hide();
    field->setFocus();
    canvas->setDefaultNoteAttributes(TextAttributes{});
    EXPECT_EQ(window.focusWidget(), field);

    canvas->noteEditor()->show();
    canvas->noteEditor()->setFocus();
    canvas->setDefaultNoteAttributes(TextAttributes{});
    EXPECT_EQ(window.focusWidget(), canvas);
}

TEST_F(EditingWindowTest, TheEditorCountsAsEditingUnlessTheCanvasHasTheFocusWithNoNoteEdited)
{
    // The function is fetched once and called after each change, so it has to read the focus and
    // the edited index afresh every time.
    const std::function<bool()>& isEditing = canvas->isNoteEditorEditing();
    EXPECT_TRUE(isEditing());

    canvas->setEditedNoteIndex(-1);
    EXPECT_TRUE(isEditing()); // the editor still has the focus
    canvas->setFocus();
    // The one combination that means not editing: the canvas has the focus and the index is -1.
    // Below, moving the focus to the field or setting index 1 is enough to turn the answer back to
    // true.
    EXPECT_FALSE(isEditing());
    field->setFocus();
    EXPECT_TRUE(isEditing());
    canvas->setFocus();
    canvas->setEditedNoteIndex(1);
    EXPECT_TRUE(isEditing());
}

TEST(ThoughtGroupViewProperties, PrintingHeadersAndFootersIsAUserDefault)
{
    View canvas;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    canvas.setPrintsHeaderAndFooter(true);
    EXPECT_TRUE(canvas.printsHeaderAndFooter());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("NSPrintHeaderAndFooter")));
    // Written behind the canvas's back: the getter has to read the stored default again, not a
    // copy kept by the setter. The new View on the line after next shows that the value is shared
    // between canvases.
    defaults.setValue(QVariant(false), QStringLiteral("NSPrintHeaderAndFooter"));
    EXPECT_FALSE(canvas.printsHeaderAndFooter());
    EXPECT_FALSE(View().printsHeaderAndFooter());
    // The defaults are shared by the whole process, so the key is removed to keep it from reaching
    // other tests.
    defaults.removeObjectForKey(QStringLiteral("NSPrintHeaderAndFooter"));
}

TEST(ThoughtGroupViewProperties, ZoomingIsPublishedBeforeItIsStored)
{
    View canvas;
    std::vector<std::pair<bool, bool>> heard; // new value, stored value at that moment
    const Subscription subscription = canvas.isZoomingPublisher().subscribe(
        [&](const bool& zooming) { heard.emplace_back(zooming, canvas.isZooming()); });
    canvas.setIsZooming(true);
    canvas.setIsZooming(true);
    canvas.setIsZooming(false);
    // Each pair is the new value and the one still stored. In {true, false} the subscriber hears
    // true while isZooming still answers false, so it must use the value it is given. The middle
    // pair shows that setting an equal value is published too.
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, true}}));
}

TEST(ThoughtGroupViewProperties, AScaleOtherThanOneAndAboveZeroIsScaled)
{
    View canvas(QRectF(0, 0, 10, 10));
    const InScrollView zoomable(canvas);
    canvas.setMinimumScaleFactor(0.1);
    canvas.setScaleFactor(0.5);
    // A scale below 1 counts as scaled, and going back to exactly 1.0 clears it.
    EXPECT_TRUE(canvas.isScaled());
    canvas.setScaleFactor(1.0);
    EXPECT_FALSE(canvas.isScaled());
}

} // namespace
