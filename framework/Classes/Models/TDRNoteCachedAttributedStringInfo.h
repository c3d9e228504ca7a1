#pragma once
// A note's display-string cache: the string last built and the arguments it was built for. It
// belongs to no stored, transported or copied form of the note.
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"

#include <QFont>
#include <memory>
#include <optional>

namespace tdr {

struct TDRNote::CachedAttributedStringInfo {
    // The arguments as given (not the font made from them); none where none was given.
    struct Arguments {
        std::optional<QFont> font;
        std::optional<Color> textColor;
        std::optional<Color> backgroundColor;
        bool rightToLeft = false;

        friend bool operator==(const Arguments&, const Arguments&) = default;
    };

    // The very string handed out; copies share its data.
    AttributedString attributedString;
    // Never null; notes asked alike share it.
    std::shared_ptr<const Arguments> arguments;
};

} // namespace tdr
