#pragma once
// The "current graphics context": the painter that drawing code is working on right now.
// Drawing code opens a Scope around its painting; helpers that draw into the current
// context find the painter here.
class QPainter;

namespace tdr {

class GraphicsContext {
public:
    // The innermost painter in scope on this thread, or null when nothing is drawing.
    static QPainter* current();

    class Scope {
    public:
        explicit Scope(QPainter* painter);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        QPainter* m_previous;
    };
};

} // namespace tdr
