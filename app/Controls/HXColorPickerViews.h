#pragma once
// The chip views of the colour picker button's palette: the fixed grid of 120 colours
// (HXColorPickerView), the caller's row of colours (HXColorPickerRowView) and the user's saved
// colour-panel swatches (HXSwatchColorPickerView). Coordinates grow downwards.
//
// The chip under the pointer is the hover highlight (`selectedIndex`, -1 for none). A press, a
// drag and a release take the chip at the pointer; after the release the chip's colour (none for
// the palette's chip 0) goes to the delegate, and an accepted pick clears the highlight. Hit tests
// grow every chip by 0.5 on each side and take the first hit in index order.
//
// Main thread only.
#include "Functions/HXArrays.h"
#include "Platform/Color.h"

#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

namespace tdr {

class HXColorPickerView;
class HXColorPickerRowView;
class HXSwatchColorPickerView;

// The three delegate protocols: true when the pick was taken.
class HXColorPickerViewDelegate {
public:
    virtual ~HXColorPickerViewDelegate() = default;
    virtual bool colorPickerViewDidPickColor(HXColorPickerView& view, const std::optional<Color>& color) = 0;
};
class HXColorPickerRowDelegate {
public:
    virtual ~HXColorPickerRowDelegate() = default;
    virtual bool colorPickerRowViewDidPickColor(HXColorPickerRowView& view, const std::optional<Color>& color) = 0;
};
class HXSwatchColorPickerViewDelegate {
public:
    virtual ~HXSwatchColorPickerViewDelegate() = default;
    virtual bool swatchColorPickerViewDidPickColor(HXSwatchColorPickerView& view,
                                                   const std::optional<Color>& color) = 0;
};

// What the three views share: the chip rectangles, the hover index and colour, the tag.
class HXColorChipView : public QWidget {
    Q_OBJECT
public:
    ~HXColorChipView() override;

    const HXRectArray& colorChipRects() const { return m_colorChipRects; }
    QRectF chipRect(int index) const;
    int chipCount() const { return m_colorChipRects.count; }
    // The chip at the point (every chip grown by 0.5); -1 when none is hit.
    virtual int indexOfColorChipAtPoint(QPointF point) const;
    virtual QRectF gridFrame() const = 0;

    int selectedIndex() const { return m_selectedIndex; }
    // The hovered chip's colour; none without a hovered chip (and for the palette's chip 0).
    const std::optional<Color>& selectedColor() const { return m_selectedColor; }
    void updateSelectedColor();
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // As a release over that chip: it becomes the hovered one and its colour is picked.
    void pickChipAtIndex(int index);

protected:
    explicit HXColorChipView(QWidget* parent);
    void clearChips();
    void addChip(const QRectF& rect);
    // The colour of a chip as picked (none for the palette's chip 0) and as hovered.
    virtual std::optional<Color> pickedColorAt(int index) const = 0;
    virtual std::optional<Color> hoverColorAt(int index) const = 0;
    // Sends the pick to the delegate; true when it was taken.
    virtual bool sendPick(const std::optional<Color>& color) = 0;
    // The hover index for a pointer moving without a button: the chip entered, the one kept while
    // between chips, -1 once off the grid.
    virtual int hoverIndexAt(QPointF point) const;

    void setSelectedIndex(int index, bool redrawNow);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HXRectArray m_colorChipRects{};
    int m_selectedIndex = -1;
    std::optional<Color> m_selectedColor;
    int m_tag = 0;
};

class HXColorPickerView final : public HXColorChipView {
    Q_OBJECT
public:
    explicit HXColorPickerView(QWidget* parent = nullptr);

    // The 120 colours: row 0 grays (0 is the no-colour chip, stored white), rows 1 to 9 device RGB
    // from dark to light. Made once.
    static const std::vector<Color>& paletteColors();
    static QRectF defaultFrame() { return QRectF(0, 0, 163, 137); }
    QRectF gridFrame() const override { return QRectF(3, 3, 157, 131); }

    HXColorPickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(HXColorPickerViewDelegate* delegate) { m_delegate = delegate; }

    // Paints the view into any painter (the view's own paint event uses it).
    void draw(QPainter& painter) const;

protected:
    std::optional<Color> pickedColorAt(int index) const override;
    std::optional<Color> hoverColorAt(int index) const override;
    bool sendPick(const std::optional<Color>& color) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HXColorPickerViewDelegate* m_delegate = nullptr;
};

class HXColorPickerRowView final : public HXColorChipView {
    Q_OBJECT
public:
    explicit HXColorPickerRowView(QWidget* parent = nullptr);

    const std::vector<Color>& colors() const { return m_colors; }
    // Rebuilds the chips from the current size; nothing for the colours it holds.
    void setColors(const std::vector<Color>& colors);
    QRectF gridFrame() const override { return QRectF(rect()); }
    // The chip's colour name, as its tool tip shows it; empty when it has none.
    QString toolTipForChip(int index) const;
    void resetToolTips();

    HXColorPickerRowDelegate* delegate() const { return m_delegate; }
    void setDelegate(HXColorPickerRowDelegate* delegate) { m_delegate = delegate; }

    void draw(QPainter& painter) const;

protected:
    std::optional<Color> pickedColorAt(int index) const override;
    std::optional<Color> hoverColorAt(int index) const override;
    bool sendPick(const std::optional<Color>& color) override;
    int hoverIndexAt(QPointF point) const override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildChips();
    std::vector<Color> m_colors;
    QHash<QString, QString> m_toolTipNames;
    HXColorPickerRowDelegate* m_delegate = nullptr;
};

class HXSwatchColorPickerView final : public HXColorChipView {
    Q_OBJECT
public:
    // Reads the shared colour panel's swatches.
    explicit HXSwatchColorPickerView(QWidget* parent = nullptr);
    // Given swatches (tests); none or empty gives no grid.
    HXSwatchColorPickerView(const std::vector<Color>& swatches, QWidget* parent = nullptr);

    const std::vector<Color>& swatchColors() const { return m_swatchColors; }
    static int rowsFor(std::size_t count) { return int((count + 11) / 12); }
    // (0, 0, 163, rows × 13 + 7) for the panel's swatches now; the zero rectangle without any.
    static QRectF defaultFrame();
    static QRectF defaultFrameFor(std::size_t count);
    QRectF gridFrame() const override;
    // Only the filled slots are hit.
    int indexOfColorChipAtPoint(QPointF point) const override;

    HXSwatchColorPickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(HXSwatchColorPickerViewDelegate* delegate) { m_delegate = delegate; }

    void draw(QPainter& painter) const;

protected:
    std::optional<Color> pickedColorAt(int index) const override;
    std::optional<Color> hoverColorAt(int index) const override;
    bool sendPick(const std::optional<Color>& color) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUpSlots();
    std::vector<Color> m_swatchColors;
    HXSwatchColorPickerViewDelegate* m_delegate = nullptr;
};

} // namespace tdr
