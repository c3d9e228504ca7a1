// The document settings section: the board's background and default text colour, its font and
// text direction, and making them the defaults of new boards.
#include "Inspector/ORLInspectorViewController.h"

#include "Categories/HXFontAdditions.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Controls/HXSmallControls.h"
#include "Extensions/Archivable.h"
#include "Extensions/FileReading.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Inspector/ORLStylesInspectorViewController.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/Agnostic.h"
#include "Platform/ColorPanel.h"
#include "Platform/Image.h"
#include "Platform/UserDefaults.h"
#include "Preferences/ORLPreferencesPanelController.h"
#include "Support/AppLocalize.h"
#include "Support/HXRunAlertPanel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QMimeType>

namespace tdr {

// The board's settings stay with the main window controller, and this code passes values between
// it, the inspector's wells and pop-ups, and the stored defaults. Choosing a texture takes two
// steps: a window-modal panel opens and returns at once, and its answer later arrives in
// backgroundTextureChosen(). An unset text colour is kept apart from black, since the defaults
// treat the two differently. The wells stay active only while key focus moves between the board's
// window and the colour panel.
QFileDialog* ORLInspectorViewController::backgroundTexturePanel() const { return m_texturePanel.data(); }

// Empty without a controller or when the controller reports no colour; callers here put
// defaultBackgroundColor() in its place.
std::optional<Color> ORLInspectorViewController::backgroundColor() const
{
    if (!m_mainWindowController)
        return std::nullopt;
    return m_mainWindowController->backgroundColor();
}

void ORLInspectorViewController::setBackgroundColor(const Color& color)
{
    if (!isEditable())
        return;
    m_mainWindowController->setBackgroundColor(color);
    if (m_stylesController)
        m_stylesController->updateStylesTableBackground();
}

// Black stands in for an unset colour, so the result cannot tell unset from black. Code that needs
// the difference asks the controller directly, as makeDocumentSettingsDefault() does.
Color ORLInspectorViewController::defaultTextColor() const
{
    const std::optional<Color> color = m_mainWindowController ? m_mainWindowController->defaultTextColor() : std::nullopt;
    return color.value_or(Color::blackColor());
}

// An empty value is a valid argument and clears the board's own text colour.
void ORLInspectorViewController::setDefaultTextColor(const std::optional<Color>& color)
{
    if (!isEditable())
        return;
    m_mainWindowController->setDefaultTextColor(color);
}

Color ORLInspectorViewController::defaultBackgroundColor() { return ORLPreferencesPanelController::defaultBackgroundColor(); }

void ORLInspectorViewController::resetBackgroundColor()
{
    if (!m_mainWindowController)
        return;
    m_mainWindowController->setBackgroundColor(defaultBackgroundColor());
    if (m_controls.backgroundColorWell)
        m_controls.backgroundColorWell->setColor(defaultBackgroundColor());
}

void ORLInspectorViewController::chooseBackgroundTexture()
{
    // While m_texturePanel still refers to a panel, a second request does nothing, so two panels
    // are not open together.
    if (!m_view || m_texturePanel)
        return;
    auto* panel = new QFileDialog(m_view->window());
    panel->setObjectName(QStringLiteral("backgroundTexturePanel"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    QStringList types;
    // The filters only narrow what the panel lists. Whether the chosen file is a usable picture is
    // decided in backgroundTextureChosen().
    for (const QMimeType& type : NSImage::contentTypes())
        types << type.name();
    panel->setMimeTypeFilters(types);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    m_texturePanel = panel;
    // The panel is also the context object, so the connection ends when the panel is deleted on
    // closing. Cancelling emits no fileSelected, and the background then stays as it is.
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [this](const QString& path) { backgroundTextureChosen(path); });
    panel->open();
}

void ORLInspectorViewController::backgroundTextureChosen(const QString& path)
{
    // Stays empty when the file cannot be read as a picture and also when the picture is less than
    // one pixel wide or high, so both cases end in the same alert and leave the board unchanged.
    std::optional<Color> pattern;
    // Within the picture budget, and never waiting on what is not a regular file.
    if (const std::optional<Image> image = readPictureFile(path);
        image && image->size().width() >= 1 && image->size().height() >= 1)
        pattern = Color::pattern(std::make_shared<const Image>(*image));
    if (!pattern) {
        HXRunAlertPanel(appLocalized("A background texture could not be created from the selected image."),
                        appLocalized("There was a problem generating a background texture from the selected image. "
                                     "Please try choosing a different image file."));
        return;
    }
    // The panel can be opened without a controller, so its presence is tested here, after the file
    // has been read.
    if (!m_mainWindowController)
        return;
    m_mainWindowController->setBackgroundColor(*pattern);
    if (m_stylesController)
        m_stylesController->updateStylesTableBackground();
    if (m_controls.backgroundColorWell)
        m_controls.backgroundColorWell->setColor(*pattern);
}

void ORLInspectorViewController::resetDefaultTextColor()
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    m_controls.defaultTextColorWell->deactivate();
    m_controls.defaultTextColorWell->setColor(Color::blackColor());
    // The board gets no colour instead of black, although the well shows black. The two agree on
    // screen because defaultTextColor() reads an unset colour as black.
    m_mainWindowController->setDefaultTextColor(std::nullopt);
}

void ORLInspectorViewController::changeDefaultFont()
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    const QString family = hx::selectedFontName(*m_controls.fontPopUp);
    // Only the family comes from the pop-up. The font is built afresh at size 12, so no weight or
    // slant of the previous default font carries over.
    QFont font(family);
    m_mainWindowController->setDefaultFont(fontWithSize(font, 12));
}

