#pragma once
// The "current graphics context": the painter that drawing code is working on right now.
// Drawing code opens a Scope around its painting; helpers that draw into the current
// context find the painter here.
//
// A scope also records whether its drawing goes to the screen. Widgets, pixmaps and images count
// as the screen; printers, PDF writers and other devices do not. An image made for print output
// (a page rendered for printing or export) is marked so by the scope that draws it.
//
// Device points: positions on the output measured in points from the device's origin (its
// top-left corner; a printed page's paper corner), whatever the painter's transform. On screens
// and images a point is a device-independent pixel; on printers and PDF writers it is 1/72 inch.
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QBrush;
class QPainter;

namespace tdr {

class Color;

class GraphicsContext {
public:
    enum class Destination {
        byDevice, // the screen for widgets, pixmaps and images; print output for anything else
        screen,
        print,
    };

    // What a print job tells the drawing of the page it is printing. All in points.
    struct PrintJob {
        QSizeF paperSize;
        QMarginsF margins;          // left, top, right, bottom
        QRectF pageRect;            // the board rectangle the current page shows
        QPointF printRectLocation;  // where that rectangle's top-left corner lands, from the paper's top-left
        friend bool operator==(const PrintJob&, const PrintJob&) = default;
    };

    // The innermost painter in scope on this thread, or null when nothing is drawing.
    static QPainter* current();

    // Whether the innermost scope on this thread draws to the screen; true when nothing is
    // drawing.
    static bool isDrawingToScreen();

    // The print job of the innermost scope; none until printing gives one, and none in a new scope.
    static const std::optional<PrintJob>& printJob();
    // Gives the innermost scope a print job (or takes it away) until the scope ends; nothing
    // happens when nothing is drawing.
    static void setPrintJob(std::optional<PrintJob> job);

    // Device units per point on the current device: 1 on screens and images (whose pixels are
    // device-independent), the resolution / 72 elsewhere; 1 when nothing is drawing.
    static double deviceUnitsPerPoint();

    // Sets the pattern phase: the device point at which a tile corner of pattern colours lies. It
    // is part of the painter's state (its brush origin), so saving and restoring the painter keeps
    // it; a painter that was never given one tiles from its own origin (the board's, on the
    // canvas). Nothing happens when nothing is drawing.
    static void setPatternPhase(QPointF phase);

    // A brush that paints the colour in the current context: its solid colour, or for a pattern
    // its picture tiled at one picture pixel per device point (so the tiles keep their size
    // whatever the painter's scale), from the pattern phase.
    static QBrush brush(const Color& color);

    class Scope {
    public:
        explicit Scope(QPainter* painter, Destination destination = Destination::byDevice);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPainter* m_previous;
        bool m_previousDrawsToScreen;
        std::optional<PrintJob> m_previousPrintJob;
    };
};

} // namespace tdr
