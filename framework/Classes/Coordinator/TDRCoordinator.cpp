// Creation, wiring to the data manager and its canvas, the fields, the pass-throughs to the
// document settings and the undo manager.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Color.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QWidget>

namespace tdr {

namespace {

TDRCoordinator::ColorChangesMode& programColorChangeMode()
{
    // One mode serves the whole program, shared by all coordinators. As a function-local static it
    // is created at the first call, so it does not depend on the order in which other globals are
    // initialised.
    static TDRCoordinator::ColorChangesMode mode = TDRCoordinator::ColorChangesMode::none;
    return mode;
}

} // namespace

std::optional<TDRCoordinator::ColorChangesMode> TDRCoordinator::colorChangesModeFromRawValue(qint64 rawValue)
{
    // Raw values 0 to 3 are taken; -1 or 4 gives nullopt, so an unexpected number is never cast to
    // a mode.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return ColorChangesMode(rawValue);
}

TDRCoordinator::ColorChangesMode TDRCoordinator::colorChangeMode() { return programColorChangeMode(); }

void TDRCoordinator::setColorChangeMode(ColorChangesMode mode) { programColorChangeMode() = mode; }

// ---- Creation and wiring -------------------------------------------------------------------------------

TDRCoordinator::TDRCoordinator(CreationKey) {}

TDRCoordinator::~TDRCoordinator() { logger.info(QStringLiteral("Coordinator was destroyed")); }

// Creation takes two steps because the wiring hands out shared_from_this() and weak_from_this(),
// which work only once a shared_ptr owns the object; in the constructor the first would throw.
// With a null data manager the coordinator comes back unwired, and assumeRoleOfCoordinator() can
// wire it later.
std::shared_ptr<TDRCoordinator> TDRCoordinator::create(const std::shared_ptr<TDRDataManager>& dataManager)
{
    auto coordinator = std::make_shared<TDRCoordinator>(CreationKey());
    if (dataManager)
        coordinator->assumeRoleOfCoordinator(dataManager);
    return coordinator;
}

void TDRCoordinator::assumeRoleOfCoordinator(const std::shared_ptr<TDRDataManager>& dataManager)
{
    if (!dataManager) {
        reportUnusable("assumeRoleOfCoordinator");
        return;
    }
    // Stored before anything else, because thoughtGroupView() below finds the canvas through it.
    // If that canvas cannot be coordinated, only its own wiring is skipped: the data manager still
    // gets its coordinator, and the ids of the board are still registered.
    m_dataManager = dataManager;

    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView()) {
        canvas->setDataSource(shared_from_this());
        canvas->setDelegate(shared_from_this());
        // The counter asks for the board's ids only once it has handed out the largest one.
        canvas->setUsedUniqueIDsProvider([weakSelf = weak_from_this()]() {
            // The provider holds the coordinator weakly, so a canvas that calls it after the
            // coordinator has gone gets an empty set, not a dangling pointer.
            const std::shared_ptr<TDRCoordinator> self = weakSelf.lock();
            const std::shared_ptr<DataStore> store = self ? self->dataStore() : nullptr;
            if (!store || store->notes().empty())
                return IndexSet();
            // The indexes run from 0 to size - 1, so 0 to 2 for three notes. An empty board is
            // turned away above, as its range would end at -1.
            return store->uniqueIDsOfNotes(IndexSet::fromRange(0, qint64(store->notes().size()) - 1));
        });
    }

    // The manager is handed a weak pointer, and the coordinator keeps only a weak one to the
    // manager, so this pair of links makes no ownership cycle.
    dataManager->setCoordinator(weak_from_this());

    // Seeded on the data manager's own canvas, whether or not the store was told its data
    // manager, so new notes never repeat an id of the board.
    UniqueIDManager::registerNotes(dataManager->dataStore()->notes(), dataManager->thoughtGroupView());
}

