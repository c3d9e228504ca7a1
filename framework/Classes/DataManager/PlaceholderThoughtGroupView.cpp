#include "Classes/DataManager/PlaceholderThoughtGroupView.h"

#include "Classes/DataManager/DesktopColors.h"
#include "Platform/IndexSet.h"

namespace tdr {

// The desktop colour is read once, here; later desktop changes are not followed.
PlaceholderThoughtGroupView::PlaceholderThoughtGroupView()
    : m_id(QUuid::createUuid()), m_backgroundColor(desktopTextBackgroundColor()), m_textNotePadding(8.0, 4.0)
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
