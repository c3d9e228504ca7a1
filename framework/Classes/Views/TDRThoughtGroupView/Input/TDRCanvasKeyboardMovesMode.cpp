// Movement mode: switching it and the heads-up panel that names the mode after each switch.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/TDRLocalize.h"

#include <QApplication>
#include <QLabel>

namespace tdr {

namespace {

// The label is the first direct child of the content view, which is how
// showMovementModeNotificationPane finds it again; a widget added before it would leave the panel
// unshown.
std::shared_ptr<MQNotificationPanel> makeMoveModeNotificationPanel()
{
    auto panel = std::make_shared<MQNotificationPanel>(QRectF(0, 0, 300, 80));
    auto* field = new QLabel(panel->contentView());
    // 25 above, 30 for the label and 25 below fill the 80 of height, and the full width of 300
    // lets AlignCenter centre the words across the panel.
    field->setGeometry(0, 25, 300, 30);
    field->setTextInteractionFlags(Qt::NoTextInteraction);
    field->setAutoFillBackground(false);
    field->setWordWrap(false);
    field->setFrameShape(QFrame::NoFrame);
    field->setAlignment(Qt::AlignCenter);
    QFont font = fontWithSize(QApplication::font(), 26.0);
    font.setWeight(QFont::Light);
    field->setFont(font);
    field->setForegroundRole(QPalette::WindowText);
    // Only a starting text: each showing writes the current mode's words over it.
    field->setText(TDRLocalize::string(QStringLiteral("Movement Mode")));
    return panel;
}

} // namespace

void TDRThoughtGroupView::toggleMovementMode(const ValidatedUserInterfaceItem*)
{
    // Goes through the setter instead of flipping the field, so a toggle takes the same path as
    // any other change of the mode.
    setArrowKeysMoveNotes(!m_arrowKeysMoveNotes);
}

const std::shared_ptr<MQNotificationPanel>& TDRCanvasKeyboardMoves::moveModeNotificationPanel()
{
    if (!m_moveModeNotificationPanel)
        m_moveModeNotificationPanel = makeMoveModeNotificationPanel();
    // The reference is to the member itself, so a later setMoveModeNotificationPanel changes what
    // it refers to.
    return m_moveModeNotificationPanel;
}

void TDRCanvasKeyboardMoves::setMoveModeNotificationPanel(std::shared_ptr<MQNotificationPanel> panel)
{
    m_moveModeNotificationPanel = std::move(panel);
}

void TDRCanvasKeyboardMoves::showMovementModeNotificationPane(QWidget* window,
                                                            MQNotificationPanelVerticalAlignment alignment)
{
    // A copy, not the reference, keeps this panel alive to the end of the call even if the member
    // is replaced meanwhile.
    const std::shared_ptr<MQNotificationPanel> panel = moveModeNotificationPanel();
    if (!panel) {
        logger.error(QStringLiteral("Could not create move mode notification panel."));
        return;
    }
    const QList<QWidget*> subviews = panel->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // first() must not be called on an empty list; the cast gives null for a widget that is not a
    // QLabel.
    auto* field = subviews.isEmpty() ? nullptr : qobject_cast<QLabel*>(subviews.first());
    if (!field)
        return;
    // The label's font, colour and alignment stay; only the words change.
    field->setText(TDRLocalize::string(m_view.arrowKeysMoveNotes() ? QStringLiteral("Movement Mode")
                                                            : QStringLiteral("Selection Mode")));
    panel->showCenteredRelative(window, alignment, movementModePanelSeconds);
}

} // namespace tdr
