#pragma once
// The one-point line along the footer's top: the board's colour blended 0.12 away from it (toward
// white on a dark board, toward black on a light one).
#include "Platform/Color.h"

#include <QWidget>

namespace tdr {

class ORLFooterDivider final : public QWidget {
    Q_OBJECT
public:
    explicit ORLFooterDivider(QWidget* parent = nullptr);

    // White until the window gives the board's.
    const Color& boardBackgroundColor() const { return m_boardBackgroundColor; }
    void setBoardBackgroundColor(const Color& color);
    QColor lineColor() const { return m_lineColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color m_boardBackgroundColor = Color::whiteColor();
    QColor m_lineColor;
};

} // namespace tdr
