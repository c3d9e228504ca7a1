/*
 * Answers each colour request through one shared palette lookup that differs only by role and
 * keeps nothing between calls.
 */
#include "Classes/DataManager/DesktopColors.h"

#include "Platform/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace tdr {

namespace {
Color paletteColor(QPalette::ColorRole role)
{
    // The Active group is named outright, so the answer does not depend on whether a window has
    // focus.
    return Color::fromQColor(QGuiApplication::palette().color(QPalette::Active, role), Color::Space::deviceRGB);
}
} // namespace

Color desktopTextColor()
{
    return paletteColor(QPalette::Text);
}

Color desktopTextBackgroundColor()
{
    return paletteColor(QPalette::Base);
}

} // namespace tdr
