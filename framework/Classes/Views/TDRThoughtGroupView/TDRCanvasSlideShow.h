#pragma once
// Zooming to a random note and the slide show, each drawing from its own shuffled pass of the
// notes (TDRRandomNotesManager), and the show's chain of steps.
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tdr {

class TDRRandomNotesManager;
class TDRThoughtGroupView;

class TDRCanvasSlideShow {
public:
    // Runs `step` on the main thread `delay` seconds on.
    using Scheduler = std::function<void(double delay, std::function<void()> step)>;

    explicit TDRCanvasSlideShow(TDRThoughtGroupView& view);
    ~TDRCanvasSlideShow();
    TDRCanvasSlideShow(const TDRCanvasSlideShow&) = delete;
    TDRCanvasSlideShow& operator=(const TDRCanvasSlideShow&) = delete;

    // What TDRThoughtGroupView's random-note and slide-show members promise (see there).
    const std::shared_ptr<TDRRandomNotesManager>& randomZoomNotesManager();
    void setRandomZoomNotesManager(std::shared_ptr<TDRRandomNotesManager> manager);
    const std::shared_ptr<TDRRandomNotesManager>& randomSlideShowNotesManager();
    void setRandomSlideShowNotesManager(std::shared_ptr<TDRRandomNotesManager> manager);
    void zoomToRandom();
    void toggleSlideShow();
    void playSlideShow();
    void showSlide(qint64 index);
    bool isShowingSlideShow() const { return m_isShowingSlideShow; }
    void setIsShowingSlideShow(bool showing);
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

private:
    TDRThoughtGroupView& m_view;
    std::shared_ptr<TDRRandomNotesManager> m_randomZoomNotesManager;
    std::shared_ptr<TDRRandomNotesManager> m_randomSlideShowNotesManager;
    // Taken anew by every step; a scheduled step runs only while it is still the latest.
    quint64 m_chain = 0;
    Scheduler m_scheduler;
    bool m_isShowingSlideShow = false;
};

} // namespace tdr
