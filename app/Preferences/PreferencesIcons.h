#pragma once
// The preferences toolbar's own pictures, drawn in the palette's text colour so they read on
// light and dark windows alike.
#include <QIcon>

namespace tdr {

enum class PreferencesIcon { general, notes, shapes };

QIcon preferencesIcon(PreferencesIcon which);

} // namespace tdr
