// The default colours of new notes and shapes: the four pickers and what they store.
#include "Preferences/ORLPreferencesPanelController.h"

#include "Classes/Preferences/TDRPref.h"
#include "Controls/HXColorPickerButton.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Platform/ColorPanel.h"

#include <QByteArray>

namespace tdr {

namespace {

// Taken from the picker's class, so that pickerSender and changeColor agree with the picker on
// which tag asks for the panel.
constexpr int colorPanelEntryTag = HXColorPickerButton::otherColorTag;

std::vector<Color> fillRow()
{
    // Red stands first and is also the colour changeColor stores when a fill arrives without one.
    return {redFillColor(), yellowFillColor(), greenFillColor(), blueFillColor(), pinkFillColor()};
}

std::vector<Color> borderRow()
{
    // Black takes the place of red; the other four match the fills position by position.
    return {Color::blackColor(), yellowBorderColor(), greenBorderColor(), blueBorderColor(), pinkBorderColor()};
}

// A picker's action as the controller's action receives it: tag -1 asks for the colour panel,
// else the colour the picker's sender carries (none for no colour).
CommandSender pickerSender(const QObject* pickerSender)
{
    const bool panel = HXColorPickerButton::isColorPanelRequest(pickerSender);
    // A chosen colour gets tag 0, which differs from the panel's tag, so changeColor stores it
    // instead of opening the panel. The payload stays invalid for a panel request and for no
    // colour; the tag tells the two apart.
    CommandSender sender{.kind = CommandSender::Kind::control, .tag = panel ? colorPanelEntryTag : 0,
                         .payload = QVariant()};
    if (!panel)
        if (const std::optional<Color> color = HXColorPickerButton::colorOfSender(pickerSender))
            sender.payload = QVariant::fromValue(*color); // kept exactly, colour space and all
    return sender;
}

} // namespace

std::optional<Color> ORLPreferencesPanelController::storedColor(const QString& key)
{
    const std::optional<QVariant> value = TDRPref::defaults().objectForKey(key);
    // The empty string stored for "no border colour" is not a byte array, so it ends here as none,
    // just like a missing key.
    if (!value || value->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return unarchive<Color>(value->toByteArray());
}

// Dereferences the four pickers, so the New Notes and New Shapes panes must have been built
// before.
void ORLPreferencesPanelController::setUpColorPickers()
{
    struct Picker {
        HXColorPickerButton* button;
        QString key;
        bool isBorder;
        void (ORLPreferencesPanelController::*action)(const CommandSender&);
    };
    const Picker pickers[] = {
        {m_fillColorPicker, TDRPref::defaultFillColorDefaultKey(), false,
         &ORLPreferencesPanelController::changeDefaultFillColor},
        {m_bgShapeFillColorPicker, TDRPref::defaultBackgroundShapeFillColorDefaultKey(), false,
         &ORLPreferencesPanelController::changeDefaultBackgroundShapeFillColor},
        {m_borderColorPicker, TDRPref::defaultBorderColorDefaultKey(), true,
         &ORLPreferencesPanelController::changeDefaultBorderColor},
        {m_bgShapeBorderColorPicker, TDRPref::defaultBackgroundShapeBorderColorDefaultKey(), true,
         &ORLPreferencesPanelController::changeDefaultBackgroundShapeBorderColor},
    };
    for (const Picker& picker : pickers) {
        HXColorPickerButton& button = *picker.button;
        if (picker.isBorder) {
            // With nothing stored, or the empty string, a border picker starts on black, while a
            // fill picker below is given none.
            button.setColor(storedColor(picker.key).value_or(Color::blackColor()));
            button.setDefaultColor(Color::blackColor());
            button.setShowsDefaultColorWhenNilColorSelected(true);
            button.setColors(borderRow());
        } else {
            button.setColor(storedColor(picker.key));
            button.setColors(fillRow());
        }
        button.setUsesCustomActionAndTargetForColorPanelAction(true);
        button.setPopoverDelay(0);
        // Connected last, so setting the starting colours cannot run the action and write to the
        // preferences. The member pointer is copied into the lambda because the local array is
        // gone when a picker sends.
        connect(&button, &HXColorPickerButton::actionSent, this,
                [this, action = picker.action](QObject* sender) { (this->*action)(pickerSender(sender)); });
    }
}

// A colour from the panel takes two calls. The first, with the panel's tag, makes this controller
// the panel's target and returns with nothing stored; the second comes from the panel under the
// same action name and stores its colour. A colour picked in a row needs one call.
void ORLPreferencesPanelController::changeColor(const CommandSender& sender, const QString& key, const QString& action,
                                                bool isBorder, HXColorPickerButton* picker)
{
    const Color fallback = isBorder ? Color::blackColor() : redFillColor();
    // The kind is tested as well as the tag, so that a sender from the panel is always taken as a
    // choice and never opens the panel again.
    if (sender.kind != CommandSender::Kind::colorPanel && sender.tag == colorPanelEntryTag) {
        ColorPanel& panel = ColorPanel::shared();
        panel.setTarget(this);
        panel.setAction(action);
        panel.setColor(storedColor(key).value_or(fallback));
        panel.orderFront();
        return;
    }
    // Stays none unless the payload is a Color or a valid QColor; an invalid QColor counts as no
    // colour.
    std::optional<Color> color;
    if (sender.payload.metaType() == QMetaType::fromType<Color>())
        color = sender.payload.value<Color>();
    else if (sender.payload.metaType() == QMetaType::fromType<QColor>() && sender.payload.value<QColor>().isValid())
        color = Color::fromQColor(sender.payload.value<QColor>());
    // A fill is never stored as none, whereas for a border none is a real choice and goes on to
    // the empty string below.
    if (!color && !isBorder)
        color = redFillColor();
    if (color) {
        // If the colour cannot be archived, the key keeps its former value.
        if (const std::optional<QByteArray> archive = archived(*color))
            TDRPref::defaults().setValue(QVariant(*archive), key);
    } else {
        TDRPref::defaults().setValue(QVariant(QStringLiteral("")), key);
    }
    // A colour from the panel did not pass through the picker, which would go on showing the old
    // one. The picker is null if the action arrives before the panes are built.
    if (sender.kind == CommandSender::Kind::colorPanel && picker)
        picker->setColor(color);
}

void ORLPreferencesPanelController::changeDefaultFillColor(const CommandSender& sender)
{
    // The name must match the one registered in the constructor, or the panel's answer would not
    // find its way back here.
    changeColor(sender, TDRPref::defaultFillColorDefaultKey(), QStringLiteral("changeDefaultFillColor:"), false,
                m_fillColorPicker);
}

void ORLPreferencesPanelController::changeDefaultBorderColor(const CommandSender& sender)
{
    changeColor(sender, TDRPref::defaultBorderColorDefaultKey(), QStringLiteral("changeDefaultBorderColor:"), true,
                m_borderColorPicker);
}

void ORLPreferencesPanelController::changeDefaultBackgroundShapeFillColor(const CommandSender& sender)
{
    // Shapes have their own keys and picker, so a choice here leaves the colours of new notes
    // untouched.
    changeColor(sender, TDRPref::defaultBackgroundShapeFillColorDefaultKey(),
                QStringLiteral("changeDefaultBackgroundShapeFillColor:"), false, m_bgShapeFillColorPicker);
}

void ORLPreferencesPanelController::changeDefaultBackgroundShapeBorderColor(const CommandSender& sender)
{
    changeColor(sender, TDRPref::defaultBackgroundShapeBorderColorDefaultKey(),
                QStringLiteral("changeDefaultBackgroundShapeBorderColor:"), true, m_bgShapeBorderColorPicker);
}

} // namespace tdr
