#pragma once
// The texts a layout pass found no height for. While `estimates` is set, each is answered with a
// provisional height instead of none (the notes measured after the first frame). With a
// gathering, each is handed to it instead, at once, so free threads measure while the pass goes
// on, and only counted here: the text is answered with a height of 0 and its place in the batch
// kept, so the note's height (its text's plus what does not depend on the text) is completed by
// adding the measured height once the batch is done, without laying the note out again.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <limits>
#include <vector>

namespace tdr {

struct TDRCanvasBoardLayout::DeferredMeasurements {
    std::vector<MeasuredHeightMemo::Text> texts;
    bool estimates = false;
    MeasuredHeightMemo::Gathering* gathering = nullptr;
    size_t gathered = 0;
    size_t lastPlace = 0; // of the text gathered last
    // Texts past this many are only counted: nobody measures them from here.
    size_t keptAtMost = std::numeric_limits<size_t>::max();
    size_t onlyCounted = 0;

    size_t count() const { return texts.size() + gathered + onlyCounted; }
};

// Dropped before they are all measured (the board changed, or the canvas went), the threads
// leave after the texts they hold, unwaited.
struct TDRCanvasBoardLayout::SettlingTexts {
    MeasuredHeightMemo::Gathering gathering;
    // For each gathered provisional note, in their order: its rectangle laid out with its text's
    // height left out, and where that text was gathered (none when the memo knew every text it
    // asked, `asksAgain` when it asked more than one).
    std::vector<QRectF> rects;
    std::vector<size_t> places;
    static constexpr size_t knewAll = std::numeric_limits<size_t>::max();
    static constexpr size_t asksAgain = knewAll - 1;
    // What the rectangles were laid out against.
    std::uint64_t notesRelaidOnTheirOwn = 0;
    std::optional<double> textDetailScale;
    // The texts of the notes laid out exactly were asked in the memo's pass.
    bool exactTextsAsked = false;
    // Completing, a slice at a time: the heights were taken from the threads, and the first
    // `completedRects` of `rects` hold their notes' whole rectangles.
    bool heightsTaken = false;
    size_t completedRects = 0;
    ~SettlingTexts() { gathering.abandon(); }
};

} // namespace tdr
