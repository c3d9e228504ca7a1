/*
 * Builds the dialog and sends Cancel, Import and Escape through buttonChosen. With a button
 * handler set, the dialog stays open until its owner ends it; without one it closes with the tag
 * as its result.
 */
#include "Sheets/ORLImportAndSplitSheet.h"

#include "Sheets/ORLInvisiblesTextView.h"
#include "Support/AppLocalize.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace tdr {

ORLImportAndSplitSheet::ORLImportAndSplitSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importAndSplitSheet"));
    auto* layout = new QVBoxLayout(this);
    m_importAndSplitCheckbox = new QCheckBox(appLocalized("Split text into separate notes"), this);
    m_importAndSplitCheckbox->setObjectName(QStringLiteral("importAndSplitCheckbox"));
    layout->addWidget(m_importAndSplitCheckbox);
    layout->addWidget(new QLabel(appLocalized("Separator:"), this));
    m_importAndSplitTextView = new ORLInvisiblesTextView(this);
    m_importAndSplitTextView->setObjectName(QStringLiteral("importAndSplitTextView"));
    m_importAndSplitTextView->setFixedSize(320, 72);
    layout->addWidget(m_importAndSplitTextView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(appLocalized("Cancel"), this);
    m_importButton = new QPushButton(appLocalized("Import"), this);
    m_importButton->setDefault(true);
    // Return types into the separator; it does not press the default button there.
    m_importButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_importButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { buttonChosen(0); });
    connect(m_importButton, &QPushButton::clicked, this, [this] { buttonChosen(1); });
    // The clicked signal comes from the user's action, so an owner that calls setChecked does not
    // set off its own handler. The handler is looked up at each click and may be set after
    // construction.
    connect(m_importAndSplitCheckbox, &QCheckBox::clicked, this, [this](bool on) {
        if (m_toggleHandler)
            m_toggleHandler(on);
    });
}

// A handler must end the sheet with done(tag), because calling reject() from it would lead
// straight back into the handler.
void ORLImportAndSplitSheet::reject() { buttonChosen(0); }

void ORLImportAndSplitSheet::buttonChosen(int tag)
{
    // Tags 0 and 1 equal QDialog::Rejected and QDialog::Accepted, so exec() gives the usual
    // results.
    if (m_buttonHandler)
        m_buttonHandler(tag);
    else
        done(tag);
}

} // namespace tdr
