// The bodies of the note format and document settings sections: their controls and what each
// sends.
#include "Inspector/ORLInspectorViewController.h"

#include "Controls/HXColorPickerButton.h"
#include "Controls/HXSmallControls.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/Image.h"
#include "Support/AppLocalize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace tdr {

namespace {

// The bodies get these fixed heights when built, and the stacking of the sections adds up the
// heights of the expanded ones. A further row of controls needs a larger number here, or the rows
// are squeezed together.
constexpr int noteFormatHeight = 216;
constexpr int documentSettingsHeight = 238;

// Makes one of the small buttons of the top row. `icon` is the file name in the resources without
// its ending, `name` the untranslated object name by which the button can be found, and `tip` is
// translated before it is shown. The parent owns the button, and the caller connects it.
HXRoundedToggleButton* toggle(QWidget* parent, const char* icon, const char* name, const char* tip)
{
    auto* button = new HXRoundedToggleButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QStringLiteral(":/tandrel/controls/%1.svg").arg(QString::fromLatin1(icon))));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(26, 22);
    button->setToolTip(appLocalized(tip));
    return button;
}

QLabel* label(const char* text, QWidget* parent)
{
    auto* field = new QLabel(appLocalized(text), parent);
    field->setFont(NSFont::systemFont(NSFont::smallSystemFontSize));
    return field;
}

} // namespace

