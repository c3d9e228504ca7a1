#pragma once
// Deferring work: a background piece off the main thread, then a completion on it.
#include <functional>

namespace tdr {

struct DispatchQueue {
    DispatchQueue() = delete;

    // Runs `background` on a low-priority pool thread, then `completion` on the main thread
    // `delay` seconds after the background work returned. Needs a running Qt application.
    static void backgroundQueue(double delay, std::function<void()> background, std::function<void()> completion);
};

} // namespace tdr
