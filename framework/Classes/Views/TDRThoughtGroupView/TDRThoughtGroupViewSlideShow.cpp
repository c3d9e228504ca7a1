// Zooming to a random note and the slide show, each drawing from its own shuffled pass of the
// notes.
//
// The slide show is a chain of steps, each scheduling the next 3 seconds on. Every step takes a
// new chain number, and a scheduled step runs only if no step has been taken since it was
// scheduled: starting the show again while a step is pending leaves one chain, not two.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewRandomNotesManager.h"
#include "Platform/DispatchQueue.h"

#include <QPointer>

namespace tdr {

const std::shared_ptr<TDRThoughtGroupView::RandomNotesManager>& TDRThoughtGroupView::randomZoomNotesManager()
{
    if (!m_randomZoomNotesManager)
        m_randomZoomNotesManager = std::make_shared<RandomNotesManager>();
    return m_randomZoomNotesManager;
}

void TDRThoughtGroupView::setRandomZoomNotesManager(std::shared_ptr<RandomNotesManager> manager)
{
    m_randomZoomNotesManager = std::move(manager);
}

const std::shared_ptr<TDRThoughtGroupView::RandomNotesManager>& TDRThoughtGroupView::randomSlideShowNotesManager()
{
    if (!m_randomSlideShowNotesManager)
        m_randomSlideShowNotesManager = std::make_shared<RandomNotesManager>();
    return m_randomSlideShowNotesManager;
}

void TDRThoughtGroupView::setRandomSlideShowNotesManager(std::shared_ptr<RandomNotesManager> manager)
{
    m_randomSlideShowNotesManager = std::move(manager);
}

void TDRThoughtGroupView::zoomToRandom(const ValidatedUserInterfaceItem*)
{
    RandomNotesManager& manager = *randomZoomNotesManager();
    // A pass made for another number of notes may name notes that are gone.
    if (manager.isIndexStackEmpty() || numberOfNotes() != manager.indexesCountWhenStackWasReset())
        manager.resetStack(allNoteIndexes());
    const std::optional<qint64> index = manager.indexStack().pop();
    if (!index)
        return;
    // Fitting measures the visible area at actual size.
    setScaleFactor(1.0, true, false);
    scaleAndCenter(rectOfNoteAtIndex(*index));
}

void TDRThoughtGroupView::toggleSlideShow(const ValidatedUserInterfaceItem*)
{
    if (numberOfNotes() < 1)
        return;
    setIsShowingSlideShow(!m_isShowingSlideShow);
}

void TDRThoughtGroupView::playSlideShow()
{
    if (!m_isShowingSlideShow)
        return;
    const quint64 chain = ++m_slideShowChain;
    RandomNotesManager& manager = *randomSlideShowNotesManager();
    if (manager.isIndexStackEmpty())
        manager.resetStack(allNoteIndexes());
    std::optional<qint64> index = manager.indexStack().pop();
    // Notes went while the pass ran: a new pass of the notes there are now.
    if (index && *index >= numberOfNotes()) {
        manager.resetStack(allNoteIndexes());
        index = manager.indexStack().pop();
    }
    if (!index)
        return;
    showSlide(*index);

    auto step = [canvas = QPointer<TDRThoughtGroupView>(this), chain]() {
        if (canvas && canvas->m_slideShowChain == chain)
            canvas->playSlideShow();
    };
    if (m_slideShowScheduler)
        m_slideShowScheduler(slideShowInterval, std::move(step));
    else
        DispatchQueue::backgroundQueue(slideShowInterval, nullptr, std::move(step));
}

void TDRThoughtGroupView::showSlide(qint64 index)
{
    if (!m_isShowingSlideShow || index < 0 || index >= numberOfNotes())
        return;
    selectNoteIndexes(IndexSet(index), false);
    zoomToFitSelection(nullptr);
}

} // namespace tdr
