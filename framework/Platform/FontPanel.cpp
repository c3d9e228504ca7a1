#include "Platform/FontPanel.h"

#include "Platform/FontManager.h"
#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QFontDialog>
#include <QPointer>
#include <QSignalBlocker>

namespace tdr {

namespace {

FontPanel* g_shared = nullptr;
FontPanel::ChainProvider& chainProvider()
{
    static FontPanel::ChainProvider provider;
    return provider;
}

} // namespace

struct FontPanel::Private {
    QPointer<QFontDialog> dialog;
    std::unique_ptr<SharedPanelWindow> window;
};

FontPanel& FontPanel::shared()
{
    if (!g_shared) {
        g_shared = new FontPanel();
        // Forgotten with the application; its dialog is a top-level widget the application's end
        // takes care of.
        QObject::connect(qApp, &QObject::destroyed, [] { g_shared = nullptr; });
    }
    return *g_shared;
}

bool FontPanel::sharedExists() { return g_shared != nullptr; }

FontPanel::FontPanel() : d(std::make_unique<Private>())
{
    auto* dialog = new QFontDialog();
    dialog->setObjectName(QStringLiteral("FontPanel"));
    dialog->setWindowTitle(QCoreApplication::translate("Tandrel/FontPanel", "Fonts"));
    // A panel, not a question: no OK or Cancel, every pick applies at once.
    dialog->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    dialog->setModal(false);
    d->dialog = dialog;
    if (const std::optional<QFont>& selected = FontManager::shared().selectedFont())
        setPanelFont(*selected);
    QObject::connect(dialog, &QFontDialog::currentFontChanged, dialog,
                     [this](const QFont& font) { userDidPickFont(font); });
    QObject::connect(&FontManager::shared(), &FontManager::selectedFontChanged, dialog,
                     [this](const QFont& font, bool) { setPanelFont(font); });
    d->window = std::make_unique<SharedPanelWindow>(dialog);
}

FontPanel::~FontPanel() = default;

void FontPanel::setResponderChainProvider(ChainProvider provider) { chainProvider() = std::move(provider); }

QWidget* FontPanel::lastActiveWindow() const { return d->window->lastActiveWindow(); }

void FontPanel::setPanelFont(const QFont& font)
{
    const QSignalBlocker blocker(d->dialog.data());
    d->dialog->setCurrentFont(font);
}

QFont FontPanel::panelFont() const { return d->dialog->currentFont(); }

void FontPanel::orderFront() { d->window->orderFront(); }

bool FontPanel::isVisible() const { return d->window->isVisible(); }

void FontPanel::close() { d->window->close(); }

void FontPanel::userDidPickFont(const QFont& font)
{
    {
        const QSignalBlocker blocker(d->dialog.data());
        if (d->dialog->currentFont() != font)
            d->dialog->setCurrentFont(font);
    }
    FontManager::shared().setPanelFont(font);
    const CommandSender sender{.kind = CommandSender::Kind::fontManager, .tag = 0, .payload = QVariant(font)};
    d->window->sendAlongChain(chainProvider(), changeFontAction, sender);
}

QFontDialog* FontPanel::dialog() const { return d->dialog.data(); }

} // namespace tdr
