#pragma once
// The "current graphics context": the painter that drawing code is working on right now.
// Drawing code opens a Scope around its painting; helpers that draw into the current
// context find the painter here.
//
// A scope also records whether its drawing goes to the screen. Widgets, pixmaps and images count
// as the screen; printers, PDF writers and other devices do not. An image made for print output
// (a page rendered for printing or export) is marked so by the scope that draws it.
class QPainter;

namespace tdr {

class GraphicsContext {
public:
    enum class Destination {
        byDevice, // the screen for widgets, pixmaps and images; print output for anything else
        screen,
        print,
    };

    // The innermost painter in scope on this thread, or null when nothing is drawing.
    static QPainter* current();

    // Whether the innermost scope on this thread draws to the screen; true when nothing is
    // drawing.
    static bool isDrawingToScreen();

    class Scope {
    public:
        explicit Scope(QPainter* painter, Destination destination = Destination::byDevice);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPainter* m_previous;
        bool m_previousDrawsToScreen;
    };
};

} // namespace tdr
