#pragma once
// A paint device that keeps what is drawn on it instead of pixels: every path, rectangle, text
// item and picture with the pen, brush, opacity and clip it was drawn with, in device
// coordinates. Tests of drawing code read geometry from it exactly.
//
// The device is neither a screen nor a printer to GraphicsContext (it is an unknown device, so
// by itself it counts as print output): tests open their scope with the destination they mean.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <QList>
#include <QPolygonF>

#include <vector>

namespace tdrtest {

struct PaintCall {
    enum class Kind { path, rects, text, image };
    Kind kind = Kind::path;
    QPainterPath path; // the outline drawn (rectangles as paths), device coordinates
    QString text;      // a text item's characters
    QPointF textOrigin; // a text item's baseline origin, device coordinates
    QTransform transform; // the painter's combined transform at the call
    QPen pen;
    QBrush brush;
    double opacity = 1.0;
    bool clipped = false;
    QPainterPath clip; // device coordinates, when clipped

    bool isStroke() const { return pen.style() != Qt::NoPen; }
    bool isFill() const { return brush.style() != Qt::NoBrush; }
    // Whether the clip lets a device point through.
    bool clipAllows(const QPointF& point) const { return !clipped || clip.contains(point); }
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPath(const QPainterPath& path) override { record(PaintCall::Kind::path, path); }
    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        record(PaintCall::Kind::rects, path);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        record(PaintCall::Kind::path, path);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        path.closeSubpath();
        record(PaintCall::Kind::path, path);
    }
    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        PaintCall& call = record(PaintCall::Kind::text, QPainterPath());
        call.text = item.text();
        call.textOrigin = painter()->combinedTransform().map(point);
    }
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override
    {
        QPainterPath path;
        path.addRect(rect);
        record(PaintCall::Kind::image, path);
    }
    void drawImage(const QRectF& rect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        QPainterPath path;
        path.addRect(rect);
        record(PaintCall::Kind::image, path);
    }

    std::vector<PaintCall> calls;

private:
    PaintCall& record(PaintCall::Kind kind, const QPainterPath& path)
    {
        const QPainter* p = painter();
        PaintCall call;
        call.kind = kind;
        call.transform = p->combinedTransform();
        call.path = call.transform.map(path);
        call.pen = p->pen();
        call.brush = p->brush();
        call.opacity = p->opacity();
        call.clipped = p->hasClipping();
        if (call.clipped)
            call.clip = call.transform.map(p->clipPath());
        calls.push_back(std::move(call));
        return calls.back();
    }
};

class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size = QSize(2000, 2000)) : m_size(size) {}
    ~RecordingPaintDevice() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<PaintCall>& calls() const { return m_engine.calls; }
    void clear() { m_engine.calls.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingPaintEngine m_engine;
};

} // namespace tdrtest
