#include "Inspector/ORLInspectorViewController.h"

#include <QWidget>

namespace tdr {

ORLInspectorViewController::ORLInspectorViewController() = default;

ORLInspectorViewController::ORLInspectorViewController(ORLMainWindowController* mainWindowController)
    : m_mainWindowController(mainWindowController)
{
}

ORLInspectorViewController::~ORLInspectorViewController()
{
    if (m_view && !m_view->parent())
        delete m_view;
}

void ORLInspectorViewController::setMainWindowController(ORLMainWindowController* mainWindowController)
{
    m_mainWindowController = mainWindowController;
}

QWidget* ORLInspectorViewController::view()
{
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("inspectorView"));
        // An empty pane in the window's colour until its sections exist.
        m_view->setAutoFillBackground(true);
    }
    return m_view;
}

} // namespace tdr
