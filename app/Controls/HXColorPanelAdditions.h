#pragma once
// The colour panel's category: the user's saved colours, which the colour button's palette shows.
#include "Platform/Color.h"

#include <optional>
#include <vector>

namespace tdr::hx {

// The custom colours of the colour dialog (shared by every colour dialog of the process), in slot
// order, without the slots never set (Qt leaves those opaque white). None when they cannot be read.
std::optional<std::vector<Color>> userSwatchColors();

} // namespace tdr::hx