// Works out the cause itself: if the data manager is still alive, the canvas must be what failed.
// Each of the two causes is logged once per coordinator, so calls repeated on a broken setup do
// not flood the log; the message therefore names only the first operation that met the problem.
void TDRCoordinator::reportUnusable(const char* what) const
{
    if (m_dataManager.lock()) {
        if (m_reportedNoCanvas)
            return;
        m_reportedNoCanvas = true;
        logger.error(QStringLiteral("The coordinator's canvas cannot be coordinated; %1 leaves the board's view "
                                    "alone").arg(QLatin1String(what)));
        return;
    }
    if (m_reportedNoDataManager)
        return;
    m_reportedNoDataManager = true;
    logger.error(QStringLiteral("The coordinator has no data manager; %1 does nothing").arg(QLatin1String(what)));
}

// ---- Store, canvas and document settings ------------------------------------------------------------------

std::shared_ptr<DataStore> TDRCoordinator::dataStore() const
{
    // Locking keeps the manager alive for the length of the call. Once it has gone, callers get
    // null and have to test for it, as noteAt() does.
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the data store");
        return nullptr;
    }
    return manager->dataStore();
}

TDRThoughtGroupViewCoordinatorInterface* TDRCoordinator::thoughtGroupView() const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reaching the canvas");
        return nullptr;
    }
    // The cast gives null for a canvas that lacks the coordinator's interface. The result is a
    // borrowed pointer into the data manager's canvas, so callers fetch it anew for each operation
    // and test it.
    auto* canvas = dynamic_cast<TDRThoughtGroupViewCoordinatorInterface*>(&manager->thoughtGroupView());
    if (!canvas)
        reportUnusable("reaching the canvas");
    return canvas;
}

bool TDRCoordinator::isOwnCanvas(const TDRThoughtGroupView& view) const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    // Both sides are compared as pointers to the same base class, since one object can have
    // different addresses under different bases. Without a data manager the answer is simply
    // false, with nothing logged.
    return manager && static_cast<const TDRThoughtGroupViewInterface*>(&view) == &manager->thoughtGroupView();
}

std::shared_ptr<TDRNote> TDRCoordinator::noteAt(qint64 index) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->noteAt(index) : nullptr;
}

QFont TDRCoordinator::defaultFont() const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the default font");
        return NSFont::defaultFont(0);
    }
    return manager->documentUISettings()->defaultFont();
}

void TDRCoordinator::setDefaultFont(const QFont& font)
{
    if (const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock())
        manager->documentUISettings()->setDefaultFont(font);
    else
        reportUnusable("setting the default font");
    // Every note without a font of its own shows in it: the canvas lays them out anew.
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->setNeedsLayout();
}

std::optional<Color> TDRCoordinator::defaultTextColor() const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the default text colour");
        return std::nullopt;
    }
    return manager->documentUISettings()->defaultTextColor();
}

void TDRCoordinator::setDefaultTextColor(const std::optional<Color>& color)
{
    if (const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock())
        manager->documentUISettings()->setDefaultTextColor(color);
    else
        reportUnusable("setting the default text colour");
}

Color TDRCoordinator::backgroundColor() const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the background colour");
        return Color();
    }
    return manager->documentUISettings()->backgroundColor();
}

void TDRCoordinator::setBackgroundColor(const Color& color)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("setting the background colour");
        return;
    }
    // Any canvas the data manager holds takes the colour, the placeholder included.
    manager->thoughtGroupView().setBackgroundColor(color);
    // The settings need the colour as well as the canvas, because backgroundColor() reads it back
    // from them.
    manager->documentUISettings()->setBackgroundColor(color);
}

bool TDRCoordinator::usesRightToLeftTextDirection() const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the text direction");
        return false;
    }
    return manager->documentUISettings()->rightToLeft();
}

std::shared_ptr<UndoManager> TDRCoordinator::undoManager()
{
    // The optional tells "not asked yet" from "asked", so whatever the data manager answered is
    // kept, even a null pointer, and is still returned after the manager has gone. A call that
    // finds no manager stores nothing, so a later one can still succeed.
    if (m_undoManager)
        return *m_undoManager;
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    if (!manager) {
        reportUnusable("reading the undo manager");
        return nullptr;
    }
    m_undoManager = manager->undoManager();
    return *m_undoManager;
}

