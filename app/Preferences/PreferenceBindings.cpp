/*
 * Links a widget to a preference key in the same sequence each time. The stored value is loaded
 * first, so that loading is not taken for a user's edit, then the widget's signal is connected to
 * write the key, and last a subscription carries later changes of the key back. That return path
 * blocks the widget's signals, so an update from the key does not write the key again.
 */
#include "Preferences/PreferenceBindings.h"

#include "Classes/Preferences/TDRPref.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace tdr {

UserDefaults::Subscription bindChecked(QAbstractButton& button, const QString& key)
{
    // The button must be checkable first, since setChecked does nothing on one that is not.
    UserDefaults& defaults = TDRPref::defaults();
    button.setCheckable(true);
    button.setChecked(defaults.boolForKey(key));
    QObject::connect(&button, &QAbstractButton::toggled, &button, [key](bool checked) {
        if (TDRPref::defaults().boolForKey(key) != checked)
            TDRPref::defaults().setValue(QVariant(checked), key);
    });
    // The subscription can outlive the button, so it holds a QPointer, which turns null when the
    // button is destroyed.
    return defaults.subscribe(key, [target = QPointer(&button)](const QString& changed) {
        if (!target)
            return;
        const QSignalBlocker blocker(target.data());
        target->setChecked(TDRPref::defaults().boolForKey(changed));
    });
}

namespace {

void selectTag(QComboBox& popUp, qint64 tag)
{
    const int index = popUp.findData(QVariant(tag));
    if (index >= 0)
        popUp.setCurrentIndex(index);
}

} // namespace

UserDefaults::Subscription bindSelectedTag(QComboBox& popUp, const QString& key)
{
    UserDefaults& defaults = TDRPref::defaults();
    selectTag(popUp, defaults.integerForKey(key));
    // Qt emits activated for the user's choices only, so selecting an item from code writes
    // nothing.
    QObject::connect(&popUp, &QComboBox::activated, &popUp, [key, target = &popUp](int index) {
        TDRPref::defaults().setValue(QVariant(target->itemData(index).toLongLong()), key);
    });
    return defaults.subscribe(key, [target = QPointer(&popUp)](const QString& changed) {
        if (!target)
            return;
        const QSignalBlocker blocker(target.data());
        selectTag(*target, TDRPref::defaults().integerForKey(changed));
    });
}

UserDefaults::Subscription bindDoubleValue(QDoubleSpinBox& field, const QString& key)
{
    UserDefaults& defaults = TDRPref::defaults();
    // The field clamps and rounds to its own range and decimals, so set those before binding.
    field.setValue(defaults.doubleForKey(key));
    QObject::connect(&field, &QDoubleSpinBox::valueChanged, &field, [key](double value) {
        if (TDRPref::defaults().doubleForKey(key) != value)
            TDRPref::defaults().setValue(QVariant(value), key);
    });
    return defaults.subscribe(key, [target = QPointer(&field)](const QString& changed) {
        if (!target)
            return;
        const QSignalBlocker blocker(target.data());
        target->setValue(TDRPref::defaults().doubleForKey(changed));
    });
}

UserDefaults::Subscription bindFraction(QSlider& slider, const QString& key)
{
    UserDefaults& defaults = TDRPref::defaults();
    slider.setRange(0, 100);
    // Rounding matters: 0.29 * 100.0 comes out just under 29, and plain truncation would show 28.
    slider.setValue(int(std::lround(defaults.doubleForKey(key) * 100.0)));
    QObject::connect(&slider, &QSlider::valueChanged, &slider,
                     [key](int value) { TDRPref::defaults().setValue(QVariant(value / 100.0), key); });
    return defaults.subscribe(key, [target = QPointer(&slider)](const QString& changed) {
        if (!target)
            return;
        // Without the blocker a stored 0.256 would move the slider to 26 and be written back as
        // 0.26.
        const QSignalBlocker blocker(target.data());
        target->setValue(int(std::lround(TDRPref::defaults().doubleForKey(changed) * 100.0)));
    });
}

} // namespace tdr
