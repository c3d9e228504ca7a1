/*
 * Lays out, hit-tests and paints three sets of colour chips and hands the chosen colour to a
 * delegate. The shared base holds the chip rectangles and the hover index, while its subclasses
 * add the rectangles, map an index to a colour and draw. Pointer events turn a position into an
 * index, setSelectedIndex stores it with its colour and asks for a paint, and draw enlarges that
 * chip. A left release goes on through pickChipAtIndex to pickedColorAt and sendPick. Rectangles
 * and colours are matched by index alone, so both must be kept in the same order.
 */
#include "Controls/HXColorPickerViews.h"

#include "Controls/HXColorPanelAdditions.h"
#include "Extensions/ColorUtilities.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace tdr {

namespace {

constexpr int columns = 12;
constexpr double pitch = 13;
constexpr double chipSide = 12;

QRectF grown(const QRectF& rect, double dx, double dy) { return rect.adjusted(-dx, -dy, dx, dy); }

// The palette's chip i (and the swatch slots'): 4 points in, 13 apart.
QRectF gridChip(int index)
{
    // Index 13 is column 1, row 1, so its chip starts at (17, 17). Chips 12 wide on a pitch of 13
    // leave the 1-point gaps through which fillGrid's gradient shows.
    return QRectF(4 + pitch * (index % columns), 4 + pitch * (index / columns), chipSide, chipSide);
}

// The grid lines: the gaps show a gradient from black at the top to mid gray.
void fillGrid(QPainter& painter, const QRectF& grid)
{
    QLinearGradient gradient(grid.topLeft(), grid.bottomLeft());
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Color::gray(0.5).toQColor());
    painter.fillRect(grid, gradient);
}

// Red blended 0.3 toward black, half transparent, from bottom left to top right.
void drawSlash(QPainter& painter, const QRectF& rect)
{
    const QColor red = Color::deviceRGB(0.7, 0, 0, 0.5).toQColor();
    // Saving keeps the pen and the antialiasing hint from leaking into the fills that callers
    // paint afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(red, 1));
    painter.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.top()));
    painter.restore();
}

// The hovered chip: grown by 4 in its contrasting colour, then the colour 2 points in.
void drawHoveredChip(QPainter& painter, const QRectF& chip, const Color& color)
{
    // A 12-point chip becomes a 20-point square: a 2-point ring around a 16-point centre. It
    // covers parts of the neighbouring chips, so callers draw it after the whole grid.
    const QRectF outer = grown(chip, 4, 4);
    painter.fillRect(outer, contrastingLabelColor(color).toQColor());
    painter.fillRect(grown(outer, -2, -2), color.toQColor());
}

} // namespace

// ---- Common ------------------------------------------------------------------------------------

HXColorChipView::HXColorChipView(QWidget* parent) : QWidget(parent)
{
    HXInitRectArray(&m_colorChipRects);
    // Without tracking, Qt sends moves only while a button is held, and a pointer just passing
    // over would highlight nothing.
    setMouseTracking(true);
}

HXColorChipView::~HXColorChipView() { HXEmptyRectArray(&m_colorChipRects); }

QRectF HXColorChipView::chipRect(int index) const
{
    // The array's own count is the bound, so -1 or an index past a shortened list gives an empty
    // rectangle instead of a read outside the array.
    if (index < 0 || index >= m_colorChipRects.count)
        return QRectF();
    const HXRect& r = m_colorChipRects.array[index];
    return QRectF(r.x, r.y, r.width, r.height);
}

void HXColorChipView::clearChips() { HXEmptyRectArray(&m_colorChipRects); }

void HXColorChipView::addChip(const QRectF& rect)
{
    // A failed append leaves the list short; everything uses its own count.
    HXAddRectToArray(&m_colorChipRects, HXRect{rect.x(), rect.y(), rect.width(), rect.height()});
}

int HXColorChipView::indexOfColorChipAtPoint(QPointF point) const
{
    for (int index = 0; index < m_colorChipRects.count; ++index) {
        // Half a point on each side closes the grid's 1-point gaps: chip 0 covers x from 3.5 up to
        // 16.5 and chip 1 starts at 16.5. With the far edge excluded, x = 16.5 belongs to chip 1
        // alone.
        const QRectF hit = grown(chipRect(index), 0.5, 0.5);
        // The platform's point-in-rectangle rule: the far edges are outside.
        if (point.x() >= hit.left() && point.x() < hit.right() && point.y() >= hit.top() && point.y() < hit.bottom())
            return index;
    }
    return -1;
}

