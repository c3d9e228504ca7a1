#pragma once
// Views that paint the panels' backgrounds and bars in the light or the dark appearance (a view is
// dark when its palette's window colour is: isDarkAppearance). Each recolours when its palette or
// style changes and when it is shown. Main thread only.
#include "Platform/Color.h"

#include <QSplitter>
#include <QWidget>
#include <optional>

namespace tdr {

// A view that fills itself with one colour, or nothing; `borderColor` draws a one-point frame.
class HXPaintedBackgroundView : public QWidget {
    Q_OBJECT
public:
    std::optional<Color> fillColor() const { return m_fillColor; }
    std::optional<Color> borderColor() const { return m_borderColor; }
    // Sets the colours for the current appearance.
    virtual void updateForCurrentAppearance() {}
    // Adds the subview one point up and left when the box has room and it is away from the edge
    // (the boxes with a frame).
    void addSubview(QWidget* view);

protected:
    explicit HXPaintedBackgroundView(QWidget* parent) : QWidget(parent) {}
    void setColors(const std::optional<Color>& fill, const std::optional<Color>& border);
    virtual bool nudgesSubviews() const { return false; }
    bool dark() const;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<Color> m_fillColor;
    std::optional<Color> m_borderColor;
};

// White in the light appearance; transparent in the dark.
class HXWhiteView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXWhiteView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;
};

// White framed in gray 0.77; in the dark the control background framed in the tertiary label colour.
class HXFramedWhiteView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXFramedWhiteView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;

protected:
    bool nudgesSubviews() const override { return true; }
};

// The window's background colour, or in the light appearance `lightModeFillColor` when set.
class HXBackgroundBox final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXBackgroundBox(QWidget* parent = nullptr);
    std::optional<Color> lightModeFillColor() const { return m_lightModeFillColor; }
    void setLightModeFillColor(const std::optional<Color>& color);
    void updateForCurrentAppearance() override;

private:
    std::optional<Color> m_lightModeFillColor;
};

// A splitter that draws no dividers.
class HXWhiteSplitView final : public QSplitter {
    Q_OBJECT
public:
    explicit HXWhiteSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

// Gray 0.98 framed in gray 0.77; in the dark the control background framed in the tertiary label
// colour.
class HXBrightGrayView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXBrightGrayView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;

protected:
    bool nudgesSubviews() const override { return true; }
};

// A plain gray box: gray 0.97, the window's colour in the dark.
class HXGrayBackgroundView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXGrayBackgroundView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;
};

// A one-point line of a bar; no colour draws nothing.
class HXHFDividerView final : public QWidget {
    Q_OBJECT
public:
    explicit HXHFDividerView(QWidget* parent = nullptr) : QWidget(parent) {}
    std::optional<Color> fillColor() const { return m_fillColor; }
    void setFillColor(const std::optional<Color>& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Color> m_fillColor;
};

// A header or footer bar: its background (gray 0.96, the window's colour in the dark) and a
// one-point line along its top and its bottom edge when asked (black at 0.1, white at 0.1 in
// the dark). The lines keep to their edges as the bar resizes.
class HXHeaderFooterView : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit HXHeaderFooterView(QWidget* parent = nullptr);

    bool hasTopBorder() const { return m_topBorderView != nullptr; }
    // On adds a divider unless there is one; off removes it.
    void setHasTopBorder(bool has);
    bool hasBottomBorder() const { return m_bottomBorderView != nullptr; }
    void setHasBottomBorder(bool has);
    HXHFDividerView* topBorderView() const { return m_topBorderView; }
    HXHFDividerView* bottomBorderView() const { return m_bottomBorderView; }

    Color lightModeBackgroundColor() const { return m_lightBackground; }
    void setLightModeBackgroundColor(const Color& color);
    // The window's background colour of the moment unless set.
    Color darkModeBackgroundColor() const;
    void setDarkModeBackgroundColor(const Color& color);
    Color lightModeBorderColor() const { return m_lightBorder; }
    void setLightModeBorderColor(const Color& color);
    Color darkModeBorderColor() const { return m_darkBorder; }
    void setDarkModeBorderColor(const Color& color);

    void updateForCurrentAppearance() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDividers();
    Color m_lightBackground;
    std::optional<Color> m_darkBackground;
    Color m_lightBorder;
    Color m_darkBorder;
    HXHFDividerView* m_topBorderView = nullptr;
    HXHFDividerView* m_bottomBorderView = nullptr;
};

// An inspector section's header bar: a bottom line only, white in the light appearance.
class TZInspectorBarView final : public HXHeaderFooterView {
    Q_OBJECT
public:
    explicit TZInspectorBarView(QWidget* parent = nullptr);
};

// The inspector's background: gray 0.97, the window's colour in the dark.
class TZInspectorBackgroundView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit TZInspectorBackgroundView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;
};

// The inspector scroll area's document view (Qt's y already grows downwards), painted as the
// background view.
class TZInspectorDocumentView final : public HXPaintedBackgroundView {
    Q_OBJECT
public:
    explicit TZInspectorDocumentView(QWidget* parent = nullptr);
    void updateForCurrentAppearance() override;
};

} // namespace tdr
