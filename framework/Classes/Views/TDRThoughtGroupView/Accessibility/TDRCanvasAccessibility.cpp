// The canvas's answers to assistive software: its title and identifier, and one element per
// laid-out note, made on the first request after a layout (every layout drops them).
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRCanvasAccessibility.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRAccessibilityElement.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRThoughtGroupViewAccessible.h"
#include "Platform/TDRLocalize.h"

#include <QAccessible>

namespace tdr {

using canvasindexes::holdsIndex;

// Keeps a list of accessible elements in the same order as the canvas's laid-out rectangles, so an
// element's position in a list made here is its note index. children() makes the list when none is
// held and hands back that same list until it is dropped or replaced, while selectedChildren() and
// updateFrames() work only on a list already there. The canvas methods further down pass their
// calls straight to this object. It holds the canvas by reference, so the canvas must outlive it.
TDRCanvasAccessibility::TDRCanvasAccessibility(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasAccessibility::~TDRCanvasAccessibility() = default;

void TDRCanvasAccessibility::installFactory()
{
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // Qt gets the factory a single time however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(&TDRThoughtGroupViewAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
}

std::optional<QString> TDRCanvasAccessibility::title() const
{
    return m_view.numberOfNotes() > 0 ? TDRLocalize::string(QStringLiteral("notes view"))
                                      : TDRLocalize::string(QStringLiteral("empty notes view"));
}

const TDRCanvasAccessibility::Elements& TDRCanvasAccessibility::children()
{
    // A list that is present but empty counts as made, so a board without notes is not gone
    // through again on each request. The returned reference holds until the list is reset or
    // replaced.
    if (m_elements)
        return *m_elements;
    Elements elements;
    elements.reserve(m_view.laidOutRects().size());
    for (size_t index = 0; index < m_view.laidOutRects().size(); ++index) {
        const TDRThoughtGroupView::NoteType kind = m_view.noteType(qint64(index));
        auto* element = new TDRAccessibilityElement(qint64(index), kind, m_view);
        element->setRole(kind == TDRThoughtGroupView::NoteType::image ? QAccessible::Graphic
                                                                      : QAccessible::EditableText);
        element->setFrameInParentSpace(m_view.laidOutRects()[index]);
        // Qt's cache owns the element (it would take it anyway once a client asks for its id);
        // dropping the list deletes it there, so no client keeps a dangling one.
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(element);
        // The deleter removes the element through its id, because a plain delete would leave Qt's
        // cache with a pointer to freed memory. It runs when the last shared pointer goes, so a
        // copied list, such as a selection, keeps its elements past a drop.
        elements.emplace_back(element, [id](TDRAccessibilityElement*) { QAccessible::deleteAccessibleInterface(id); });
    }
    m_elements = std::move(elements);
    return *m_elements;
}

TDRCanvasAccessibility::Elements TDRCanvasAccessibility::selectedChildren() const
{
    Elements selected;
    if (!m_elements)
        return selected;
    for (const auto& element : *m_elements) {
        if (element->isSelected())
            selected.push_back(element);
    }
    return selected;
}

void TDRCanvasAccessibility::updateFrames()
{
    if (!m_elements)
        return;
    for (const auto& element : *m_elements) {
        const qint64 index = element->noteIndex();
        // The index is checked before the subscript, since the layout may hold fewer rectangles
        // than the list has elements: with two rectangles, index 2 gets an empty frame.
        const bool laidOut = holdsIndex(m_view.laidOutRects(), index);
        element->setFrameInParentSpace(laidOut ? m_view.laidOutRects()[size_t(index)] : QRectF());
    }
}

// ---- The canvas's accessibility, forwarded ---------------------------------------------------------

void TDRThoughtGroupView::installAccessibilityFactory()
{
    TDRCanvasAccessibility::installFactory();
}

std::optional<QString> TDRThoughtGroupView::accessibilityTitle() const
{
    return m_accessibility->title();
}

const TDRThoughtGroupView::AccessibilityElements& TDRThoughtGroupView::accessibilityChildren()
{
    return m_accessibility->children();
}

TDRThoughtGroupView::AccessibilityElements TDRThoughtGroupView::accessibilitySelectedChildren() const
{
    return m_accessibility->selectedChildren();
}

const std::optional<TDRThoughtGroupView::AccessibilityElements>& TDRThoughtGroupView::accessibilityElements() const
{
    return m_accessibility->elements();
}

void TDRThoughtGroupView::setAccessibilityElements(std::optional<AccessibilityElements> elements)
{
    // Passing nullopt works like a drop, and the next accessibilityChildren() makes a new list. A
    // list passed in is served as it stands.
    m_accessibility->setElements(std::move(elements));
}

} // namespace tdr