int HXColorChipView::hoverIndexAt(QPointF point) const
{
    // Off the grid the highlight goes; inside it, a point that hits no chip keeps the current
    // index. That avoids flicker on the grid's outer rim and, in the swatch view, over unfilled
    // slots.
    if (!gridFrame().contains(point))
        return -1;
    const int index = indexOfColorChipAtPoint(point);
    return index >= 0 ? index : m_selectedIndex;
}

// Index -1 yields no colour in each of the three hoverColorAt overrides, so clearing the highlight
// clears the colour too.
void HXColorChipView::updateSelectedColor() { m_selectedColor = hoverColorAt(m_selectedIndex); }

void HXColorChipView::setSelectedIndex(int index, bool redrawNow)
{
    // Moves within one chip end here, so they cost no repaint.
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    updateSelectedColor();
    // repaint() paints before it returns, which puts the highlight on screen before a pick reaches
    // the delegate. Plain pointer movement uses update(), which lets Qt merge paints.
    if (redrawNow)
        repaint();
    else
        update();
}

void HXColorChipView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setSelectedIndex(indexOfColorChipAtPoint(event->position()), false);
}

void HXColorChipView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag uses the strict hit test, so leaving the chips drops the highlight at once and shows
    // that a release there picks nothing. Movement without the left button goes through
    // hoverIndexAt, which may keep the last chip.
    if (event->buttons() & Qt::LeftButton)
        setSelectedIndex(indexOfColorChipAtPoint(event->position()), false);
    else
        setSelectedIndex(hoverIndexAt(event->position()), false);
}

void HXColorChipView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The position of the release decides, not that of the press: dragging to another chip picks
    // that one, and releasing off the chips gives -1 and cancels.
    pickChipAtIndex(indexOfColorChipAtPoint(event->position()));
}

void HXColorChipView::pickChipAtIndex(int index)
{
    // The index is set first because the rest of the method reads m_selectedIndex, and with an
    // immediate repaint so that the chosen chip is visible during the delegate call.
    setSelectedIndex(index, true);
    if (m_selectedIndex == -1)
        return;
    // The pick may close the palette this view sits in; the view stays until it is rebuilt.
    if (sendPick(pickedColorAt(m_selectedIndex))) {
        // Members are still written after the delegate returns true, so a delegate must not delete
        // the view inside its callback. A refused pick leaves the highlight as it was.
        m_selectedIndex = -1;
        updateSelectedColor();
        update();
    }
}

void HXColorChipView::leaveEvent(QEvent* event)
{
    setSelectedIndex(-1, false);
    QWidget::leaveEvent(event);
}

// ---- The palette ------------------------------------------------------------------------------

