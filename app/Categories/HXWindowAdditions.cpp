#include "Categories/HXWindowAdditions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tdr::hx {

namespace {

// The widget that should have the keyboard after the commit: an editor's own control when the
// editor is part of one.
QWidget* responderToRestore(QWidget* focus)
{
    if (!focus)
        return nullptr;
    QWidget* parent = focus->parentWidget();
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent->focusPolicy() != Qt::NoFocus ? parent : nullptr;
    return focus;
}

} // namespace

void placeTopCenter(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    window.move(int((visible.width() - frame.width()) * 0.5), visible.top());
}

void endEditingAndCommit(QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != window.window())
        focus = nullptr;
    const QPointer<QWidget> noted = responderToRestore(focus);
    window.setFocus(Qt::OtherFocusReason);
    // A window that does not take the keyboard: the editing widget loses it all the same.
    if (focus && QApplication::focusWidget() == focus)
        focus->clearFocus();
    if (noted)
        noted->setFocus(Qt::OtherFocusReason);
}

QPointF convertWindowLocationToScreenLocation(const QWidget* window, QPointF location)
{
    return window ? window->mapToGlobal(location) : QPointF();
}

QPointF convertScreenLocationToWindowLocation(const QWidget* window, QPointF location)
{
    return window ? window->mapFromGlobal(location) : QPointF();
}

} // namespace tdr::hx
