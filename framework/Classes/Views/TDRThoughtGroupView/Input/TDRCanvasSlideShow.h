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

    // The notes in shuffled order, each once per pass (TDRRandomNotesManager.h): one for the random
    // zoom and one for the slide show; made on first use, replaceable.
    const std::shared_ptr<TDRRandomNotesManager>& randomZoomNotesManager();
    void setRandomZoomNotesManager(std::shared_ptr<TDRRandomNotesManager> manager);
    const std::shared_ptr<TDRRandomNotesManager>& randomSlideShowNotesManager();
    void setRandomSlideShowNotesManager(std::shared_ptr<TDRRandomNotesManager> manager);
    // Zooms onto the next note of the random pass (refilled when empty or when the number of notes
    // changed); the selection stays. Nothing on an empty board.
    void zoomToRandom();
    // Starts or stops the slide show; nothing on an empty board.
    void toggleSlideShow();
    // One step of the slide show: the next note of its pass is shown and the next step scheduled
    // 3 seconds (the canvas's slideShowInterval) on. A pass is refilled when it runs out or draws a
    // note that is gone. Each call starts the one chain of steps: a step scheduled before it does
    // nothing when it comes.
    void playSlideShow();
    // Selects the note alone and fits it into the view, while the show runs and the note exists.
    void showSlide(qint64 index);
    // Setting it starts the slide show; clearing it only stores (the show stops itself).
    bool isShowingSlideShow() const { return m_isShowingSlideShow; }
    void setIsShowingSlideShow(bool showing);
    // The default goes through DispatchQueue::backgroundQueue; tests put their own clock here.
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
