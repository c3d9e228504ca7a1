#include "Classes/DataManager/PlaceholderThoughtGroupView.h"

#include "Platform/IndexSet.h"

#include <QGuiApplication>
#include <QPalette>

namespace tdr {

namespace {
// What a new canvas paints before a document sets its background: the desktop's text background.
Color canvasBackgroundColor()
{
    return Color::fromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Base), Color::Space::deviceRGB);
}
} // namespace

PlaceholderThoughtGroupView::PlaceholderThoughtGroupView()
    : m_id(QUuid::createUuid()), m_backgroundColor(canvasBackgroundColor()), m_textNotePadding(8.0, 4.0)
{
}

IndexSet PlaceholderThoughtGroupView::usedUniqueIDs() const
{
    return IndexSet();
}

IndexSet PlaceholderThoughtGroupView::selectedNoteIndexes() const
{
    return IndexSet();
}

} // namespace tdr
