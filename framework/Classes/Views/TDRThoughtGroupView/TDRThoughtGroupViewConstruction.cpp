// How a canvas comes into being, what it watches for its whole life and how it lets go.
//
// Every constructor ends in initThoughtGroupView(). The canvas watches resizes through one event
// filter on the two widgets that matter to it (itself, its scroll viewport) and the frame changes
// its note editor announces, never through an application-wide frame observer; presses of the
// other mouse buttons through an application-wide filter that always passes the event on
// (TDRCanvasMousePress installs it here and takes it away first at teardown).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRCanvasAccessibility.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasDragAndDrop.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasHitTesting.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasHover.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasMousePress.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteOrders.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasResizing.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasSlideShow.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasZoom.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ShadowPictures.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/UndoManager.h"

#include <QEvent>
#include <QJsonObject>

#include <cmath>

namespace tdr {

// Resizes of the canvas and its viewport; the canvas's moves between parents and the activation of
// its window. Never consumes an event. (The editor announces its own frame changes.)
class TDRCanvasFrameFollowing::FrameObserver : public QObject {
public:
    FrameObserver(TDRCanvasFrameFollowing& following, TDRThoughtGroupView* canvas)
        : QObject(canvas), m_following(following), m_canvas(canvas)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            if (watched == m_canvas) {
                // A resize by the scale setter stands for a change of the viewport's bounds, not
                // of the canvas's frame: the setter reloads itself.
                if (!m_canvas->isScaling())
                    m_following.frameDidChange(watched);
            } else {
                m_following.frameDidChange(watched);
            }
            break;
        case QEvent::ParentChange:
            if (watched == m_canvas)
                m_following.viewDidMoveToParent(m_canvas->parentWidget());
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Qt hands these to the visible widgets of the window concerned only, so the canvas
            // hears its own window and no other. The selection's colours follow the key state.
            if (watched == m_canvas)
                agnosticNeedsDisplay(m_canvas);
            break;
        default:
            break;
        }
        return false;
    }

private:
    TDRCanvasFrameFollowing& m_following;
    TDRThoughtGroupView* m_canvas;
};

