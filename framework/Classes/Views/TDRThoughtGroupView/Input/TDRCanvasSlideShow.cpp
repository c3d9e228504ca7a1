// Zooming to a random note and the slide show, each drawing from its own shuffled pass of the
// notes.
//
// The slide show is a chain of steps, each scheduling the next 3 seconds on. Every step takes a
// new chain number, and a scheduled step runs only if no step has been taken since it was
// scheduled: starting the show again while a step is pending leaves one chain, not two.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasSlideShow.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRRandomNotesManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/DispatchQueue.h"

#include <QPointer>

namespace tdr {

namespace {

const std::shared_ptr<TDRRandomNotesManager>& madeOnFirstUse(std::shared_ptr<TDRRandomNotesManager>& manager)
{
    if (!manager)
        manager = std::make_shared<TDRRandomNotesManager>();
    return manager;
}

} // namespace

TDRCanvasSlideShow::TDRCanvasSlideShow(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasSlideShow::~TDRCanvasSlideShow() = default;

const std::shared_ptr<TDRRandomNotesManager>& TDRCanvasSlideShow::randomZoomNotesManager()
{
    return madeOnFirstUse(m_randomZoomNotesManager);
}

void TDRCanvasSlideShow::setRandomZoomNotesManager(std::shared_ptr<TDRRandomNotesManager> manager)
{
    m_randomZoomNotesManager = std::move(manager);
}

const std::shared_ptr<TDRRandomNotesManager>& TDRCanvasSlideShow::randomSlideShowNotesManager()
{
    return madeOnFirstUse(m_randomSlideShowNotesManager);
}

void TDRCanvasSlideShow::setRandomSlideShowNotesManager(std::shared_ptr<TDRRandomNotesManager> manager)
{
    m_randomSlideShowNotesManager = std::move(manager);
}

void TDRCanvasSlideShow::zoomToRandom()
{
    TDRRandomNotesManager& manager = *randomZoomNotesManager();
    // A pass made for another number of notes may name notes that are gone.
    if (manager.isIndexStackEmpty() || m_view.numberOfNotes() != manager.indexesCountWhenStackWasReset())
        manager.resetStack(m_view.allNoteIndexes());
    const std::optional<qint64> index = manager.indexStack().pop();
    if (!index)
        return;
    // Fitting measures the visible area at actual size.
    m_view.setScaleFactor(1.0, true, false);
    m_view.scaleAndCenter(m_view.rectOfNoteAtIndex(*index));
}

void TDRCanvasSlideShow::toggleSlideShow()
{
    if (m_view.numberOfNotes() < 1)
        return;
    setIsShowingSlideShow(!m_isShowingSlideShow);
}

void TDRCanvasSlideShow::setIsShowingSlideShow(bool showing)
{
    m_isShowingSlideShow = showing;
    if (showing)
        playSlideShow();
}

void TDRCanvasSlideShow::playSlideShow()
{
    if (!m_isShowingSlideShow)
        return;
    const quint64 chain = ++m_chain;
    TDRRandomNotesManager& manager = *randomSlideShowNotesManager();
    if (manager.isIndexStackEmpty())
        manager.resetStack(m_view.allNoteIndexes());
    std::optional<qint64> index = manager.indexStack().pop();
    // Notes went while the pass ran: a new pass of the notes there are now.
    if (index && *index >= m_view.numberOfNotes()) {
        manager.resetStack(m_view.allNoteIndexes());
        index = manager.indexStack().pop();
    }
    if (!index)
        return;
    showSlide(*index);

    // The canvas, not this, is what a late step asks after: it owns this and says when it is gone.
    auto step = [canvas = QPointer<TDRThoughtGroupView>(&m_view), chain]() {
        if (canvas && canvas->slideShow().m_chain == chain)
            canvas->slideShow().playSlideShow();
    };
    if (m_scheduler)
        m_scheduler(TDRThoughtGroupView::slideShowInterval, std::move(step));
    else
        DispatchQueue::backgroundQueue(TDRThoughtGroupView::slideShowInterval, nullptr, std::move(step));
}

void TDRCanvasSlideShow::showSlide(qint64 index)
{
    if (!m_isShowingSlideShow || index < 0 || index >= m_view.numberOfNotes())
        return;
    m_view.selectNoteIndexes(IndexSet(index), false);
    m_view.zoomToFitSelection(nullptr);
}

// ---- The canvas's random notes and slide show, forwarded -------------------------------------------

const std::shared_ptr<TDRRandomNotesManager>& TDRThoughtGroupView::randomZoomNotesManager()
{
    return m_slideShow->randomZoomNotesManager();
}

void TDRThoughtGroupView::setRandomZoomNotesManager(std::shared_ptr<RandomNotesManager> manager)
{
    m_slideShow->setRandomZoomNotesManager(std::move(manager));
}

const std::shared_ptr<TDRRandomNotesManager>& TDRThoughtGroupView::randomSlideShowNotesManager()
{
    return m_slideShow->randomSlideShowNotesManager();
}

void TDRThoughtGroupView::setRandomSlideShowNotesManager(std::shared_ptr<RandomNotesManager> manager)
{
    m_slideShow->setRandomSlideShowNotesManager(std::move(manager));
}

void TDRThoughtGroupView::zoomToRandom(const ValidatedUserInterfaceItem*)
{
    m_slideShow->zoomToRandom();
}

void TDRThoughtGroupView::toggleSlideShow(const ValidatedUserInterfaceItem*)
{
    m_slideShow->toggleSlideShow();
}

void TDRThoughtGroupView::playSlideShow()
{
    m_slideShow->playSlideShow();
}

void TDRThoughtGroupView::showSlide(qint64 index)
{
    m_slideShow->showSlide(index);
}

bool TDRThoughtGroupView::isShowingSlideShow() const
{
    return m_slideShow->isShowingSlideShow();
}

void TDRThoughtGroupView::setIsShowingSlideShow(bool showing)
{
    m_slideShow->setIsShowingSlideShow(showing);
}

void TDRThoughtGroupView::setSlideShowScheduler(SlideShowScheduler scheduler)
{
    m_slideShow->setScheduler(std::move(scheduler));
}

} // namespace tdr
