// The window's views and what the controller wires together once the window has loaded.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/WholeLayoutStop.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/SimpleLogger.h"
#include "Inspector/ORLInspectorViewController.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/TZContentView.h"
#include "MainWindow/ViewResponders.h"
#include "Platform/ReadingStop.h"
#include "Platform/UndoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QHBoxLayout>
#include <QLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace tdr {

namespace {

// The window's size before a saved frame is restored; its narrowest with the inspector hidden.
constexpr QSize initialWindowSize(960, 680);
constexpr int minimumWindowWidth = 413;
constexpr int minimumWindowHeight = 200;

} // namespace

void ORLMainWindowController::loadWindowContents(DocumentWindow& window)
{
    window.setObjectName(QStringLiteral("MainDocument"));
    m_thoughtGroupView = std::make_shared<TDRThoughtGroupView>();
    m_thoughtGroupView->setObjectName(QStringLiteral("thoughtGroupView"));

    m_contentView = new TZContentView(&window);
    auto* contentLayout = new QHBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    m_mainContentView = new QWidget(m_contentView);
    m_mainContentView->setObjectName(QStringLiteral("mainContentView"));
    auto* mainLayout = new QVBoxLayout(m_mainContentView);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    m_scrollViewHolder = new QWidget(m_mainContentView);
    m_scrollViewHolder->setObjectName(QStringLiteral("scrollViewHolder"));
    auto* holderLayout = new QVBoxLayout(m_scrollViewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new MQDraggableScrollView(m_scrollViewHolder);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    holderLayout->addWidget(m_scrollView);
    m_scrollView->setDocumentView(m_thoughtGroupView.get());

    m_footerView = new ORLFooterView(m_mainContentView);
    mainLayout->addWidget(m_scrollViewHolder, 1);
    mainLayout->addWidget(m_footerView);
    contentLayout->addWidget(m_mainContentView);
    window.setCentralWidget(m_contentView);
    window.setMinimumSize(minimumWindowWidth, minimumWindowHeight);
    window.resize(initialWindowSize);
    // The views take their sizes now, so the first layout knows the visible area.
    settleViewSizes();

    // The chrome's lines are shades of the board's colour from the start.
    applyBackgroundColorToChrome(m_thoughtGroupView->backgroundColor());

    m_canvasResponder = std::make_unique<CanvasResponder>(*m_thoughtGroupView);
    QObject::connect(scaleSlider(), &QSlider::valueChanged, m_footerView, [this](int value) { scaleSliderMoved(value); });
}

namespace {

// Runs what must come before the user's input (once or more) at each key, click or drop anywhere
// in the program; scrolling (the wheel, the scroll bars) goes on at once: the canvas measures
// what comes into view. When asked, it runs it once the canvas has painted its first frame too.
class BeforeUserInput : public QObject {
public:
    BeforeUserInput(TDRThoughtGroupView& canvas, std::function<void()> action, bool afterFirstFrame)
        : m_canvas(&canvas), m_action(std::move(action)), m_afterFirstFrame(afterFirstFrame)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            // Posted: the frame is shown before it.
            if (m_afterFirstFrame && watched == m_canvas) {
                m_afterFirstFrame = false;
                QTimer::singleShot(0, this, [this] { m_action(); });
            }
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            if (m_canvas && !qobject_cast<QScrollBar*>(watched))
                m_action();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<TDRThoughtGroupView> m_canvas;
    std::function<void()> m_action;
    bool m_afterFirstFrame;
};

} // namespace

void ORLMainWindowController::windowDidLoad()
{
    ORLMainDocument* main = mainDocument();
    if (!main)
        logger.warning(QStringLiteral("*** WARNING: -windowDidLoad is being called on ORLMainWindowController before "
                                      "it has been added to the document."));
    // The board comes once it is read: the window shows the reading's progress meanwhile.
    if (main && main->isBeingRead()) {
        if (DocumentWindow* window = windowIfLoaded())
            showReadingProgress(*window);
        return;
    }
    wireBoard();
}

void ORLMainWindowController::wireBoard()
{
    ORLMainDocument* main = mainDocument();
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    // A large board shows its first frame before the notes out of view are measured, and the
    // many settings below lay it out once.
    canvas.setMeasuresOffscreenNotesLater(true);
    m_isLoadingWindow = true;
    // The first layout of a large board takes seconds: the program's end does not wait for it.
    std::optional<WholeLayoutStop> firstLayoutStop(std::in_place, [] { return readingStopRequested(); });
    {
        const TDRThoughtGroupView::ReloadBatch batch(canvas);
        if (const std::shared_ptr<TDRDataManager> manager = dataManager()) {
            // Reading put the file's lock on the canvas held then; the window's canvas keeps it.
            const bool editable = manager->thoughtGroupView().isEditable();
            manager->setThoughtGroupView(m_thoughtGroupView);
            canvas.setIsEditable(editable);
            m_coordinator = TDRCoordinator::create(manager);
            m_coordinator->setUndoManager(main->undoManager());
            // The canvas groups its own multi-step edits (ending an edit, font steps) there too.
            canvas.setUndoManager(main->undoManager());
            m_coordinator->setUiDelegate(std::static_pointer_cast<ORLMainWindowController>(shared_from_this()));
            canvas.setDelegate(m_coordinator);
            canvas.setDataSource(m_coordinator);
        }
        // Full-screen is a window state every window here can take, and there is no title bar to
        // replace (the window manager draws it). The inspector's pane is laid out when it shows.
        m_inspectorViewController = std::make_unique<ORLInspectorViewController>(this);

        // The board keeps its light look whatever the desktop's colour scheme.
        canvas.setPalette(QApplication::style()->standardPalette());
        canvas.registerForDraggedTypes(PasteboardType::canvasDropTypes());
        if (QSlider* slider = scaleSlider()) {
            canvas.setMinimumScaleFactor(slider->minimum() / 100.0);
            canvas.setMaximumScaleFactor(slider->maximum() / 100.0);
        }
        updateNotesCount();
        if (QLabel* count = notesCountTextField())
            count->repaint();
        restoreUISettings(main ? main->initialUISettings() : std::nullopt);
        if (QLabel* lock = lockImageView())
            lock->setVisible(main && !main->isEditable());
        bindCanvasToPreferences();
        copyDocumentSettingsToCanvas();
        if (main)
            canvas.setPaperSize(main->paperSize());
        // A restored frame resized the window: the views take their sizes before the layout.
        settleViewSizes();
        reloadAllAndResetUndoManager();
    }
    const bool layoutCutShort = firstLayoutStop->cutShort();
    firstLayoutStop.reset();
    m_isLoadingWindow = false;
    if (layoutCutShort) {
        // Nobody will see the board: it is not shown, nor repaired (it keeps what it was read
        // with), and its window's state stays as the state file has it.
        m_droppedBoard = true;
        logger.info(QStringLiteral("A board's first layout was cut short: the program ends"));
        return;
    }
    // The board is the window's first responder from the start: the find panel and the keys
    // reach it before any click, also where no window manager activates the window.
    canvas.setFocus(Qt::OtherFocusReason);
    // And the scroll view that of the board just laid out.
    settleViewSizes();
    restoreScrollPoint();
    m_stackRepairIsDue = true;
    if (!canvas.hasProvisionalLayout()) {
        finishLoadingWithExactLayout();
        return;
    }
    m_layoutCompletion = NotificationCenter::defaultCenter().observe(
        TDRThoughtGroupViewConstants::didReloadNotification, static_cast<const void*>(m_thoughtGroupView.get()),
        [this](const Notification&) {
            if (m_thoughtGroupView && !m_thoughtGroupView->hasProvisionalLayout())
                finishLoadingWithExactLayout();
        });
    // The repair reads the exact heights of the notes it lays out (measured then as one batch),
    // after the first frame, which it would hold back, or before the user's first input. A
    // recorded background shape is checked against every note: the input settles the board then.
    const std::shared_ptr<DataStore> store = dataStore();
    m_notesReadByStackRepair = store ? store->notesMeasuredByStackRepair() : std::nullopt;
    const bool waitsForEveryNote = !m_notesReadByStackRepair;
    const QPointer<TDRThoughtGroupView> settling(m_thoughtGroupView.get());
    std::function<void()> action = [this, settling, waitsForEveryNote] {
        if (!waitsForEveryNote)
            repairStacksAndEmptyUndoStack();
        else if (settling)
            settling->completeLayout();
    };
    m_beforeUserInput = std::make_unique<BeforeUserInput>(canvas, std::move(action), !waitsForEveryNote);
    qApp->installEventFilter(m_beforeUserInput.get());
}

void ORLMainWindowController::finishLoadingWithExactLayout()
{
    m_layoutCompletion.reset();
    // The board may have grown past a scroll point it held back.
    settleViewSizes();
    if (m_scrollView && m_scrollView->scrollPosition() == m_restoredScrollPosition)
        restoreScrollPoint();
    m_scrollPointToRestore.reset();
    repairStacksAndEmptyUndoStack();
}

void ORLMainWindowController::repairStacksAndEmptyUndoStack()
{
    // Maybe called from its own filter: it goes once that returns.
    if (m_beforeUserInput) {
        qApp->removeEventFilter(m_beforeUserInput.get());
        m_beforeUserInput.release()->deleteLater();
    }
    if (!std::exchange(m_stackRepairIsDue, false))
        return;
    const std::optional<IndexSet> notes = std::exchange(m_notesReadByStackRepair, std::nullopt);
    if (notes && m_thoughtGroupView && m_thoughtGroupView->hasProvisionalLayout())
        m_thoughtGroupView->measureNotes(*notes);
    if (const std::shared_ptr<DataStore> store = dataStore())
        store->fixUpStackedAndSingleLineNotes();
    if (const std::shared_ptr<UndoManager> manager = undoManager())
        manager->removeAllActions();
}

void ORLMainWindowController::settleViewSizes()
{
    // A hidden window lays its views out when it shows, and only then do they hear of their
    // sizes: the scroll view would scroll within a board it does not know yet, and the board
    // would be laid out again for a viewport it already knew.
    DocumentWindow* window = windowIfLoaded();
    if (!window)
        return;
    if (QLayout* layout = window->layout())
        layout->activate();
    // Parents come before their children: each view's layout places its children before they
    // are told their sizes. A layout changed since it last ran (a pane added or taken away) runs
    // again here, also in a window of unchanged size.
    const QList<QWidget*> views = window->findChildren<QWidget*>();
    for (QWidget* view : views) {
        if (QLayout* own = view->layout())
            own->activate();
        if (!view->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        view->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(view->size(), QSize());
        // The canvas's size comes from its own layout: in a shown window it hears of it while it
        // lays out, and does not lay out again for it.
        const bool isCanvas = view == m_thoughtGroupView.get();
        const bool wasTiling = isCanvas && m_thoughtGroupView->isTiling();
        if (isCanvas)
            m_thoughtGroupView->setIsTiling(true);
        QCoreApplication::sendEvent(view, &event);
        if (isCanvas)
            m_thoughtGroupView->setIsTiling(wasTiling);
    }
}

void ORLMainWindowController::bindCanvasToPreferences()
{
    UserDefaults& defaults = TDRPref::defaults();
    using Key = TDRPref::DefaultKey;
    const QPointer<TDRThoughtGroupView> canvas(m_thoughtGroupView.get());
    const auto bind = [this, &defaults](Key key, std::function<void()> apply) {
        apply();
        m_preferenceBindings.push_back(defaults.subscribe(rawValue(key), [apply](const QString&) { apply(); }));
    };
    bind(Key::defaultNoteWidth, [canvas, &defaults] {
        if (canvas)
            canvas->setDefaultNoteWidth(doubleForTDRKey(defaults, Key::defaultNoteWidth));
    });
    bind(Key::fadedOpacity, [canvas, &defaults] {
        if (canvas)
            canvas->setFadeFactor(doubleForTDRKey(defaults, Key::fadedOpacity));
    });
    bind(Key::returnEndsEditing, [canvas, &defaults] {
        if (canvas)
            canvas->setReturnEndsEditing(boolForTDRKey(defaults, Key::returnEndsEditing));
    });
    bind(Key::autoSizeNotes, [canvas, &defaults] {
        if (canvas)
            canvas->setAutoSizesNotes(boolForTDRKey(defaults, Key::autoSizeNotes));
    });
    bind(Key::useDashesForLinesWithoutArrows, [canvas, &defaults] {
        if (canvas)
            canvas->setUsesDashesForLinesWithoutArrows(boolForTDRKey(defaults, Key::useDashesForLinesWithoutArrows));
    });
}

void ORLMainWindowController::copyDocumentSettingsToCanvas()
{
    // The lock is the canvas's own. The text-checking switches and the page guides change only
    // through the coordinator's toggles, which copy each new value to the canvas themselves.
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    if (!manager || !m_thoughtGroupView)
        return;
    const InterfaceUISettings& settings = *manager->interfaceUISettings();
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    canvas.setIsContinuousSpellCheckingEnabled(settings.isContinuousSpellCheckingEnabled());
    canvas.setIsGrammarCheckingEnabled(settings.isGrammarCheckingEnabled());
    canvas.setAutomaticSpellingCorrectionEnabled(settings.isAutomaticSpellingCorrectionEnabled());
    canvas.setAutomaticInsertAndDeleteEnabled(settings.isAutomaticInsertAndDeleteEnabled());
    canvas.setAutomaticQuoteSubstitutionEnabled(settings.isAutomaticQuoteSubstitutionEnabled());
    canvas.setAutomaticDashSubstitutionEnabled(settings.isAutomaticDashSubstitutionEnabled());
    canvas.setAutomaticTextReplacementEnabled(settings.isAutomaticTextReplacementEnabled());
    canvas.setDrawsPageGuides(settings.showsPageGuides());
}

void ORLMainWindowController::scaleSliderMoved(int value)
{
    const CommandSender sender{.kind = CommandSender::Kind::control, .tag = 0, .payload = QVariant(value / 100.0)};
    responderChain().sendAction(QStringLiteral("changeScaleFactor:"), sender);
}

} // namespace tdr
