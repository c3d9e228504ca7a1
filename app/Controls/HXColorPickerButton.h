#pragma once
// The application's colour button: a rounded button filled with its colour and a pull-down arrow.
// Holding a press for `popoverDelay` seconds (0.4 on creation), or a plain click with a delay of
// 0, a Meta-click or a right-click, opens the palette under it: the caller's row of colours, the
// 120-chip grid, the user's saved colours and "Show Colors...". A quick click sends the action
// instead.
//
// The action is the signal `actionSent(sender)`; the receiver reads the colour from the sender:
//   - the button itself (a quick click): its `color()`, and `defaultColor()` for none;
//   - a chip view (a pick; Controls/HXColorPickerViews.h): its `selectedColor()`, none meaning
//     no colour;
//   - the "Show Colors..." HXHighlightedButton, tag -1, under the custom colour-panel action: a
//     request to open the shared colour panel.
// Without the custom action "Show Colors..." orders the shared colour panel front, and the button
// takes the panel's colours through "changeColor:" (Platform/ColorPanel.h).
//
// The palette is a popup rebuilt at every showing. It hides after every pick, after "Show
// Colors...", when the button's window deactivates or any window activates, when the button is
// disabled or moves to another parent; the widget that had the focus gets it back.
//
// Files: HXColorPickerButton.cpp (the button, its press and its picks), ...Drawing.cpp,
// ...Palette.cpp (the palette's content and showing). Main thread only.
#include "Controls/HXColorPickerViews.h"
#include "Platform/Color.h"
#include "Platform/Responder.h"

#include <QAbstractButton>
#include <QPointer>
#include <optional>
#include <vector>

class QTimer;

namespace tdr {

class HXHighlightedButton;

class HXColorPickerButton : public QAbstractButton,
                            public ActionTable,
                            public HXColorPickerViewDelegate,
                            public HXColorPickerRowDelegate,
                            public HXSwatchColorPickerViewDelegate {
    Q_OBJECT
public:
    // The tag of "Show Colors...": the receiver opens the colour panel.
    static constexpr int otherColorTag = -1;

    explicit HXColorPickerButton(QWidget* parent = nullptr);
    ~HXColorPickerButton() override;

    // ---- The cell's fields -----------------------------------------------------------------------

    std::optional<Color> color() const { return m_color; }
    void setColor(const std::optional<Color>& color);
    std::optional<Color> defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const std::optional<Color>& color);
    // The colour drawn: the colour, else the default colour, else black.
    Color shownColor() const;
    double popoverDelay() const { return m_popoverDelay; }
    void setPopoverDelay(double seconds) { m_popoverDelay = seconds; }
    // True only while the palette is being shown.
    bool isLoadingPopover() const { return m_loadingPopover; }
    // The 13-point system font's baseline offset, measured once.
    double fontBaselineOffset() const { return m_fontBaselineOffset; }

    // ---- The button's own fields -----------------------------------------------------------------

    // The caller's row; none installs the default row (black and the four text colours), an empty
    // row leaves the palette without one.
    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(const std::optional<std::vector<Color>>& colors);
    static std::vector<Color> defaultColors();
    bool usesCustomActionAndTargetForColorPanelAction() const { return m_customPanelAction; }
    void setUsesCustomActionAndTargetForColorPanelAction(bool uses) { m_customPanelAction = uses; }
    // A none pick leaves the default colour showing; otherwise the former colour comes back.
    bool showsDefaultColorWhenNilColorSelected() const { return m_showsDefaultWhenNil; }
    void setShowsDefaultColorWhenNilColorSelected(bool shows) { m_showsDefaultWhenNil = shows; }
    // Takes the focus on a click and the colour panel's colours.
    bool usesColorWellBehavior() const { return m_colorWellBehavior; }
    void setUsesColorWellBehavior(bool uses);

    // ---- The palette -----------------------------------------------------------------------------

    // A new palette content: 169 wide, 189 high less 19 without a row, plus the swatches' height
    // and 1 with swatches. `swatches` stands in for the colour panel's (tests).
    QWidget* colorPaletteHolderView(const std::optional<std::vector<Color>>& swatches = std::nullopt) const;
    bool isShowingColorPalette() const;
    void setShowsColorPalette(bool shows);
    void hidePalette() { setShowsColorPalette(false); }
    // The palette while it shows; null otherwise.
    QWidget* paletteWindow() const;

    // ---- Actions -----------------------------------------------------------------------------------

    // The colour panel's message: the button takes the colour.
    void changeColor(const Color& color);
    // A pick from one of the palette's views: the colour (default colour for none) is set, the
    // action goes out with the view as sender, and with the flag off a none pick puts the former
    // colour back. The palette hides.
    void sendActionWithColor(const std::optional<Color>& color, QObject* pickerView);
    // The same for a colour given by another control (its represented object); the palette stays.
    void changeColorFromPalette(const std::optional<Color>& color, QObject* sender);
    // "Show Colors...": the action with tag -1 under the custom action, else the colour panel.
    void showColorPanelFromPalette(HXHighlightedButton* sender);

    bool colorPickerViewDidPickColor(HXColorPickerView& view, const std::optional<Color>& color) override;
    bool colorPickerRowViewDidPickColor(HXColorPickerRowView& view, const std::optional<Color>& color) override;
    bool swatchColorPickerViewDidPickColor(HXSwatchColorPickerView& view, const std::optional<Color>& color) override;

    // What a receiver of the action reads: the colour a sender carries (a chip view's selected
    // colour, the button's colour), and whether it asks for the colour panel (tag -1).
    static std::optional<Color> colorOfSender(const QObject* sender);
    static bool isColorPanelRequest(const QObject* sender);

    // Paints the button into any painter at its size.
    void draw(QPainter& painter) const;
    QSize sizeHint() const override;

signals:
    // The button's action (see above).
    void actionSent(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void pressDelayElapsed();
    void paletteDidHide();
    void watchWindowActivation(bool watch);

    std::vector<Color> m_colors;
    bool m_customPanelAction = false;
    bool m_showsDefaultWhenNil = false;
    bool m_colorWellBehavior = false;

    std::optional<Color> m_color;
    std::optional<Color> m_defaultColor = Color::whiteColor();
    double m_popoverDelay = 0.4;
    bool m_loadingPopover = false;
    double m_fontBaselineOffset = 0;
    QPointer<QWidget> m_palette;
    QPointer<QWidget> m_firstResponder;
    QMetaObject::Connection m_focusWindowConnection;

    // The press state machine: a press waits for the delay; each drag restarts it.
    QTimer* m_pressTimer = nullptr;
    bool m_tracking = false;
};

} // namespace tdr
