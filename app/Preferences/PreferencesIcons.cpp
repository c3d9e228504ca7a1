/*
 * Paints each toolbar picture twice, into pixmaps of 32 and 64 pixels, and returns both in one
 * icon. The drawing functions work on a 32 by 32 grid and leave pen and brush to preferencesIcon,
 * which sets them up before it picks one.
 */
#include "Preferences/PreferencesIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <cmath>

namespace tdr {

namespace {

// A switch: a rounded track with its knob, over a second, smaller one.
void drawGeneral(QPainter& painter)
{
    // The track spans y 7 to 15, so the knob's y of 11 centres it; the two knobs sit 5 units from
    // opposite ends.
    painter.drawRoundedRect(QRectF(5, 7, 22, 8), 4, 4);
    painter.drawEllipse(QPointF(22, 11), 2.5, 2.5);
    painter.drawRoundedRect(QRectF(5, 18, 22, 8), 4, 4);
    painter.drawEllipse(QPointF(10, 22), 2.5, 2.5);
}

// A note with a folded corner and lines of text.
void drawNotes(QPainter& painter)
{
    QPainterPath note;
    note.moveTo(6, 5);
    note.lineTo(20, 5);
    note.lineTo(26, 11);
    note.lineTo(26, 27);
    note.lineTo(6, 27);
    note.closeSubpath();
    painter.drawPath(note);
    // These two lines close the cut corner into a fold.
    painter.drawLine(QPointF(20, 5), QPointF(20, 11));
    painter.drawLine(QPointF(20, 11), QPointF(26, 11));
    for (const double y : {14.0, 18.0, 22.0})
        painter.drawLine(QPointF(10, y), QPointF(22, y));
}

// A large rounded background shape behind a small note.
void drawShapes(QPainter& painter)
{
    painter.drawRoundedRect(QRectF(4, 6, 24, 20), 5, 5);
    painter.drawRect(QRectF(9, 11, 9, 7));
}

} // namespace

QIcon preferencesIcon(PreferencesIcon which)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(32 * scale, 32 * scale);
        // Set before painting starts, so that the same coordinates fill the larger pixmap: at
        // scale 2, x 26 lands on pixel 52.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.6));
        painter.setBrush(Qt::NoBrush);
        switch (which) {
        case PreferencesIcon::general: drawGeneral(painter); break;
        case PreferencesIcon::notes: drawNotes(painter); break;
        case PreferencesIcon::shapes: drawShapes(painter); break;
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tdr