const std::vector<Color>& HXColorPickerView::paletteColors()
{
    // The function-local static runs the lambda on the first call only; later calls return a
    // reference to the same vector.
    static const std::vector<Color> colors = [] {
        std::vector<Color> all;
        all.reserve(120);
        // The entry keeps vector positions equal to chip indexes. Its white is only painted, since
        // pickedColorAt returns no colour for index 0.
        all.push_back(Color::gray(1)); // the no-colour chip
        all.push_back(Color::gray(1));
        for (const double white : {0.922, 0.83, 0.753, 0.671, 0.573, 0.488, 0.38, 0.27, 0.137})
            all.push_back(Color::gray(white));
        all.push_back(Color::gray(0));
        // Twelve grays come first, so chip i from 12 on is rgb[i / 12 - 1][i % 12]. Chip 30 is
        // rgb[1][6], which is (0.471, 0.161, 0.043). Nine rows of 12 bring the total to 120.
        static constexpr double rgb[9][12][3] = {
            {{0, 0.216, 0.294}, {0, 0.114, 0.337}, {0.067, 0.035, 0.22}, {0.188, 0.047, 0.235},
             {0.235, 0.027, 0.09}, {0.373, 0.012, 0.016}, {0.365, 0.102, 0}, {0.341, 0.196, 0.02},
             {0.322, 0.243, 0.012}, {0.408, 0.369, 0.035}, {0.314, 0.329, 0.027}, {0.153, 0.239, 0.059}},
            {{0.008, 0.306, 0.361}, {0.008, 0.196, 0.455}, {0.086, 0.067, 0.329}, {0.275, 0.071, 0.351},
             {0.31, 0.075, 0.173}, {0.522, 0.047, 0.004}, {0.471, 0.161, 0.043}, {0.463, 0.29, 0.051},
             {0.486, 0.329, 0.047}, {0.565, 0.522, 0.067}, {0.443, 0.459, 0.086}, {0.227, 0.337, 0.11}},
            {{0, 0.435, 0.541}, {0.008, 0.275, 0.663}, {0.153, 0.114, 0.455}, {0.365, 0.11, 0.478},
             {0.463, 0.11, 0.259}, {0.733, 0.078, 0.043}, {0.698, 0.235, 0.055}, {0.643, 0.412, 0.051},
             {0.635, 0.49, 0.071}, {0.761, 0.714, 0.141}, {0.612, 0.627, 0.145}, {0.318, 0.486, 0.176}},
            {{0, 0.557, 0.682}, {0, 0.369, 0.843}, {0.02, 0.149, 0.573}, {0.49, 0.161, 0.608},
             {0.6, 0.145, 0.282}, {0.863, 0.133, 0.051}, {0.855, 0.31, 0.086}, {0.839, 0.506, 0.09},
             {0.808, 0.62, 0.086}, {0.992, 0.898, 0.161}, {0.757, 0.82, 0.157}, {0.4, 0.608, 0.263}},
            {{0.024, 0.631, 0.843}, {0, 0.427, 0.933}, {0.275, 0.184, 0.702}, {0.592, 0.216, 0.706},
             {0.698, 0.192, 0.353}, {0.984, 0.251, 0.122}, {1, 0.408, 0.102}, {0.996, 0.667, 0.078},
             {1, 0.773, 0.145}, {1, 0.969, 0.325}, {0.851, 0.914, 0.294}, {0.467, 0.729, 0.278}},
            {{0, 0.784, 0.969}, {0.243, 0.549, 0.973}, {0.361, 0.251, 0.89}, {0.733, 0.267, 0.933},
             {0.898, 0.243, 0.478}, {0.996, 0.38, 0.345}, {0.992, 0.51, 0.275}, {0.984, 0.69, 0.29},
             {0.996, 0.784, 0.29}, {1, 0.949, 0.459}, {0.89, 0.941, 0.427}, {0.6, 0.847, 0.396}},
            {{0.329, 0.847, 0.996}, {0.471, 0.651, 0.988}, {0.525, 0.341, 0.984}, {0.788, 0.376, 0.984},
             {0.91, 0.451, 0.616}, {0.988, 0.553, 0.51}, {1, 0.643, 0.471}, {0.988, 0.78, 0.475},
             {1, 0.824, 0.522}, {1, 0.961, 0.635}, {0.91, 0.949, 0.561}, {0.698, 0.867, 0.545}},
            {{0.592, 0.894, 1}, {0.631, 0.78, 0.957}, {0.663, 0.58, 0.992}, {0.878, 0.596, 0.984},
             {0.949, 0.651, 0.753}, {0.973, 0.722, 0.686}, {1, 0.761, 0.686}, {1, 0.839, 0.675},
             {1, 0.882, 0.686}, {0.996, 0.965, 0.71}, {0.957, 0.961, 0.737}, {0.808, 0.894, 0.741}},
            {{0.792, 0.949, 0.988}, {0.827, 0.89, 0.992}, {0.847, 0.792, 1}, {0.945, 0.784, 1},
             {0.984, 0.824, 0.886}, {1, 0.851, 0.851}, {1, 0.882, 0.843}, {0.996, 0.925, 0.831},
             {1, 0.945, 0.831}, {1, 0.988, 0.859}, {0.976, 0.973, 0.851}, {0.871, 0.933, 0.831}},
        };
        for (const auto& row : rgb)
            for (const auto& c : row)
                all.push_back(Color::deviceRGB(c[0], c[1], c[2], 1));
        return all;
    }();
    return colors;
}

HXColorPickerView::HXColorPickerView(QWidget* parent) : HXColorChipView(parent)
{
    // The fixed size leaves room for an enlarged chip at the edge: the last chip ends at (159,
    // 133), and 4 more points reach exactly (163, 137).
    setFixedSize(defaultFrame().size().toSize());
    for (int index = 0; index < 120; ++index)
        addChip(gridChip(index));
}

std::optional<Color> HXColorPickerView::pickedColorAt(int index) const
{
    // Index 0 gives no colour yet is still a valid pick: pickChipAtIndex stops only at -1, so the
    // delegate receives an empty optional for it.
    if (index <= 0 || index >= 120)
        return std::nullopt;
    return paletteColors()[std::size_t(index)];
}

std::optional<Color> HXColorPickerView::hoverColorAt(int index) const { return pickedColorAt(index); }

