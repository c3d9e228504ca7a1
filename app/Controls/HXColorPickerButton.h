#pragma once
// A colour button with a palette that drops down from it: the extra colour row (setColors), a
// "no colour" entry when the default colour stands for no colour, and "Other…" (tag -1), which
// opens the shared colour panel (Platform/ColorPanel.h) on the button's colour. Choosing a colour
// sets it and sends the button's action (`triggered` with the entry's tag: 0 for a colour or no
// colour, -1 for "Other…").
//
// With the custom action and target for the colour panel on, "Other…" only sends the action
// with tag -1, and the owner drives the panel; otherwise the button makes itself the panel's
// target and takes the panel's colours as its own, sending its action for each.
//
// A press opens the palette once it has lasted the pop-over delay (at once for 0); a shorter
// click opens the colour panel as "Other…" does.
#include "Platform/Color.h"
#include "Platform/Responder.h"

#include <QToolButton>
#include <optional>
#include <vector>

class QMenu;
class QTimer;

namespace tdr {

class HXColorPickerButton : public QToolButton, public ActionTable {
    Q_OBJECT
public:
    static constexpr int otherColorTag = -1;

    explicit HXColorPickerButton(QWidget* parent = nullptr);
    ~HXColorPickerButton() override;

    // None: no colour chosen (drawn as the default colour when it shows for none, else crossed).
    std::optional<Color> color() const { return m_color; }
    void setColor(const std::optional<Color>& color);
    std::optional<Color> defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const std::optional<Color>& color);
    bool showsDefaultColorWhenNilColorSelected() const { return m_showsDefaultWhenNil; }
    void setShowsDefaultColorWhenNilColorSelected(bool shows);
    // The colour shown: the colour, else the default colour when it shows for none.
    std::optional<Color> displayedColor() const;

    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors);

    bool usesCustomActionAndTargetForColorPanelAction() const { return m_customPanelAction; }
    void setUsesCustomActionAndTargetForColorPanelAction(bool uses) { m_customPanelAction = uses; }
    double popoverDelay() const { return m_popoverDelay; }
    void setPopoverDelay(double seconds) { m_popoverDelay = seconds; }

    // The palette, built afresh each time it opens (for tests: its actions carry the tag in
    // data() and the colour, when any, in property "color").
    QMenu* palette() const { return m_palette; }
    void rebuildPalette();
    // Chooses an entry as the palette does: a colour (none for "no colour"), or "Other…".
    void chooseColor(const std::optional<Color>& color);
    void chooseOtherColor();

signals:
    // The button's action: sent after the colour changed by the user, tag as above.
    void triggered(int tag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPalette();
    std::optional<Color> m_color;
    std::optional<Color> m_defaultColor;
    bool m_showsDefaultWhenNil = false;
    std::vector<Color> m_colors;
    bool m_customPanelAction = false;
    double m_popoverDelay = 0.5;
    QMenu* m_palette = nullptr;
    QTimer* m_pressTimer = nullptr;
    bool m_paletteShownForPress = false;
};

} // namespace tdr
