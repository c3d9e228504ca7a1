#pragma once
// The canvas's accessible interface: the canvas's title and identifier, and the notes' elements
// (TDRAccessibilityElement) as its first children, followed by its child widgets (the note editor
// during an edit). The canvas installs the factory that makes it (installAccessibilityFactory).
#include <QAccessibleWidget>

namespace tdr {

class TDRThoughtGroupView;

class TDRThoughtGroupViewAccessible : public QAccessibleWidget {
public:
    explicit TDRThoughtGroupViewAccessible(TDRThoughtGroupView* canvas);

    // Qt's factory for the canvas class; null for any other.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    // The selected notes' elements (Qt 6.4 offers no selection interface to carry them).
    QList<QAccessibleInterface*> selectedChildren() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;

private:
    TDRThoughtGroupView* canvas() const;
};

} // namespace tdr
