#pragma once
// Note text in the font the measuring and drawing tests pin, so their figures do not depend on
// the machine's fonts.
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

namespace tdrtest {

inline QFont pinned(double size)
{
    return tdr::fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), size);
}

inline tdr::AttributedString text(const QString& string, double size = 12)
{
    return tdr::AttributedString(string, tdr::TextAttributes{.font = pinned(size)});
}

} // namespace tdrtest