// Makes the controls row by row in a three-column grid and connects most of them at the very end.
// That order matters: setting the ranges moves the stepper from 0 to 1 and the slider from 0 to 6,
// and a connected control would report this as a change of font size. The content view must exist
// already, since it becomes the body's parent.
void ORLInspectorViewController::buildNoteFormatBody()
{
    // A reference, so each assignment below fills the controller's own field. The actions compare
    // their sender with these fields, and the lambdas read them when a control is used.
    Controls& c = m_controls;
    auto* bodyView = new QWidget(c.inspectorContentView);
    bodyView->setObjectName(QStringLiteral("noteFormatView"));
    bodyView->resize(inspectorWidth, noteFormatHeight);
    c.noteFormatView = bodyView;
    auto* grid = new QGridLayout(bodyView);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);

    auto* styles = new QHBoxLayout();
    styles->setSpacing(1);
    c.boldButton = toggle(bodyView, "insp-bold", "boldButton", "Bold");
    c.italicButton = toggle(bodyView, "insp-italic", "italicButton", "Italic");
    c.underlineButton = toggle(bodyView, "insp-underline", "underlineButton", "Underline");
    c.strikethroughButton = toggle(bodyView, "insp-strikethrough", "strikethroughButton", "Strikethrough");
    for (QWidget* button : {c.boldButton, c.italicButton, c.underlineButton, c.strikethroughButton})
        styles->addWidget(button);
    styles->addSpacing(10);
    c.leftAlignButton = toggle(bodyView, "insp-align-left", "leftAlignButton", "Align Left");
    c.centerAlignButton = toggle(bodyView, "insp-align-center", "centerAlignButton", "Center");
    c.rightAlignButton = toggle(bodyView, "insp-align-right", "rightAlignButton", "Align Right");
    c.justifyAlignButton = toggle(bodyView, "insp-align-justify", "justifyAlignButton", "Justify");
    for (QWidget* button : {c.leftAlignButton, c.centerAlignButton, c.rightAlignButton, c.justifyAlignButton})
        styles->addWidget(button);
    styles->addStretch();
    // Spans all three columns, so the width of the buttons does not push the labels and fields of
    // the rows below apart.
    grid->addLayout(styles, 0, 0, 1, 3);

    grid->addWidget(label("Size:", bodyView), 1, 0);
    auto* size = new QHBoxLayout();
    c.fontSizeTextField = new QLineEdit(bodyView);
    c.fontSizeTextField->setObjectName(QStringLiteral("fontSizeTextField"));
    c.fontSizeTextField->setFixedWidth(40);
    // Accepts 1 to 999 with one decimal. While the text is outside that, the line edit holds back
    // editingFinished, so changeFontSize is not called for it.
    c.fontSizeTextField->setValidator(new QDoubleValidator(1, 999, 1, c.fontSizeTextField));
    c.fontSizeStepper = new QSpinBox(bodyView);
    c.fontSizeStepper->setObjectName(QStringLiteral("fontSizeStepper"));
    c.fontSizeStepper->setRange(1, 999);
    // At 18 points wide the spin box serves as the arrows of the text field beside it. It holds
    // whole numbers only, while the field also takes a decimal.
    c.fontSizeStepper->setFixedWidth(18);
    c.fontSizeStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    c.fontSizeSlider = new QSlider(Qt::Horizontal, bodyView);
    c.fontSizeSlider->setObjectName(QStringLiteral("fontSizeSlider"));
    // The range bounds the first selected note, not the others, which move by the same amount.
    // With notes of 60 and 70 points, sliding to 72 adds 12 to each and gives 72 and 82.
    c.fontSizeSlider->setRange(6, 72);
    // A click in the groove moves by one point, where a slider's usual page step is 10.
    c.fontSizeSlider->setPageStep(1);
    size->addWidget(c.fontSizeTextField);
    size->addWidget(c.fontSizeStepper);
    size->addWidget(c.fontSizeSlider, 1);
    grid->addLayout(size, 1, 1, 1, 2);

    // The colour buttons: a palette at once, "Show Colors..." as tag -1 back to the inspector.
    struct PickerSpec {
        // The address of the field in m_controls, so that the loop below can store each new button
        // in its own place.
        HXColorPickerButton** button;
        const char* title;
        const char* name;
        // Applied by changeNoteColor when a fill or border button has no colour of its own. For
        // the text it is not used that way: there, no colour stays no colour.
        Color defaultColor;
        std::vector<Color> row;
    };
    const PickerSpec pickers[] = {
        {&c.textColorPickerButton, "Text", "textColorPickerButton", Color::blackColor(),
         {Color::blackColor(), redTextColor(), greenTextColor(), blueTextColor(), grayTextColor()}},
        {&c.fillColorPickerButton, "Fill", "fillColorPickerButton", Color::deviceRGB(0.953, 0.918, 0.816),
         {redFillColor(), yellowFillColor(), greenFillColor(), blueFillColor(), pinkFillColor()}},
        {&c.borderColorPickerButton, "Border", "borderColorPickerButton", Color::blackColor(),
         {Color::blackColor(), yellowBorderColor(), greenBorderColor(), blueBorderColor(), pinkBorderColor()}},
    };
    auto* colours = new QHBoxLayout();
    for (const PickerSpec& spec : pickers) {
        auto* picker = new HXColorPickerButton(bodyView);
        picker->setObjectName(QString::fromLatin1(spec.name));
        picker->setUsesCustomActionAndTargetForColorPanelAction(true);
        picker->setPopoverDelay(0);
        picker->setDefaultColor(spec.defaultColor);
        picker->setColors(spec.row);
        picker->setFixedSize(36, 22);
        *spec.button = picker;
        // The caption stands centred above its button, and the three pairs share one row.
        auto* pair = new QVBoxLayout();
        pair->setSpacing(2);
        pair->addWidget(label(spec.title, bodyView), 0, Qt::AlignHCenter);
        pair->addWidget(picker, 0, Qt::AlignHCenter);
        colours->addLayout(pair);
    }
    grid->addLayout(colours, 2, 0, 1, 3);
    // Made only after the loop, because the fields are null until it has filled them. The sender
    // is passed on as it came, since it need not be the button: changeNoteColor looks at it to
    // tell a palette colour from a request for the colour panel. The button is also the context
    // object, so the connection ends with it.
    QObject::connect(c.textColorPickerButton, &HXColorPickerButton::actionSent, c.textColorPickerButton,
                     [this](QObject* sender) { changeTextColorFromPicker(sender); });
    QObject::connect(c.fillColorPickerButton, &HXColorPickerButton::actionSent, c.fillColorPickerButton,
                     [this](QObject* sender) { changeFillColorFromPicker(sender); });
    QObject::connect(c.borderColorPickerButton, &HXColorPickerButton::actionSent, c.borderColorPickerButton,
                     [this](QObject* sender) { changeBorderColorFromPicker(sender); });

    grid->addWidget(label("Border:", bodyView), 3, 0);
    c.borderPopUp = new QComboBox(bodyView);
    c.borderPopUp->setObjectName(QStringLiteral("borderPopUp"));
    c.borderPopUp->setFixedWidth(90);
    // Thickness 0 to 5, each above 0 with a sample of its line.
    c.borderPopUp->addItem(appLocalized("None"), 0);
    // The width fixed above already applies here, so the sample is 90 - 48 = 42 points wide and 14
    // high. Taken before setFixedWidth, it would be worked out from the widget's initial width.
    const QSize sample(c.borderPopUp->width() - 48, 14);
    c.borderPopUp->setIconSize(sample);
    // These items have a picture and no text, so the thickness is known only from the number
    // stored with the item, which changeBorderThicknessFromInspector reads back.
    for (int thickness = 1; thickness <= 5; ++thickness) {
        const Image image = NSImage::lineImageForMenuItem(thickness, QSizeF(sample));
        c.borderPopUp->addItem(QIcon(QPixmap::fromImage(image.bitmap())), QString(), thickness);
    }
    c.borderTypePopUp = new QComboBox(bodyView);
    c.borderTypePopUp->setObjectName(QStringLiteral("borderTypePopUp"));
    // The stored numbers, not the translated titles, reach the notes:
    // changeBorderTypeFromInspector casts them to the border style. Items may be shown in another
    // order as long as each keeps its number.
    c.borderTypePopUp->addItem(appLocalized("Rounded"), 0);
    c.borderTypePopUp->addItem(appLocalized("Square"), 1);
    c.borderTypePopUp->addItem(appLocalized("Jagged"), 2);
    c.borderTypePopUp->addItem(appLocalized("Cloud"), 3);
    auto* border = new QHBoxLayout();
    border->addWidget(c.borderPopUp);
    border->addWidget(c.borderTypePopUp, 1);
    grid->addLayout(border, 3, 1, 1, 2);

    c.fadedButton = new QCheckBox(appLocalized("Faded"), bodyView);
    c.fadedButton->setObjectName(QStringLiteral("fadedButton"));
    c.shadowButton = new QCheckBox(appLocalized("Shadow"), bodyView);
    c.shadowButton->setObjectName(QStringLiteral("shadowButton"));
    c.stickyShapeButton = new QCheckBox(appLocalized("Background shape holds items"), bodyView);
    c.stickyShapeButton->setObjectName(QStringLiteral("stickyShapeButton"));
    // Starts disabled because it has a meaning only while the selection consists of background
    // shapes, which is also what toggleStickyShapeFromInspector tests before it acts.
    c.stickyShapeButton->setEnabled(false);
    auto* looks = new QHBoxLayout();
    looks->addWidget(c.fadedButton);
    looks->addWidget(c.shadowButton);
    looks->addStretch();
    grid->addLayout(looks, 4, 0, 1, 3);
    grid->addWidget(c.stickyShapeButton, 5, 0, 1, 3);
    // Row 6 is empty and takes up the spare height, which keeps rows 0 to 5 together at the top of
    // the fixed-height body.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);

    // `clicked` comes from a click and not from setChecked, so a refresh can set the buttons
    // without starting an action. The button is handed over because bold reads the trait from its
    // tag.
    QObject::connect(c.boldButton, &QAbstractButton::clicked, c.boldButton, [this] { bold(m_controls.boldButton); });
    QObject::connect(c.italicButton, &QAbstractButton::clicked, c.italicButton,
                     [this] { italic(m_controls.italicButton); });
    QObject::connect(c.underlineButton, &QAbstractButton::clicked, c.underlineButton, [this] { underline(); });
    QObject::connect(c.strikethroughButton, &QAbstractButton::clicked, c.strikethroughButton,
                     [this] { strikethrough(); });
    QObject::connect(c.leftAlignButton, &QAbstractButton::clicked, c.leftAlignButton, [this] { alignNotesTextLeft(); });
    QObject::connect(c.centerAlignButton, &QAbstractButton::clicked, c.centerAlignButton,
                     [this] { alignNotesTextCenter(); });
    QObject::connect(c.rightAlignButton, &QAbstractButton::clicked, c.rightAlignButton,
                     [this] { alignNotesTextRight(); });
    QObject::connect(c.justifyAlignButton, &QAbstractButton::clicked, c.justifyAlignButton,
                     [this] { alignNotesTextJustified(); });
    // The field, the stepper and the slider share one method, which tells them apart by comparing
    // the pointer passed here with the fields of m_controls. Passing another object would make it
    // return without doing anything.
    QObject::connect(c.fontSizeTextField, &QLineEdit::editingFinished, c.fontSizeTextField,
                     [this] { changeFontSize(m_controls.fontSizeTextField); });
    // Unlike `clicked`, valueChanged is also sent when code sets the value. changeFontSize
    // therefore ignores it while the interface is being updated.
    QObject::connect(c.fontSizeStepper, &QSpinBox::valueChanged, c.fontSizeStepper,
                     [this] { changeFontSize(m_controls.fontSizeStepper); });
    // A slider reports each step of a drag by default, so the notes follow the knob. The steps do
    // not pile up, because each delta is taken from the first note's current size: from 14 to 15
    // adds 1, and from 15 on to 16 adds 1 again.
    QObject::connect(c.fontSizeSlider, &QSlider::valueChanged, c.fontSizeSlider,
                     [this] { changeFontSize(m_controls.fontSizeSlider); });
    QObject::connect(c.fadedButton, &QCheckBox::clicked, c.fadedButton, [this] { toggleFadedFromInspector(); });
    QObject::connect(c.shadowButton, &QCheckBox::clicked, c.shadowButton, [this] { toggleShadowFromInspector(); });
    QObject::connect(c.stickyShapeButton, &QCheckBox::clicked, c.stickyShapeButton,
                     [this] { toggleStickyShapeFromInspector(); });
    // `activated` is sent when the user picks an item, even the one already shown, and not when
    // code changes the current item. Refreshing the pop-up therefore does not edit the notes.
    QObject::connect(c.borderPopUp, &QComboBox::activated, c.borderPopUp,
                     [this] { changeBorderThicknessFromInspector(); });
    QObject::connect(c.borderTypePopUp, &QComboBox::activated, c.borderTypePopUp,
                     [this] { changeBorderTypeFromInspector(); });
}

