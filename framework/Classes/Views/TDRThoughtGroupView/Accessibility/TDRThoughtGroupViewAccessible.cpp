/*
 * Presents the canvas to Qt's accessibility as one run of children, the note elements first and
 * the widget's own children after them. childCount(), child() and indexOfChild() share that
 * numbering and must change together. Each asks the canvas for its list, so the first such call
 * after a layout makes the elements. The pointers handed out stay owned elsewhere and are not for
 * the caller to delete.
 */
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRThoughtGroupViewAccessible.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRAccessibilityElement.h"

namespace tdr {

TDRThoughtGroupViewAccessible::TDRThoughtGroupViewAccessible(TDRThoughtGroupView* canvas)
    : QAccessibleWidget(canvas)
{
}

QAccessibleInterface* TDRThoughtGroupViewAccessible::factory(const QString& className, QObject* object)
{
    // Qt offers a factory other class names too, and null lets it go on looking for an interface
    // elsewhere.
    if (className != QLatin1String(TDRThoughtGroupView::staticMetaObject.className()))
        return nullptr;
    auto* canvas = qobject_cast<TDRThoughtGroupView*>(object);
    return canvas ? new TDRThoughtGroupViewAccessible(canvas) : nullptr;
}

TDRThoughtGroupView* TDRThoughtGroupViewAccessible::canvas() const
{
    // The static cast holds because the constructor accepts nothing but a canvas.
    return static_cast<TDRThoughtGroupView*>(widget());
}

QList<QAccessibleInterface*> TDRThoughtGroupViewAccessible::selectedChildren() const
{
    QList<QAccessibleInterface*> selected;
    // The list looped over is a temporary, but the canvas's own list shares its elements, so the
    // raw pointers stay good until that one is dropped.
    for (const auto& element : canvas()->accessibilitySelectedChildren())
        selected.append(element.get());
    return selected;
}

int TDRThoughtGroupViewAccessible::childCount() const
{
    return int(canvas()->accessibilityChildren().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* TDRThoughtGroupViewAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const auto& elements = canvas()->accessibilityChildren();
    if (size_t(index) < elements.size())
        return elements[size_t(index)].get();
    // Widget children are numbered on from the notes: with three notes, child 3 is widget child 0,
    // and indexOfChild() adds the 3 back.
    return QAccessibleWidget::child(index - int(elements.size()));
}

int TDRThoughtGroupViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto& elements = canvas()->accessibilityChildren();
    for (size_t index = 0; index < elements.size(); ++index) {
        if (elements[index].get() == child)
            return int(index);
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    // A miss has to stay -1, as adding the note count to it would name a real child.
    return widgetIndex < 0 ? -1 : widgetIndex + int(elements.size());
}

QString TDRThoughtGroupViewAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return canvas()->accessibilityTitle().value_or(QString());
    case QAccessible::UserText:
        return canvas()->accessibilityIdentifier();
    default:
        return QAccessibleWidget::text(type);
    }
}

} // namespace tdr