const QStringList& TDRCoordinator::acceptableTextDragTypes() const
{
    // Static, so the returned reference stays valid after the call. Each extension is listed in
    // lower and in upper case; a mixed spelling such as "Txt" is not in the list.
    static const QStringList types{
        QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("rtf"),  QStringLiteral("RTF"),
        QStringLiteral("rtfd"), QStringLiteral("RTFD"), QStringLiteral("doc"), QStringLiteral("DOC"),
        QStringLiteral("docx"), QStringLiteral("DOCX"), QStringLiteral("odt"), QStringLiteral("ODT"),
    };
    return types;
}

// ---- The canvas ------------------------------------------------------------------------------------------

void TDRCoordinator::agnosticMakeFirstResponder(QWidget* responder)
{
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->makeFirstResponderInWindow(responder);
}

void TDRCoordinator::bringCanvasForward(TDRThoughtGroupViewCoordinatorInterface& canvas)
{
    QWidget* widget = canvas.asWidget();
    QWidget* window = widget ? widget->window() : nullptr;
    // window() returns the widget itself when the canvas is its own top-level widget; then there
    // is no enclosing window to raise.
    if (window && window != widget) {
        window->raise();
        window->activateWindow();
    }
    agnosticMakeFirstResponder(widget);
    // A window that could not be activated moves no focus: the edit ends all the same, before the
    // new item shifts the indexes under it.
    if (canvas.editedNoteIndex() >= 0)
        canvas.endEditingByTakingFocus();
}

void TDRCoordinator::reloadBoard()
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    // During an edit run the board is only marked as needing layout, and the observer set in
    // layoutWaitsForEditRun() has the canvas lay it out later. Otherwise it is reloaded at once.
    if (layoutWaitsForEditRun())
        canvas->setNeedsLayout();
    else
        canvas->reloadData();
}

void TDRCoordinator::reloadNotes(const IndexSet& indexes)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    // The same choice as in reloadBoard(), but only the given notes are marked or reloaded.
    if (layoutWaitsForEditRun())
        canvas->setNeedsLayout(indexes);
    else
        canvas->reloadNotes(indexes);
}

void TDRCoordinator::noteListDidChange(NoteListChange change, const IndexSet& indexes, bool reload)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    // The canvas is told of the change even when `reload` is false; that flag decides only whether
    // this call goes on to bring the layout up to date. The canvas answers whether it could follow
    // the change, and false means a step-by-step update is not enough.
    bool followed = false;
    switch (change) {
    case NoteListChange::inserted: followed = canvas->notesWereInserted(indexes); break;
    case NoteListChange::removed: followed = canvas->notesWereRemoved(indexes); break;
    case NoteListChange::connections: followed = canvas->connectionsDidChange(indexes); break;
    }
    if (!reload)
        return;
    // A change the canvas could not follow needs the whole board, and reloadBoard() makes its own
    // check for an edit run. A change it did follow is laid out now, or, during an edit run, left
    // to the observer's layoutIfNeeded().
    if (!followed)
        reloadBoard();
    else if (!layoutWaitsForEditRun())
        canvas->layoutIfNeeded();
}

bool TDRCoordinator::layoutWaitsForEditRun()
{
    // Without a data manager there is no undo manager to ask (and nothing to report).
    if (!m_undoManager && !m_dataManager.lock())
        return false;
    const std::shared_ptr<UndoManager> undo = undoManager();
    // Besides answering, this method arranges for the postponed layout: a caller that gets true
    // may just mark the canvas, because by then the observer is in place.
    if (!undo || !undo->isInEditRun())
        return false;
    // Remembers which undo manager already has the observer, so repeated calls in a run do not set
    // it again. If that one has been destroyed, lock() gives null, the comparison fails and the
    // current one gets its own observer.
    if (m_editRunWatched.lock() != undo) {
        m_editRunWatched = undo;
        // The undo manager keeps this callback and the coordinator keeps the undo manager, so
        // capturing a shared_ptr here would make a cycle that frees neither.
        undo->setEditRunObserver([weak = weak_from_this()] {
            if (const std::shared_ptr<TDRCoordinator> coordinator = weak.lock())
                if (TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator->thoughtGroupView())
                    canvas->layoutIfNeeded();
        });
    }
    return true;
}

} // namespace tdr
