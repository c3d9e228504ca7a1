#pragma once
// A content view for windows that keep the desktop's look: in the dark appearance it fills itself
// with a dark gray (white 0.2), in the light one it draws nothing. It follows palette changes.
#include <QWidget>

namespace tdr {

class TZNewStyleContentView final : public QWidget {
    Q_OBJECT
public:
    explicit TZNewStyleContentView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace tdr