bool HXColorPickerView::sendPick(const std::optional<Color>& color)
{
    // Without a delegate the pick counts as not taken, and the highlight stays.
    return m_delegate && m_delegate->colorPickerViewDidPickColor(*this, color);
}

void HXColorPickerView::draw(QPainter& painter) const
{
    fillGrid(painter, gridFrame());
    const std::vector<Color>& colors = paletteColors();
    for (int index = 0; index < chipCount(); ++index)
        painter.fillRect(chipRect(index), colors[std::size_t(index)].toQColor());
    drawSlash(painter, chipRect(0).adjusted(1, 1, -1, -1));
    const int hovered = selectedIndex();
    if (hovered >= 0 && hovered < chipCount()) {
        drawHoveredChip(painter, chipRect(hovered), colors[std::size_t(hovered)]);
        // The enlarged chip has just covered the first slash, so a longer one is drawn on top.
        if (hovered == 0)
            drawSlash(painter, grown(chipRect(0), 1, 1));
    }
}

void HXColorPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

// ---- The caller's row -------------------------------------------------------------------------

HXColorPickerRowView::HXColorPickerRowView(QWidget* parent) : HXColorChipView(parent) {}

void HXColorPickerRowView::setColors(const std::vector<Color>& colors)
{
    // The count is compared as well, so setting the same colours again still rebuilds when an
    // earlier append failed and left too few chips.
    if (colors == m_colors && chipCount() == int(colors.size()))
        return;
    m_colors = colors;
    rebuildChips();
}

void HXColorPickerRowView::rebuildChips()
{
    clearChips();
    const double w = width();
    const double h = height();
    const int n = int(m_colors.size());
    if (n > 0) {
        // Two 4-point margins and the 5-point gaps come off the width before it is shared out. At
        // width 163 with 8 colours that is (163 - 8 - 35) / 8 = 15, so chips start at 4, 24, 44
        // and so on, and the last ends at 159.
        const double chipWidth = std::round((w - 8 - 5 * (n - 1)) / n);
        for (int index = 0; index < n; ++index)
            addChip(QRectF(4 + index * (chipWidth + 5), 2, chipWidth, h - 4));
    }
    // Names are keyed by chip index, so they are rebuilt after the chips they belong to.
    resetToolTips();
    update();
}

void HXColorPickerRowView::resetToolTips()
{
    m_toolTipNames.clear();
    for (int index = 0; index < chipCount() && index < int(m_colors.size()); ++index) {
        const QString name = closestName(m_colors[std::size_t(index)]);
        // Colours without a name get no entry, and toolTipForChip then returns an empty string for
        // them.
        if (!name.isEmpty())
            m_toolTipNames.insert(QString::number(index), name);
    }
}

QString HXColorPickerRowView::toolTipForChip(int index) const
{
    return m_toolTipNames.value(QString::number(index));
}

int HXColorPickerRowView::hoverIndexAt(QPointF point) const
{
    // The row tracks the chips themselves: between two chips nothing is hovered.
    for (int index = 0; index < chipCount(); ++index)
        if (chipRect(index).contains(point))
            return index;
    return -1;
}

bool HXColorPickerRowView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The row's own hoverIndexAt applies here, so a gap between chips shows no tip and hides
        // one still open.
        const int index = hoverIndexAt(help->pos());
        const QString tip = index >= 0 ? toolTipForChip(index) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, chipRect(index).toAlignedRect());
        return true;
    }
    // The widget already has its new size when this event arrives, so rebuildChips can read
    // width() and height(). The event then goes on to the base class.
    if (event->type() == QEvent::Resize && !m_colors.empty())
        rebuildChips();
    return HXColorChipView::event(event);
}

std::optional<Color> HXColorPickerRowView::pickedColorAt(int index) const
{
    if (index < 0 || index >= int(m_colors.size()))
        return std::nullopt;
    return m_colors[std::size_t(index)];
}

std::optional<Color> HXColorPickerRowView::hoverColorAt(int index) const { return pickedColorAt(index); }

bool HXColorPickerRowView::sendPick(const std::optional<Color>& color)
{
    return m_delegate && m_delegate->colorPickerRowViewDidPickColor(*this, color);
}

