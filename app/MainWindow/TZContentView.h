#pragma once
// The main window's content view: it holds the board's area and, beside it, the inspector pane,
// and draws the one-point line between the two while the inspector shows. The line is black in
// the dark appearance, else the board's colour blended 0.15 away from it (toward white on a dark
// board, toward black on a light one). It follows palette changes.
#include "Platform/Color.h"

#include <QWidget>

namespace tdr {

class TZContentView final : public QWidget {
    Q_OBJECT
public:
    // The line's distance from the right edge: the inspector's width and its own.
    static constexpr int inspectorDividerInset = 237;

    explicit TZContentView(QWidget* parent = nullptr);

    bool drawsInspectorDivider() const { return m_drawsInspectorDivider; }
    void setDrawsInspectorDivider(bool draws);
    // White until the window gives the board's.
    const Color& boardBackgroundColor() const { return m_boardBackgroundColor; }
    void setBoardBackgroundColor(const Color& color);

    // One point wide, the full height, inspectorDividerInset from the right edge.
    QRect inspectorDividerRect() const;
    QColor inspectorDividerColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_drawsInspectorDivider = false;
    Color m_boardBackgroundColor = Color::whiteColor();
    QColor m_lightDividerColor;
};

} // namespace tdr
