#pragma once
// The bar below the board: the lock and movement-mode indicators, the notes count and the zoom
// slider, under a one-point line in a shade of the board's colour (ORLFooterDivider). It only
// holds and lays out its controls; the window controller fills and follows them.
#include <QWidget>

class QLabel;
class QSlider;

namespace tdr {

class Color;
class ORLFooterDivider;

class ORLFooterView final : public QWidget {
    Q_OBJECT
public:
    explicit ORLFooterView(QWidget* parent = nullptr);

    // Hundredths of the scale: 20 (0.2) to 600 (6.0).
    QSlider* scaleSlider() const { return m_scaleSlider; }
    QLabel* notesCountTextField() const { return m_notesCountTextField; }
    // A padlock, shown while the board is locked against editing.
    QLabel* lockImageView() const { return m_lockImageView; }
    // Four arrows, shown while the arrow keys move notes.
    QLabel* moveModeImageView() const { return m_moveModeImageView; }

    // The line along the top, and the board colour it is a shade of.
    ORLFooterDivider* dividerView() const { return m_dividerView; }
    const Color& boardBackgroundColor() const;
    void setBoardBackgroundColor(const Color& color);

private:
    ORLFooterDivider* m_dividerView;
    QSlider* m_scaleSlider;
    QLabel* m_notesCountTextField;
    QLabel* m_lockImageView;
    QLabel* m_moveModeImageView;
};

} // namespace tdr
