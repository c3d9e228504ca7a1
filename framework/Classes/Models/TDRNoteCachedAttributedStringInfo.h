#pragma once
// A note's display-string cache: the string last built and the arguments it was built for. It
// belongs to no stored, transported or copied form of the note.
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"

#include <QFont>
#include <optional>

namespace tdr {

struct TDRNote::CachedAttributedStringInfo {
    // The very string handed out; copies share its data.
    AttributedString attributedString;
    // The arguments as given (not the font made from them); none where none was given.
    std::optional<QFont> font;
    std::optional<Color> textColor;
    std::optional<Color> backgroundColor;
    bool rightToLeft = false;
};

} // namespace tdr
