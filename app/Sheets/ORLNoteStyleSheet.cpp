/*
 * Builds the note style dialog once, in its constructor, and keeps pointers to the controls that
 * callers read and fill through the accessors. The shortcut pop-up starts without items, so it has
 * to be filled before a tag can be selected. Name changes lead to noteStyleSheetDidUpdate, which
 * switches OK on or off. Both buttons and reject meet in buttonChosen, which passes the tag to the
 * installed handler or, without one, closes the dialog with the tag as its result.
 */
#include "Sheets/ORLNoteStyleSheet.h"

#include "Support/AppLocalize.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tdr {

namespace {

// The box gets its parent here because the layout it joins is not yet attached to the dialog.
QCheckBox* includeBox(QWidget* parent, QLayout* layout, const char* title, const char* name)
{
    auto* box = new QCheckBox(appLocalized(title), parent);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}

} // namespace

ORLNoteStyleSheet::ORLNoteStyleSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("newNoteStylePanel"));
    auto* layout = new QVBoxLayout(this);
    m_noteStyleLabel = new QLabel(this);
    QFont heading = m_noteStyleLabel->font();
    heading.setBold(true);
    m_noteStyleLabel->setFont(heading);
    layout->addWidget(m_noteStyleLabel);

    auto* form = new QFormLayout;
    m_noteStyleNameTextField = new QLineEdit(this);
    m_noteStyleNameTextField->setObjectName(QStringLiteral("noteStyleNameTextField"));
    m_noteStyleNameTextField->setMinimumWidth(240);
    form->addRow(appLocalized("Name:"), m_noteStyleNameTextField);
    layout->addLayout(form);

    layout->addWidget(new QLabel(appLocalized("Include:"), this));
    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(16, 0, 0, 0);
    m_includeFontSize = includeBox(this, boxes, "Font and size", "noteStyleIncludeFontSizeButton");
    m_includeAlignment = includeBox(this, boxes, "Alignment and indent", "noteStyleIncludeAlignmentButton");
    m_includeTextColor = includeBox(this, boxes, "Text color", "noteStyleIncludeTextColorButton");
    m_includeBodyStyle = includeBox(this, boxes, "Fill, border and shadow", "noteStyleIncludeBodyStyleButton");
    m_includeSize = includeBox(this, boxes, "Note size", "noteStyleIncludeSizeButton");
    m_includeFaded = includeBox(this, boxes, "Faded", "noteStyleIncludeFadedButton");
    m_includeMagnetic = includeBox(this, boxes, "Sticky (background shapes)", "noteStyleIncludeMagneticButton");
    layout->addLayout(boxes);

    auto* shortcutForm = new QFormLayout;
    m_noteStyleShortcutPopUp = new QComboBox(this);
    m_noteStyleShortcutPopUp->setObjectName(QStringLiteral("noteStyleShortcutPopUp"));
    shortcutForm->addRow(appLocalized("Keyboard shortcut:"), m_noteStyleShortcutPopUp);
    layout->addLayout(shortcutForm);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(appLocalized("Cancel"), this);
    m_noteStyleOKButton = new QPushButton(appLocalized("OK"), this);
    m_noteStyleOKButton->setObjectName(QStringLiteral("noteStyleOKButton"));
    m_noteStyleOKButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_noteStyleOKButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { buttonChosen(0); });
    connect(m_noteStyleOKButton, &QPushButton::clicked, this, [this] { buttonChosen(1); });
    // textChanged also fires when code sets the text, so OK stays right when a caller fills in the
    // name.
    connect(m_noteStyleNameTextField, &QLineEdit::textChanged, this, [this] { noteStyleSheetDidUpdate(); });
    connect(m_noteStyleShortcutPopUp, &QComboBox::activated, this, [this] {
        if (m_shortcutChoiceHandler)
            m_shortcutChoiceHandler();
    });
    // No signal has fired yet; this call disables OK for the initially empty name.
    noteStyleSheetDidUpdate();
}

int ORLNoteStyleSheet::selectedShortcutTag() const
{
    const int index = m_noteStyleShortcutPopUp->currentIndex();
    // Index -1 means nothing is selected and reads as tag 0, the same answer as "None".
    return index < 0 ? 0 : m_noteStyleShortcutPopUp->itemData(index).toInt();
}

void ORLNoteStyleSheet::selectShortcutTag(int tag)
{
    // findData gives -1 for an unknown tag, which clears the selection; selectedShortcutTag then
    // returns 0.
    m_noteStyleShortcutPopUp->setCurrentIndex(m_noteStyleShortcutPopUp->findData(tag));
}

void ORLNoteStyleSheet::noteStyleSheetDidUpdate()
{
    // The text is not trimmed: a single space counts as a name.
    m_noteStyleOKButton->setEnabled(!m_noteStyleNameTextField->text().isEmpty());
}

// QDialog calls this for Escape and for closing the window, so both take the same path as Cancel.
void ORLNoteStyleSheet::reject() { buttonChosen(0); }

void ORLNoteStyleSheet::buttonChosen(int tag)
{
    // With a handler installed the dialog stays open until the handler closes it. done does not
    // call reject, so the fallback cannot loop.
    if (m_buttonHandler)
        m_buttonHandler(tag);
    else
        done(tag);
}

} // namespace tdr