void HXColorPickerRowView::draw(QPainter& painter) const
{
    // The smaller count guards both lists, since a failed append can leave fewer chips than
    // colours.
    const int count = std::min(chipCount(), int(m_colors.size()));
    for (int index = 0; index < count; ++index) {
        const QRectF chip = chipRect(index);
        painter.fillRect(chip, Qt::black);
        painter.fillRect(chip.adjusted(1, 1, -1, -1), m_colors[std::size_t(index)].toQColor());
    }
    const int hovered = selectedIndex();
    if (hovered >= 0 && hovered < count) {
        // Chips sit 2 points from the top and bottom, so growing by 2 fills the full height.
        // Growing by 3 sideways stays inside the 5-point gap and never touches a neighbour.
        const QRectF chip = grown(chipRect(hovered), 3, 2);
        painter.fillRect(chip, Qt::black);
        painter.fillRect(chip.adjusted(1, 1, -1, -1), m_colors[std::size_t(hovered)].toQColor());
    }
}

void HXColorPickerRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

// ---- The saved swatches -----------------------------------------------------------------------

HXSwatchColorPickerView::HXSwatchColorPickerView(QWidget* parent)
    : HXSwatchColorPickerView(hx::userSwatchColors().value_or(std::vector<Color>()), parent)
{
}

HXSwatchColorPickerView::HXSwatchColorPickerView(const std::vector<Color>& swatches, QWidget* parent)
    : HXColorChipView(parent), m_swatchColors(swatches)
{
    setUpSlots();
}

void HXSwatchColorPickerView::setUpSlots()
{
    // Slots come in full rows: 14 swatches give (14 + 11) / 12 = 2 rows and 24 slots, 10 of them
    // unfilled.
    const int slotCount = rowsFor(m_swatchColors.size()) * columns;
    for (int index = 0; index < slotCount; ++index)
        addChip(gridChip(index));
    setFixedSize(defaultFrameFor(m_swatchColors.size()).size().toSize());
}

QRectF HXSwatchColorPickerView::defaultFrameFor(std::size_t count)
{
    // No swatches means a zero size, so the view takes up no space.
    if (count == 0)
        return QRectF();
    return QRectF(0, 0, 163, rowsFor(count) * pitch + 7);
}

QRectF HXSwatchColorPickerView::defaultFrame()
{
    // This reads the panel afresh, while an existing view keeps the colours copied when it was
    // built; the two sizes can differ once the swatches change.
    return defaultFrameFor(hx::userSwatchColors().value_or(std::vector<Color>()).size());
}

QRectF HXSwatchColorPickerView::gridFrame() const
{
    return QRectF(3, 3, 157, rowsFor(m_swatchColors.size()) * pitch + 1);
}

int HXSwatchColorPickerView::indexOfColorChipAtPoint(QPointF point) const
{
    const int filled = int(m_swatchColors.size());
    // With fewer rectangles than swatches the whole view ignores the pointer.
    if (filled == 0 || chipCount() < filled)
        return -1;
    const int index = HXColorChipView::indexOfColorChipAtPoint(point);
    // A miss passes through as -1. With 14 swatches, slots 14 to 23 also become -1, so the crossed
    // slots can be neither highlighted nor picked.
    return index < filled ? index : -1;
}

std::optional<Color> HXSwatchColorPickerView::pickedColorAt(int index) const
{
    if (index < 0 || index >= int(m_swatchColors.size()))
        return std::nullopt;
    return m_swatchColors[std::size_t(index)];
}

std::optional<Color> HXSwatchColorPickerView::hoverColorAt(int index) const { return pickedColorAt(index); }

bool HXSwatchColorPickerView::sendPick(const std::optional<Color>& color)
{
    return m_delegate && m_delegate->swatchColorPickerViewDidPickColor(*this, color);
}

void HXSwatchColorPickerView::draw(QPainter& painter) const
{
    if (m_swatchColors.empty())
        return;
    fillGrid(painter, gridFrame());
    painter.save();
    // An alpha of 51 out of 255 is 20 percent black. The pen affects only the crosses, as fillRect
    // does not use it.
    painter.setPen(QPen(QColor(0, 0, 0, 51), 1));
    for (int index = 0; index < chipCount(); ++index) {
        const QRectF slot = chipRect(index);
        if (index < int(m_swatchColors.size())) {
            painter.fillRect(slot, m_swatchColors[std::size_t(index)].toQColor());
            continue;
        }
        painter.fillRect(slot, Qt::white);
        const QRectF inner = slot.adjusted(1, 1, -1, -1);
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.bottomLeft(), inner.topRight());
    }
    painter.restore();
    const int hovered = selectedIndex();
    // The highlight comes last, over its neighbours, and its bound is the number of swatches, not
    // of slots.
    if (hovered >= 0 && hovered < int(m_swatchColors.size()))
        drawHoveredChip(painter, chipRect(hovered), m_swatchColors[std::size_t(hovered)]);
}

void HXSwatchColorPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

} // namespace tdr
