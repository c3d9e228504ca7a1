// The three panes' controls: those bound to their preference keys, and those the controller keeps.
#include "Preferences/ORLPreferencesPanelController.h"

#include "Classes/Preferences/TDRPref.h"
#include "Controls/HXColorPickerButton.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/Image.h"
#include "Preferences/PreferenceBindings.h"
#include "Support/AppLocalize.h"
#include "Support/SoftwareUpdater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace tdr {

namespace {

// Adds a row with an empty label, which lines the box up with the fields of the other rows. The
// subscription goes into the caller's list, which the controller's destructor clears before it
// deletes the window.
QCheckBox* addCheckBox(QFormLayout& form, const char* title, const QString& key,
                       std::vector<UserDefaults::Subscription>& bindings)
{
    auto* box = new QCheckBox(appLocalized(title));
    bindings.push_back(bindChecked(*box, key));
    form.addRow(QString(), box);
    return box;
}

// Thicknesses in points; 0 is no border and keeps its title.
QComboBox* makeThicknessPopUp(const QString& key, std::vector<UserDefaults::Subscription>& bindings)
{
    auto* popUp = new QComboBox();
    // drawThicknessItemsAsLines takes this width as the basis for its icons, so changing it
    // changes the length of the drawn lines too.
    popUp->setMinimumWidth(128);
    popUp->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The number travels as item data, apart from the title, so drawThicknessItemsAsLines can
    // later empty the title and the thickness remains readable.
    popUp->addItem(appLocalized("None"), QVariant(qint64(0)));
    for (const qint64 thickness : {1, 2, 3, 4, 5, 6, 8})
        popUp->addItem(QString::number(thickness), QVariant(thickness));
    // Bound once the items are in, so that a stored thickness has an item to match. There is none
    // for 7.
    bindings.push_back(bindSelectedTag(*popUp, key));
    return popUp;
}

QToolButton* makeAlignmentButton(const char* title, const char* name)
{
    auto* button = new QToolButton();
    button->setObjectName(QLatin1String(name));
    button->setText(appLocalized(title));
    // Nothing makes these buttons exclusive. A click toggles just the one clicked, and
    // updateAlignmentButtons then sets the four from the stored value.
    button->setCheckable(true);
    // A bordered button is the chosen one; the others stay flat.
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Most controls here are complete once bound. The update check box and its pop-up are only made
// and placed; setUpUpdateControls gives them their state and connects them.
QWidget* ORLPreferencesPanelController::buildGeneralPane()
{
    // Made without a parent; addTab in buildPanes takes it over. The form in turn makes the
    // widgets added to it children of the pane.
    auto* pane = new QWidget();
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(24, 16, 24, 16);
    addCheckBox(*form, "Return key ends editing", TDRPref::returnEndsEditingDefaultKey(), m_bindings);
    addCheckBox(*form, "Return key creates a new note after editing", TDRPref::returnCreatesNewNotesDefaultKey(),
                m_bindings);
    addCheckBox(*form, "Size notes to fit their text", TDRPref::autoSizeNotesDefaultKey(), m_bindings);
    addCheckBox(*form, "Draw lines without arrows dashed", TDRPref::useDashesForLinesWithoutArrowsDefaultKey(),
                m_bindings);
    addCheckBox(*form, "Right-to-left text and interface", TDRPref::usesRightToLeftTextAndInterfaceDefaultKey(),
                m_bindings);
    addCheckBox(*form, "Hide the footer bar in new boards", TDRPref::hideFooterInNewDocsDefaultKey(), m_bindings);
    auto* opacity = new QSlider(Qt::Horizontal);
    opacity->setObjectName(QStringLiteral("fadedOpacitySlider"));
    m_bindings.push_back(bindFraction(*opacity, TDRPref::fadedOpacityDefaultKey()));
    form->addRow(appLocalized("Opacity of faded notes:"), opacity);

    auto* updates = new QHBoxLayout();
    auto* check = new QCheckBox();
    check->setObjectName(QStringLiteral("automaticUpdateCheckButton"));
    m_automaticUpdateCheckButton = check;
    m_automaticUpdateIntervalPopUp = new QComboBox();
    m_automaticUpdateIntervalPopUp->setObjectName(QStringLiteral("automaticUpdateIntervalPopUp"));
    // The data is the interval in seconds, which is what the updater is given: a day is 24 * 3600
    // = 86400, a week 7 * 86400 = 604800, and a month a twelfth of 365.25 days, 2629800. The
    // qint64 type lets setUpUpdateControls find and read these items as whole numbers.
    m_automaticUpdateIntervalPopUp->addItem(appLocalized("Daily"), QVariant(qint64(86400)));
    m_automaticUpdateIntervalPopUp->addItem(appLocalized("Weekly"), QVariant(qint64(604800)));
    m_automaticUpdateIntervalPopUp->addItem(appLocalized("Monthly"), QVariant(qint64(2629800)));
    updates->addWidget(check);
    updates->addWidget(m_automaticUpdateIntervalPopUp);
    updates->addStretch();
    form->addRow(QString(), updates);
    return pane;
}

// The text field, alignment buttons, pickers and style buttons are kept in members because other
// methods set them up or read them later. The bound controls need no member, apart from the border
// pop-up, whose items are redrawn as lines.
QWidget* ORLPreferencesPanelController::buildNewNotesPane()
{
    auto* pane = new QWidget();
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(24, 16, 24, 16);

    m_defaultNewNoteTextField = new QLineEdit();
    m_defaultNewNoteTextField->setObjectName(QStringLiteral("defaultNewNoteTextField"));
    // Read once, as the window is built: the field is not bound, so a later change of the
    // preference from elsewhere does not show in it.
    m_defaultNewNoteTextField->setText(defaultNewNoteText());
    // editingFinished comes on Return or when the field loses the focus, so the text is stored
    // whole and not at each key. windowDidResignKey relies on this when it clears the focus.
    connect(m_defaultNewNoteTextField, &QLineEdit::editingFinished, this,
            [this] { setDefaultNewNoteText(m_defaultNewNoteTextField->text()); });
    form->addRow(appLocalized("Text:"), m_defaultNewNoteTextField);

    auto* sizes = new QHBoxLayout();
    auto* width = new QDoubleSpinBox();
    // The range goes before the binding, because a spin box starts with 0 to 99.99 and would cut a
    // stored width of 200 down to its limit.
    width->setRange(20, 2000);
    width->setDecimals(0);
    m_bindings.push_back(bindDoubleValue(*width, TDRPref::defaultNoteWidthDefaultKey()));
    auto* fontSize = new QDoubleSpinBox();
    fontSize->setRange(4, 288);
    // One decimal lets a size such as 12.5 stand, where the width beside it takes whole numbers.
    fontSize->setDecimals(1);
    m_bindings.push_back(bindDoubleValue(*fontSize, TDRPref::fontSizeForNewNotesDefaultKey()));
    sizes->addWidget(width);
    sizes->addWidget(new QLabel(appLocalized("Font size:")));
    sizes->addWidget(fontSize);
    sizes->addStretch();
    form->addRow(appLocalized("Width:"), sizes);

    auto* alignment = new QHBoxLayout();
    // Left unchecked here; windowDidLoad calls updateAlignmentButtons once the panes are complete.
    m_leftAlignButton = makeAlignmentButton("Left", "leftAlignButton");
    m_centerAlignButton = makeAlignmentButton("Center", "centerAlignButton");
    m_rightAlignButton = makeAlignmentButton("Right", "rightAlignButton");
    m_justifyAlignButton = makeAlignmentButton("Justified", "justifyAlignButton");
    // clicked is sent for a user's click and not for setChecked, so updateAlignmentButtons can
    // check and uncheck the buttons without storing an alignment again.
    connect(m_leftAlignButton, &QAbstractButton::clicked, this, [this] { changeDefaultNoteAlignmentLeft(); });
    connect(m_centerAlignButton, &QAbstractButton::clicked, this, [this] { changeDefaultNoteAlignmentCenter(); });
    connect(m_rightAlignButton, &QAbstractButton::clicked, this, [this] { changeDefaultNoteAlignmentRight(); });
    connect(m_justifyAlignButton, &QAbstractButton::clicked, this, [this] { changeDefaultNoteAlignmentJustified(); });
    for (QAbstractButton* button : {m_leftAlignButton, m_centerAlignButton, m_rightAlignButton, m_justifyAlignButton})
        alignment->addWidget(button);
    alignment->addStretch();
    form->addRow(appLocalized("Alignment:"), alignment);

    auto* fill = new QHBoxLayout();
    auto* useFill = new QCheckBox(appLocalized("Fill"));
    // Whether to fill and which colour to use are two separate keys, so turning the fill off does
    // not lose the chosen colour.
    m_bindings.push_back(bindChecked(*useFill, TDRPref::useFillForNewNotesDefaultKey()));
    // Still without colours or connection; setUpColorPickers supplies both after the panes are
    // built.
    m_fillColorPicker = new HXColorPickerButton();
    m_fillColorPicker->setObjectName(QStringLiteral("fillColorPicker"));
    fill->addWidget(useFill);
    fill->addWidget(m_fillColorPicker);
    fill->addStretch();
    form->addRow(appLocalized("Color:"), fill);

    auto* border = new QHBoxLayout();
    m_borderPopUp = makeThicknessPopUp(TDRPref::defaultBorderThicknessDefaultKey(), m_bindings);
    m_borderPopUp->setObjectName(QStringLiteral("borderPopUp"));
    m_borderColorPicker = new HXColorPickerButton();
    m_borderColorPicker->setObjectName(QStringLiteral("borderColorPicker"));
    border->addWidget(m_borderPopUp);
    border->addWidget(m_borderColorPicker);
    border->addStretch();
    form->addRow(appLocalized("Border:"), border);

    addCheckBox(*form, "Shadow", TDRPref::newNotesHaveShadowDefaultKey(), m_bindings);
    addCheckBox(*form, "Use the selected note's style", TDRPref::useSelectedNoteStyleForNewNotesDefaultKey(),
                m_bindings);

    auto* styles = new QHBoxLayout();
    // Its enabled state is left to windowDidUpdate, which follows whether any document is open.
    // The reset button beside it is not switched, since a reset needs no document.
    m_makeCurrentStylesDefaultsButton = new QPushButton(appLocalized("Make Current Note Styles the Defaults"));
    m_makeCurrentStylesDefaultsButton->setObjectName(QStringLiteral("makeCurrentStylesDefaultsButton"));
    m_resetStylesButton = new QPushButton(appLocalized("Reset Note Styles"));
    m_resetStylesButton->setObjectName(QStringLiteral("resetStylesButton"));
    // The argument is the tag that changeDefaultNoteStyles tells the buttons apart by: 1 saves, 0
    // resets.
    connect(m_makeCurrentStylesDefaultsButton, &QPushButton::clicked, this, [this] { changeDefaultNoteStyles(1); });
    connect(m_resetStylesButton, &QPushButton::clicked, this, [this] { changeDefaultNoteStyles(0); });
    styles->addWidget(m_makeCurrentStylesDefaultsButton);
    styles->addWidget(m_resetStylesButton);
    styles->addStretch();
    form->addRow(QString(), styles);
    return pane;
}

// Repeats the fill, border and shadow rows of the notes pane on the shapes' own keys, so a new
// shared setting has to be added in both methods.
QWidget* ORLPreferencesPanelController::buildNewShapesPane()
{
    auto* pane = new QWidget();
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(24, 16, 24, 16);
    auto* fill = new QHBoxLayout();
    auto* useFill = new QCheckBox(appLocalized("Fill"));
    m_bindings.push_back(bindChecked(*useFill, TDRPref::useFillForNewBackgroundShapesDefaultKey()));
    m_bgShapeFillColorPicker = new HXColorPickerButton();
    m_bgShapeFillColorPicker->setObjectName(QStringLiteral("bgShapeFillColorPicker"));
    fill->addWidget(useFill);
    fill->addWidget(m_bgShapeFillColorPicker);
    fill->addStretch();
    form->addRow(appLocalized("Color:"), fill);

    auto* border = new QHBoxLayout();
    // Its items are drawn as lines from windowDidLoad, like those of the notes' pop-up.
    m_bgShapeBorderPopUp = makeThicknessPopUp(TDRPref::defaultBackgroundShapeBorderThicknessDefaultKey(), m_bindings);
    m_bgShapeBorderPopUp->setObjectName(QStringLiteral("bgShapeBorderPopUp"));
    m_bgShapeBorderColorPicker = new HXColorPickerButton();
    m_bgShapeBorderColorPicker->setObjectName(QStringLiteral("bgShapeBorderColorPicker"));
    border->addWidget(m_bgShapeBorderPopUp);
    border->addWidget(m_bgShapeBorderColorPicker);
    border->addStretch();
    form->addRow(appLocalized("Border:"), border);

    addCheckBox(*form, "Shadow", TDRPref::newBackgroundShapesHaveShadowDefaultKey(), m_bindings);
    addCheckBox(*form, "Stuck to the board", TDRPref::newBackgroundShapesAreStickyDefaultKey(), m_bindings);
    return pane;
}

void ORLPreferencesPanelController::setUpUpdateControls()
{
    // The check box and the interval follow the updater's two settings; the interval is usable
    // only while checking is on.
    m_automaticUpdateCheckButton->setText(appLocalized("Automatically check for updates:"));
    m_automaticUpdateCheckButton->setCheckable(true);
    // Copies from the updater to the controls and never back. It is used for the first state and
    // again after each toggle, so the controls show what the updater holds and not what was asked
    // of it.
    const auto show = [this] {
        const bool checks = m_updater.automaticallyChecksForUpdates();
        m_automaticUpdateCheckButton->setChecked(checks);
        const int index = m_automaticUpdateIntervalPopUp->findData(QVariant(m_updater.updateCheckInterval()));
        // An interval that is not in the list, such as 3600, gives -1; the pop-up then keeps its
        // current item and the updater keeps its own interval.
        if (index >= 0)
            m_automaticUpdateIntervalPopUp->setCurrentIndex(index);
        m_automaticUpdateIntervalPopUp->setEnabled(checks);
    };
    // Called before the connections are made, so putting the stored state into the check box does
    // not write it back to the updater.
    show();
    // toggled is also sent by setChecked, but only on a real change. When the updater has taken
    // the new value, the call in show() changes nothing and the handler does not run again.
    connect(m_automaticUpdateCheckButton, &QAbstractButton::toggled, this, [this, show](bool checked) {
        m_updater.setAutomaticallyChecksForUpdates(checked);
        show();
    });
    // activated comes only from the user's choice, not from setCurrentIndex in show(), so
    // displaying an interval never sets it.
    connect(m_automaticUpdateIntervalPopUp, &QComboBox::activated, this, [this](int index) {
        m_updater.setUpdateCheckInterval(m_automaticUpdateIntervalPopUp->itemData(index).toLongLong());
    });
}

void ORLPreferencesPanelController::drawThicknessItemsAsLines(QComboBox& popUp)
{
    // The pop-up's own width less room for its arrow (the width it is made with: it is not laid
    // out yet).
    const QSizeF size(popUp.minimumWidth() - 40, 16);
    // With the minimum width of 128 from makeThicknessPopUp, this is 128 - 40 = 88 by 16. Without
    // it the combo box would scale the line images down to its default icon size.
    popUp.setIconSize(size.toSize());
    for (int index = 0; index < popUp.count(); ++index) {
        const qint64 thickness = popUp.itemData(index).toLongLong();
        // Leaves "None" with its text, as there is no line to draw for 0.
        if (thickness <= 0)
            continue;
        const Image line = NSImage::lineImageForMenuItem(double(thickness), size);
        popUp.setItemIcon(index, QIcon(QPixmap::fromImage(line.bitmap())));
        // The line replaces the number. The item's data is untouched, so the thickness can still
        // be looked up by it.
        popUp.setItemText(index, QString());
        // Still named for screen readers.
        popUp.setItemData(index, appLocalized("%1 pt").arg(thickness), Qt::AccessibleTextRole);
    }
}

} // namespace tdr