// Built like the note format body, in a two-column grid, with the connections last, after the
// pop-up has its items. These controls act on the document, so their actions need no selected
// notes. The content view has to exist here as well.
void ORLInspectorViewController::buildDocumentSettingsBody()
{
    Controls& c = m_controls;
    auto* bodyView = new QWidget(c.inspectorContentView);
    bodyView->setObjectName(QStringLiteral("documentStyleView"));
    bodyView->resize(inspectorWidth, documentSettingsHeight);
    c.documentStyleView = bodyView;
    auto* grid = new QGridLayout(bodyView);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(6);
    // The second column takes the spare width, so the labels stay as narrow as their text.
    grid->setColumnStretch(1, 1);

    // The label has a row of its own, because the well and the two buttons beneath it need the
    // full width.
    grid->addWidget(label("Background:", bodyView), 0, 0, 1, 2);
    c.backgroundColorWell = new HXColorWell(bodyView);
    c.backgroundColorWell->setObjectName(QStringLiteral("backgroundColorWell"));
    c.resetBackgroundColorButton = new QPushButton(appLocalized("Reset"), bodyView);
    c.resetBackgroundColorButton->setObjectName(QStringLiteral("resetBackgroundColorButton"));
    c.backgroundTextureButton = new QPushButton(appLocalized("Texture…"), bodyView);
    c.backgroundTextureButton->setObjectName(QStringLiteral("backgroundTextureButton"));
    auto* background = new QHBoxLayout();
    background->addWidget(c.backgroundColorWell);
    background->addWidget(c.resetBackgroundColorButton);
    background->addWidget(c.backgroundTextureButton);
    background->addStretch();
    grid->addLayout(background, 1, 0, 1, 2);

    grid->addWidget(label("Font:", bodyView), 2, 0);
    c.fontPopUp = new HXFontChooserPopUpButton(bodyView);
    // Without a limit a long entry could make the pop-up too wide for the pane. The margins leave
    // 236 - 2 × 12 = 212 points, so 150 for the pop-up keeps 62 for the label and the gap.
    c.fontPopUp->setMaximumWidth(150);
    grid->addWidget(c.fontPopUp, 2, 1);

    grid->addWidget(label("Text Color:", bodyView), 3, 0);
    c.defaultTextColorWell = new HXColorWell(bodyView);
    c.defaultTextColorWell->setObjectName(QStringLiteral("defaultTextColorWell"));
    c.resetDefaultTextColorButton = new QPushButton(appLocalized("Reset"), bodyView);
    // Both reset buttons show the same title, so the object name is what tells this one from the
    // one for the background.
    c.resetDefaultTextColorButton->setObjectName(QStringLiteral("resetDefaultTextColorButton"));
    auto* text = new QHBoxLayout();
    text->addWidget(c.defaultTextColorWell);
    text->addWidget(c.resetDefaultTextColorButton);
    text->addStretch();
    grid->addLayout(text, 3, 1);

    grid->addWidget(label("Direction:", bodyView), 4, 0);
    c.rightToLeftPopUp = new QComboBox(bodyView);
    c.rightToLeftPopUp->setObjectName(QStringLiteral("rightToLeftPopUp"));
    // The direction is stored with each item as 0 or 1, independent of the translated title, and
    // here it equals the item's position.
    c.rightToLeftPopUp->addItem(appLocalized("Left to Right"), 0);
    c.rightToLeftPopUp->addItem(appLocalized("Right to Left"), 1);
    c.rightToLeftPopUp->setMaximumWidth(150);
    grid->addWidget(c.rightToLeftPopUp, 4, 1);

    c.makeDefaultsButton = new QPushButton(appLocalized("Make Defaults for New Boards"), bodyView);
    c.makeDefaultsButton->setObjectName(QStringLiteral("makeDefaultsButton"));
    grid->addWidget(c.makeDefaultsButton, 5, 0, 1, 2);
    // As in the note format body, an empty last row takes the spare height and holds the controls
    // at the top.
    grid->setRowStretch(6, 1);

    // The wells deliver the chosen colour with the signal, so it goes straight to the setter. The
    // buttons and pop-ups below only report that they were used, and their methods are called
    // without arguments.
    QObject::connect(c.backgroundColorWell, &HXColorWell::colorChangedByUser, c.backgroundColorWell,
                     [this](const Color& color) { setBackgroundColor(color); });
    QObject::connect(c.defaultTextColorWell, &HXColorWell::colorChangedByUser, c.defaultTextColorWell,
                     [this](const Color& color) { setDefaultTextColor(color); });
    QObject::connect(c.resetBackgroundColorButton, &QPushButton::clicked, c.resetBackgroundColorButton,
                     [this] { resetBackgroundColor(); });
    // The click only opens the file dialog. The background changes later, when the dialog's answer
    // reaches backgroundTextureChosen, so nothing may count on a new picture right after this
    // call.
    QObject::connect(c.backgroundTextureButton, &QPushButton::clicked, c.backgroundTextureButton,
                     [this] { chooseBackgroundTexture(); });
    QObject::connect(c.resetDefaultTextColorButton, &QPushButton::clicked, c.resetDefaultTextColorButton,
                     [this] { resetDefaultTextColor(); });
    // Uses `activated` for the same reason as the border pop-ups: showing the document's font or
    // direction in a refresh must not count as a choice by the user.
    QObject::connect(c.fontPopUp, &QComboBox::activated, c.fontPopUp, [this] { changeDefaultFont(); });
    QObject::connect(c.rightToLeftPopUp, &QComboBox::activated, c.rightToLeftPopUp,
                     [this] { toggleRightToLeftFromInspector(); });
    QObject::connect(c.makeDefaultsButton, &QPushButton::clicked, c.makeDefaultsButton,
                     [this] { makeDocumentSettingsDefault(); });
}

} // namespace tdr
