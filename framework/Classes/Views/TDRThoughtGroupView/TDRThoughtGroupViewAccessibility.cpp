// The canvas's answers to assistive software: its title and identifier, and one element per
// laid-out note, made on the first request after a layout (every layout drops them).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRThoughtGroupView/qt/TDRAccessibilityElement.h"
#include "Classes/Views/TDRThoughtGroupView/qt/TDRThoughtGroupViewAccessible.h"
#include "Platform/TDRLocalize.h"

#include <QAccessible>

namespace tdr {

using canvasindexes::holdsIndex;

void TDRThoughtGroupView::installAccessibilityFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&TDRThoughtGroupViewAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
}

std::optional<QString> TDRThoughtGroupView::accessibilityTitle() const
{
    return numberOfNotes() > 0 ? TDRLocalize::string(QStringLiteral("notes view"))
                               : TDRLocalize::string(QStringLiteral("empty notes view"));
}

const TDRThoughtGroupView::AccessibilityElements& TDRThoughtGroupView::accessibilityChildren()
{
    if (m_accessibilityElements)
        return *m_accessibilityElements;
    AccessibilityElements elements;
    elements.reserve(laidOutRects().size());
    for (size_t index = 0; index < laidOutRects().size(); ++index) {
        const NoteType kind = noteType(qint64(index));
        auto* element = new TDRAccessibilityElement(qint64(index), kind, *this);
        element->setRole(kind == NoteType::image ? QAccessible::Graphic : QAccessible::EditableText);
        element->setFrameInParentSpace(laidOutRects()[index]);
        // Qt's cache owns the element (it would take it anyway once a client asks for its id);
        // dropping the list deletes it there, so no client keeps a dangling one.
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(element);
        elements.emplace_back(element, [id](TDRAccessibilityElement*) { QAccessible::deleteAccessibleInterface(id); });
    }
    m_accessibilityElements = std::move(elements);
    return *m_accessibilityElements;
}

TDRThoughtGroupView::AccessibilityElements TDRThoughtGroupView::accessibilitySelectedChildren() const
{
    AccessibilityElements selected;
    if (!m_accessibilityElements)
        return selected;
    for (const auto& element : *m_accessibilityElements) {
        if (element->isSelected())
            selected.push_back(element);
    }
    return selected;
}

void TDRThoughtGroupView::updateAccessibilityFrames()
{
    if (!m_accessibilityElements)
        return;
    for (const auto& element : *m_accessibilityElements) {
        const qint64 index = element->noteIndex();
        const bool laidOut = holdsIndex(laidOutRects(), index);
        element->setFrameInParentSpace(laidOut ? laidOutRects()[size_t(index)] : QRectF());
    }
}

} // namespace tdr
