#include "Platform/FontPanel.h"

#include "Platform/FontManager.h"
#include "Platform/FontUtilities.h"
#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace tdr {

namespace {

FontPanel* g_shared = nullptr;
FontPanel::ChainProvider& chainProvider()
{
    static FontPanel::ChainProvider provider;
    return provider;
}

// What a pick changed from the font shown. The dialog gives a newly picked family the nearest
// style it finds by name, which may be any of the family's styles: a family change changes the
// family alone.
unsigned changesOfPick(const QFont& shown, const QFont& picked)
{
    if (shown.family() != picked.family())
        return FontManager::familyChange;
    unsigned changes = 0;
    if (shown.weight() != picked.weight() || shown.style() != picked.style() || shown.styleName() != picked.styleName())
        changes |= FontManager::faceChange;
    if (shown.pointSizeF() != picked.pointSizeF())
        changes |= FontManager::sizeChange;
    return changes;
}

} // namespace

struct FontPanel::Private {
    QPointer<QFontDialog> dialog;
    std::unique_ptr<SharedPanelWindow> window;
    // The font the dialog showed before the pick now being made: what the pick is measured from.
    QFont shown;
    // Set while a pick travels along the chain: the dialog is inside its own signal then, and
    // already shows what the selection is being given.
    bool picking = false;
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
    d->shown = dialog->currentFont();
    if (const std::optional<QFont>& selected = FontManager::shared().selectedFont())
        setPanelFont(*selected);
    QObject::connect(dialog, &QFontDialog::currentFontChanged, dialog,
                     [this](const QFont& font) { userDidPickFont(font); });
    // A hidden panel is brought up to date when it is shown: the editor reports every move of
    // its selection, and the dialog rebuilds its lists for each font it is given.
    QObject::connect(&FontManager::shared(), &FontManager::selectedFontChanged, dialog, [this](const QFont& font, bool) {
        if (isVisible())
            setPanelFont(font);
    });
    d->window = std::make_unique<SharedPanelWindow>(dialog);
}

FontPanel::~FontPanel() = default;

void FontPanel::setResponderChainProvider(ChainProvider provider) { chainProvider() = std::move(provider); }

QWidget* FontPanel::lastActiveWindow() const { return d->window->lastActiveWindow(); }

QFont FontPanel::shownForm(const QFont& font)
{
    // The dialog finds a style by its name alone, and lists sizes in its points: a regular face
    // asked for as "Normal" in a family whose regular face is "Book" would show the family's first
    // style, and 12 of our points (12 pixels) would show as 9.
    const QFontInfo drawn(font);
    const int size = qMax(1, qRound(fontSize(font)));
    QFont shown = QFontDatabase::font(drawn.family(), drawn.styleName(), size);
    if (shown.family() == drawn.family())
        return shown;
    // A face the database does not list by that name: the family, weight and slant drawn.
    shown = QFont(drawn.family());
    shown.setWeight(QFont::Weight(drawn.weight()));
    shown.setItalic(drawn.italic());
    shown.setPointSize(size);
    return shown;
}

void FontPanel::setPanelFont(const QFont& font)
{
    if (d->picking)
        return;
    const QFont shown = shownForm(font);
    const QSignalBlocker blocker(d->dialog.data());
    if (d->dialog->currentFont() != shown)
        d->dialog->setCurrentFont(shown);
    d->shown = d->dialog->currentFont();
}

QFont FontPanel::panelFont() const { return d->dialog->currentFont(); }

void FontPanel::orderFront()
{
    if (const std::optional<QFont>& selected = FontManager::shared().selectedFont())
        setPanelFont(*selected);
    d->window->orderFront();
}

bool FontPanel::isVisible() const { return d->window->isVisible(); }

void FontPanel::close() { d->window->close(); }

void FontPanel::userDidPickFont(const QFont& font)
{
    {
        const QSignalBlocker blocker(d->dialog.data());
        if (d->dialog->currentFont() != font)
            d->dialog->setCurrentFont(font);
    }
    const unsigned changes = changesOfPick(d->shown, font) & (FontManager::familyChange | FontManager::faceChange);
    d->shown = font;
    if (changes == 0 || d->picking)
        return;
    FontManager::shared().setPanelFont(font, changes);
    const CommandSender sender{.kind = CommandSender::Kind::fontManager, .tag = 0, .payload = QVariant(font)};
    const QScopedValueRollback<bool> picking(d->picking, true);
    d->window->sendAlongChain(chainProvider(), changeFontAction, sender);
}

QFontDialog* FontPanel::dialog() const { return d->dialog.data(); }

} // namespace tdr
