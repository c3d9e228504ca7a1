/*
 * Builds the label dialog, whose buttons and Escape meet in buttonChosen. A handler, if set,
 * replaces closing altogether, and the text stays readable in the field for the owner.
 */
#include "Sheets/ORLLabelSheet.h"

#include "Support/AppLocalize.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tdr {

ORLLabelSheet::ORLLabelSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("labelSheet"));
    setWindowTitle(appLocalized("Connection Label"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(appLocalized("Label:"), this));
    m_labelTextField = new QLineEdit(this);
    m_labelTextField->setObjectName(QStringLiteral("labelTextField"));
    m_labelTextField->setMinimumWidth(280);
    layout->addWidget(m_labelTextField);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(appLocalized("Cancel"), this);
    m_okButton = new QPushButton(appLocalized("OK"), this);
    // Return in the text field presses OK through this default.
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { buttonChosen(0); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { buttonChosen(1); });
}

// Escape arrives here. A handler should close the sheet with done(tag), since reject() would call
// it again.
void ORLLabelSheet::reject() { buttonChosen(0); }

void ORLLabelSheet::buttonChosen(int tag)
{
    if (m_buttonHandler)
        m_buttonHandler(tag);
    else
        done(tag);
}

} // namespace tdr