TDRCanvasFrameFollowing::TDRCanvasFrameFollowing(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasFrameFollowing::~TDRCanvasFrameFollowing() = default;

void TDRCanvasFrameFollowing::start()
{
    m_frameDidChangeObserver = new FrameObserver(*this, &m_view);
    m_view.installEventFilter(m_frameDidChangeObserver);
    // A canvas made straight into a scroll view's viewport watches it from the start.
    viewDidMoveToSuperview();
}

void TDRCanvasFrameFollowing::stop()
{
    delete m_frameDidChangeObserver;
    m_frameDidChangeObserver = nullptr;
    m_watchedClipView.clear();
    m_clipViewBoundsDidChangeObserver.reset();
}

TDRThoughtGroupView::TDRThoughtGroupView(QWidget* parent) : TDRThoughtGroupView(QRectF(), parent) {}

TDRThoughtGroupView::TDRThoughtGroupView(const QRectF& frame, QWidget* parent)
    : QWidget(parent),
      m_backgroundShapes(std::make_unique<TDRCanvasBackgroundShapes>(*this)),
      m_autoFit(std::make_unique<TDRCanvasAutoFit>(*this)),
      m_hitTesting(std::make_unique<TDRCanvasHitTesting>(*this)),
      m_noteOrders(std::make_unique<TDRCanvasNoteOrders>(*this)),
      m_resizing(std::make_unique<TDRCanvasResizing>(*this)),
      m_layout(std::make_unique<TDRCanvasBoardLayout>(*this)),
      m_noteIndexes(std::make_unique<TDRCanvasNoteIndexes>(*this)),
      m_editSession(std::make_unique<TDRCanvasEditSession>(*this)),
      m_dragAndDrop(std::make_unique<TDRCanvasDragAndDrop>(*this)),
      m_frameFollowing(std::make_unique<TDRCanvasFrameFollowing>(*this)),
      m_zoom(std::make_unique<TDRCanvasZoom>(*this)),
      m_slideShow(std::make_unique<TDRCanvasSlideShow>(*this)),
      m_accessibility(std::make_unique<TDRCanvasAccessibility>(*this)),
      m_hover(std::make_unique<TDRCanvasHover>(*this)),
      m_renderer(std::make_unique<TDRCanvasRenderer>(*this)),
      m_noteDrawing(std::make_unique<TDRCanvasNoteDrawing>(*this)),
      m_selection(std::make_unique<TDRCanvasSelection>(*this)),
      m_mousePress(std::make_unique<TDRCanvasMousePress>(*this)),
      m_keyboardMoves(std::make_unique<TDRCanvasKeyboardMoves>(*this)),
      m_keyboard(std::make_unique<TDRCanvasKeyboard>(*this))
{
    m_defaultNoteAttributes.font = NSFont::defaultFont(0);
    m_boardFrame = QRectF(clampedBoardCoordinate(frame.x()), clampedBoardCoordinate(frame.y()),
                          clampedBoardLength(frame.width()), clampedBoardLength(frame.height()));
    move(int(std::lround(m_boardFrame.x())), int(std::lround(m_boardFrame.y())));
    sizeToBoardFrame();
    initThoughtGroupView();
}

void TDRThoughtGroupView::initThoughtGroupView()
{
    // The canvas handles keys itself, so it takes the focus (a static preview gives it up).
    setFocusPolicy(Qt::StrongFocus);
    m_frameFollowing->start();

    m_mousePress->installOtherMouseDownMonitor();

    createNoteEditor();
    setBackgroundColor(ostrel());

    // Moves without a button pressed reach the canvas: they drive the cursor and the hover note.
    setMouseTracking(true);
    installAccessibilityFactory();
}

TDRThoughtGroupView::~TDRThoughtGroupView()
{
    // Only the canvas's own registrations go; whatever else the delegate observes stays. Nothing
    // may call into the canvas once this body has run: Qt deletes the children afterwards.
    m_frameFollowing->stop();
    m_mousePress->removeOtherMouseDownMonitor();
    m_selection->stopForwardingSelectionChanges();
    m_editSession->releaseNoteEditor();
    // Delayed calls made with the canvas as their context are cancelled by QObject itself.
}

TDRCanvasZoom& TDRThoughtGroupView::zoom() const
{
    return *m_zoom;
}

TDRCanvasSlideShow& TDRThoughtGroupView::slideShow() const
{
    return *m_slideShow;
}

TDRCanvasAccessibility& TDRThoughtGroupView::accessibility() const
{
    return *m_accessibility;
}

TDRCanvasFrameFollowing& TDRThoughtGroupView::frameFollowing() const
{
    return *m_frameFollowing;
}

void TDRCanvasEditSession::watchNoteEditorFrame(QWidget*)
{
    QObject::disconnect(m_noteEditorFrameWatch);
    // An editor outside the widget tree (between edits) lies in no view: its frame concerns none.
    if (TDRNoteEditor* editor = m_view.noteEditor())
        m_noteEditorFrameWatch = QObject::connect(editor, &TK1TextView::frameDidChange, &m_view, [this, editor]() {
            if (editor->parentWidget())
                m_view.frameFollowing().frameDidChange(editor);
        });
}

// ---- Coded form ------------------------------------------------------------------------------------

// The coded form: a canvas writes nothing and reads nothing. Decoding never fails and gives a
// fresh canvas with a zero frame and every default (its own id, editor and subscriptions).
QJsonObject TDRThoughtGroupView::encode() const
{
    // The board lives in the data store and the interface state in the interface settings.
    return QJsonObject();
}

std::unique_ptr<TDRThoughtGroupView> TDRThoughtGroupView::decode(const QJsonValue&)
{
    return std::make_unique<TDRThoughtGroupView>(QRectF());
}

} // namespace tdr
