#pragma once
// Controls kept in step with a preference key both ways: a user change writes the key, and a
// change of the key (from anywhere in the process) shows in the control. Each binding lives as
// long as the returned subscription.
#include "Platform/UserDefaults.h"

#include <QString>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QSlider;

namespace tdr {

// A check box (or any checkable button) and a flag.
[[nodiscard]] UserDefaults::Subscription bindChecked(QAbstractButton& button, const QString& key);
// A pop-up whose items carry whole numbers as data (their tags) and an integer: the item with
// the stored tag is selected; a tag no item has leaves the selection as it is.
[[nodiscard]] UserDefaults::Subscription bindSelectedTag(QComboBox& popUp, const QString& key);
// A number field and a floating-point number.
[[nodiscard]] UserDefaults::Subscription bindDoubleValue(QDoubleSpinBox& field, const QString& key);
// A slider from 0 to 100 and a fraction from 0 to 1.
[[nodiscard]] UserDefaults::Subscription bindFraction(QSlider& slider, const QString& key);

} // namespace tdr
