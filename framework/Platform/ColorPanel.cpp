/*
 * Keeps one colour dialog for the whole application and passes picks on as commands. A pick
 * arrives through the dialog's currentColorChanged signal or a direct call to userDidPickColor(),
 * which stores the colour, brings the dialog in line and sends it to the target or along the
 * responder chain. setColor() only stores and shows. Both block the dialog's signals while they
 * change it, so a change from code does not come back as a pick.
 */
#include "Platform/ColorPanel.h"

#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QPointer>
#include <QSignalBlocker>

namespace tdr {

namespace {

ColorPanel* g_shared = nullptr;
// A function-local static, so the provider can be installed before the panel is made.
ColorPanel::ChainProvider& chainProvider()
{
    static ColorPanel::ChainProvider provider;
    return provider;
}

} // namespace

struct ColorPanel::Private {
    QPointer<QColorDialog> dialog;
    std::unique_ptr<SharedPanelWindow> window;
};

ColorPanel& ColorPanel::shared()
{
    if (!g_shared) {
        g_shared = new ColorPanel();
        // Forgotten with the application; its dialog is a top-level widget the application's end
        // takes care of.
        QObject::connect(qApp, &QObject::destroyed, [] { g_shared = nullptr; });
    }
    return *g_shared;
}

bool ColorPanel::sharedExists() { return g_shared != nullptr; }

ColorPanel::ColorPanel() : d(std::make_unique<Private>())
{
    auto* dialog = new QColorDialog();
    dialog->setObjectName(QStringLiteral("ColorPanel"));
    dialog->setWindowTitle(QCoreApplication::translate("Tandrel/ColorPanel", "Colors"));
    // A panel, not a question: no OK or Cancel, every pick applies at once.
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
    dialog->setModal(false);
    d->dialog = dialog;
    QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog,
                     [this](const QColor& color) { userDidPickColor(color); });
    d->window = std::make_unique<SharedPanelWindow>(dialog);
}

ColorPanel::~ColorPanel() = default;

void ColorPanel::setColor(const Color& color)
{
    // Kept as given, while the dialog gets only the paintable form: a pattern shows as mid gray,
    // yet color() still returns the pattern.
    m_color = color;
    const QSignalBlocker blocker(d->dialog.data());
    d->dialog->setCurrentColor(color.toQColor());
}

void ColorPanel::setResponderChainProvider(ChainProvider provider) { chainProvider() = std::move(provider); }

QWidget* ColorPanel::lastActiveWindow() const { return d->window->lastActiveWindow(); }

void ColorPanel::orderFront() { d->window->orderFront(); }

bool ColorPanel::isVisible() const { return d->window->isVisible(); }

void ColorPanel::close() { d->window->close(); }

void ColorPanel::userDidPickColor(const QColor& color)
{
    m_color = Color::fromQColor(color);
    {
        const QSignalBlocker blocker(d->dialog.data());
        // A pick made in the dialog is already shown there; a colour handed in by code may not be.
        if (d->dialog->currentColor() != color)
            d->dialog->setCurrentColor(color);
    }
    const CommandSender sender{.kind = CommandSender::Kind::colorPanel, .tag = 0, .payload = QVariant(color)};
    // With both set the chain is not tried, even when the target does not respond to the action.
    if (m_target && !m_action.isEmpty()) {
        if (m_target->respondsToAction(m_action))
            m_target->performAction(m_action, sender);
        return;
    }
    d->window->sendAlongChain(chainProvider(), changeColorAction, sender);
}

QColorDialog* ColorPanel::dialog() const { return d->dialog.data(); }

} // namespace tdr