// Applies the direction the pop-up shows; it does not flip the current one. Entry data 1 means
// right to left, and other data, or none, means left to right.
void ORLInspectorViewController::toggleRightToLeftFromInspector()
{
    if (!isEditable()) {
        Agnostic::refuseToComply();
        return;
    }
    // The choice is read first: ending the edit refreshes the pop-up from the board.
    const bool rightToLeft = m_controls.rightToLeftPopUp->currentData().toInt() == 1;
    // An edit in progress ends before the direction changes.
    if (thoughtGroupView()->editedNoteIndex() >= 0)
        m_mainWindowController->commitEditing();
    if (const std::shared_ptr<TDRCoordinator> coordinator = m_mainWindowController->coordinator())
        coordinator->setUsesRightToLeftTextDirection(rightToLeft);
}

void ORLInspectorViewController::makeDocumentSettingsDefault()
{
    // An editable board is not required, because only the preferences are written and the board is
    // left alone.
    if (!m_mainWindowController)
        return;
    UserDefaults& defaults = TDRPref::defaults();
    const std::optional<Color> background = backgroundColor();
    // A board without a background colour stores the current default one. If archiving fails, the
    // value already stored under the key stays.
    if (const std::optional<QByteArray> data = archived(background.value_or(defaultBackgroundColor())))
        defaults.setValue(QVariant(*data), TDRPref::defaultBackgroundColorDefaultKey());
    if (const std::optional<QByteArray> data = archived(m_mainWindowController->defaultFont()))
        defaults.setValue(QVariant(*data), TDRPref::defaultFontDefaultKey());
    // No text colour of its own: new boards go back to the factory behaviour.
    if (const std::optional<Color> textColor = m_mainWindowController->defaultTextColor()) {
        if (const std::optional<QByteArray> data = archived(*textColor))
            defaults.setValue(QVariant(*data), TDRPref::defaultTextColorDefaultKey());
    } else {
        defaults.removeObjectForKey(TDRPref::defaultTextColorDefaultKey());
    }
    defaults.setValue(QVariant(m_mainWindowController->usesRightToLeftTextDirection()),
                      TDRPref::usesRightToLeftTextAndInterfaceDefaultKey());
}

void ORLInspectorViewController::deactivateColorWells()
{
    if (m_controls.defaultTextColorWell)
        m_controls.defaultTextColorWell->deactivate();
    if (m_controls.backgroundColorWell)
        m_controls.backgroundColorWell->deactivate();
}

void ORLInspectorViewController::windowDidResignKey(QWidget* resigned, QWidget* newKey)
{
    if (!m_view)
        return;
    const QWidget* own = m_view->window();
    // The colour panel is looked up only if it already exists, so a mere change of key window does
    // not create it.
    const QWidget* panel = ColorPanel::sharedExists() ? ColorPanel::shared().dialog() : nullptr;
    // The board's window and the colour panel count as one.
    if (!resigned || (resigned != own && resigned != panel))
        return;
    // The null test matters when there is no colour panel: panel is then null too, and a null
    // newKey would count as a match and keep the wells active. Going from the board to the colour
    // panel returns here, while going to another window, or to none, reaches the loop.
    if (newKey && (newKey == own || newKey == panel))
        return;
    for (HXColorWell* well : {m_controls.backgroundColorWell, m_controls.defaultTextColorWell})
        if (well && well->isActive())
            well->deactivate();
}

} // namespace tdr
