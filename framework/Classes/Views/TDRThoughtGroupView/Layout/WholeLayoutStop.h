#pragma once
// A question that cuts the canvas's layouts of a whole board short, for as long as a scope of it
// lives on the thread that lays out: the program's end need not wait seconds for the first layout
// of a large board nobody will see. A layout of more than a few thousand notes asks it every few
// thousand (a smaller one never); one cut short lays out no note at all, and the scope says so,
// for whoever opened it to drop the board. Once the question answers true it must stay so.
// Outside any scope a layout asks nothing and always ends.
#include <functional>

namespace tdr {

class WholeLayoutStop {
public:
    explicit WholeLayoutStop(std::function<bool()> stop);
    ~WholeLayoutStop();
    WholeLayoutStop(const WholeLayoutStop&) = delete;
    WholeLayoutStop& operator=(const WholeLayoutStop&) = delete;

    // A layout made within the scope was cut short.
    bool cutShort() const { return m_cutShort; }

    // For the layout: whether to stop now (the innermost scope's question on this thread), and
    // that it did.
    static bool asks();
    static void layoutWasCut();

private:
    std::function<bool()> m_stop;
    bool m_cutShort = false;
    WholeLayoutStop* m_outer;
};

} // namespace tdr
