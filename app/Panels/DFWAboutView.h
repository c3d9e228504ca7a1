#pragma once
// The about panel's background: the program's "AboutBox" picture, drawn whole at the top left on
// a cleared view. The panel takes the picture's size.
#include <QImage>
#include <QWidget>

namespace tdr {

class DFWAboutView final : public QWidget {
    Q_OBJECT
public:
    explicit DFWAboutView(QWidget* parent = nullptr);

    // The picture in points, drawn at the device's pixel ratio.
    static QSize aboutBoxSize();
    static QImage aboutBoxImage(qreal devicePixelRatio);
    const QImage& bgImage() const { return m_bgImage; }

    QSize sizeHint() const override { return aboutBoxSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_bgImage;
};

} // namespace tdr
