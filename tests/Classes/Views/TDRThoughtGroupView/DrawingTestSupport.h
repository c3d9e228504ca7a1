#pragma once
// A board for drawing tests: a read-only source whose connections, arrows, labels, shapes, borders,
// fading and shadows a test sets directly, counting the questions the drawing asks; and helpers
// that read what a recording device kept.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/RecordingPaintDevice.h"

#include "Extensions/ArrowHeads.h"
#include "Platform/AttributedString.h"
#include "Platform/GraphicsContext.h"
#include "Platform/IndexSet.h"
#include "support/TestSupport.h"

#include <QPainter>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tdrtest {

class StubBoard : public ReadOnlyBoardSource {
public:
    explicit StubBoard(int count) : ReadOnlyBoardSource(storeWithNotes(count)) {}

    // Joins a and b both ways.
    void connect(qint64 a, qint64 b)
    {
        connections[a].insert(b);
        connections[b].insert(a);
    }

    std::map<qint64, tdr::IndexSet> connections;
    std::set<qint64> shapes;
    std::set<qint64> images;
    std::set<qint64> faded;
    std::set<qint64> shadowed;
    std::map<std::pair<qint64, qint64>, tdr::ArrowStyle> arrows; // (from, to): the head at `to`
    std::map<std::pair<qint64, qint64>, QString> labels;         // (from, to)
    std::map<qint64, tdr::NoteBorderStyle> borders;
    std::map<qint64, qint64> thicknesses;
    std::map<qint64, tdr::Color> fills;
    std::vector<std::pair<qint64, qint64>> labelRequests;
    int arrowRequests = 0;

    std::optional<tdr::IndexSet> connectionsForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = connections.find(index);
        return found == connections.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<tdr::AttributedString> attributedLabelForConnectionFromNoteIndex(View&, qint64 from,
                                                                                   qint64 to) override
    {
        labelRequests.emplace_back(from, to);
        const auto found = labels.find({from, to});
        if (found == labels.end())
            return std::nullopt;
        return tdr::AttributedString(found->second, tdr::TextAttributes{.font = labelFont()});
    }
    bool isBackgroundShapeAtIndex(View&, qint64 index) override { return shapes.count(index) > 0; }
    bool isImageNoteAtIndex(View&, qint64 index) override { return images.count(index) > 0; }
    tdr::ArrowStyle arrowStyleForLineFromNoteAtIndex(View&, qint64 from, qint64 to) override
    {
        ++arrowRequests;
        const auto found = arrows.find({from, to});
        return found == arrows.end() ? tdr::ArrowStyle::none : found->second;
    }
    bool fadeNoteAtIndex(View&, qint64 index) override { return faded.count(index) > 0; }
    bool noteHasShadowAtIndex(View&, qint64 index) override { return shadowed.count(index) > 0; }
    tdr::NoteBorderStyle borderTypeForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = borders.find(index);
        return found == borders.end() ? tdr::NoteBorderStyle::rounded : found->second;
    }
    qint64 borderThicknessForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = thicknesses.find(index);
        return found == thicknesses.end() ? 0 : found->second;
    }
    std::optional<tdr::Color> fillColorForNoteAtIndex(View&, qint64 index) override
    {
        const auto found = fills.find(index);
        return found == fills.end() ? std::nullopt : std::optional(found->second);
    }

    static QFont labelFont()
    {
        QFont font(QString::fromLatin1(pinnedFontFamily));
        font.setPixelSize(10);
        return font;
    }
};

// A canvas showing the stub board with the given note rectangles in place of its own layout, on
// a board of `size`.
inline void showBoard(tdr::TDRThoughtGroupView& canvas, const std::shared_ptr<StubBoard>& board,
                      std::vector<QRectF> rects, QSizeF size = QSizeF(1000, 800))
{
    canvas.setDataSource(board);
    canvas.setDelegate(board);
    canvas.setAllNoteRects(std::move(rects));
    canvas.setBoardFrame(QRectF(QPointF(0, 0), size));
}

// Runs `work` with a recording device as the current graphics context, drawing to the screen or
// as print output.
template <typename Work>
std::vector<PaintCall> recordDrawing(Work&& work,
                                     tdr::GraphicsContext::Destination destination = tdr::GraphicsContext::Destination::screen)
{
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        painter.setBrush(Qt::black); // a fresh context's current colour, as drawBoard gives it
        tdr::GraphicsContext::Scope scope(&painter, destination);
        work();
    }
    return device.calls();
}

// The straight strokes (two-point paths), in drawing order.
inline std::vector<PaintCall> strokedLines(const std::vector<PaintCall>& calls)
{
    std::vector<PaintCall> lines;
    for (const PaintCall& call : calls) {
        if (call.kind == PaintCall::Kind::path && call.isStroke() && call.path.elementCount() == 2)
            lines.push_back(call);
    }
    return lines;
}

inline QPointF pathPoint(const QPainterPath& path, int element)
{
    const QPainterPath::Element e = path.elementAt(element);
    return QPointF(e.x, e.y);
}

} // namespace tdrtest
