/*
 * Lets the user edit a link's address and text, and decides whether what is typed may be applied.
 * Each change to either field runs validate(), which asks problem() and, through it, the static
 * problemWith(). The reason goes into the label, and OK is enabled only while there is none.
 * address() turns the same trimmed text into the link and sorts it into the same cases as
 * problemWith(), so the two have to change together.
 */
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorLinkPanel.h"

#include "Extensions/LinkUtilities.h"
#include "Platform/TDRLocalize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdr {

namespace {

QString text(const char* english) { return TDRLocalize::string(QString::fromUtf8(english)); }

// The address field as the link's text: unchanged for the link the panel opened with.
QString addressText(const std::optional<QUrl>& link) { return link ? link->toString() : QString(); }

} // namespace

NoteEditorLinkPanel::NoteEditorLinkPanel(const QString& linkText, const std::optional<QUrl>& link, QWidget* parent)
    : QDialog(parent), m_original(link), m_addressField(new QLineEdit(addressText(link))),
      m_textField(new QLineEdit(linkText)), m_problemLabel(new QLabel)
{
    setObjectName(QStringLiteral("LinkPanel"));
    setWindowTitle(text("Edit Link"));
    m_addressField->setObjectName(QStringLiteral("addressField"));
    m_addressField->setPlaceholderText(text("None: the text is not linked"));
    m_addressField->setMinimumWidth(320);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_problemLabel->setObjectName(QStringLiteral("problemLabel"));
    m_problemLabel->setWordWrap(true);
    // Keeps room for two lines even while there is no reason to show, so the dialog, whose size
    // follows its layout, does not jump when a short one appears.
    m_problemLabel->setMinimumHeight(m_problemLabel->fontMetrics().lineSpacing() * 2);

    auto* fields = new QFormLayout;
    fields->addRow(text("Address:"), m_addressField);
    fields->addRow(text("Text:"), m_textField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button box owns the button. validate() uses the pointer without a check, so it has to be
    // set before the first call.
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_problemLabel);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_addressField, &QLineEdit::textChanged, this, &NoteEditorLinkPanel::validate);
    connect(m_textField, &QLineEdit::textChanged, this, &NoteEditorLinkPanel::validate);
    // The fields got their text before the signals were connected, so the first state of OK and
    // the label is set by hand. A panel opened with an empty text starts with OK disabled.
    validate();
}

QString NoteEditorLinkPanel::problemWith(const QString& address, const QString& linkText,
                                         const std::optional<QUrl>& original)
{
    const QString typed = address.trimmed();
    // White space alone trims to nothing and passes as no link. The opening link's text form is
    // compared before the detector is asked. With no opening link that form is empty, so any
    // address typed goes to the detector.
    if (!typed.isEmpty() && typed != addressText(original) && !asValidURL(typed))
        return text("This address is not a valid link. Type a web address (https://…), a mail address, or "
                    "nothing to remove the link.");
    // Unlike the address, the text is not trimmed: a single space counts as text. When both fields
    // are wrong, the address is reported first.
    if (linkText.isEmpty())
        return text("The link needs some text.");
    return QString();
}

QString NoteEditorLinkPanel::problem() const
{
    return problemWith(m_addressField->text(), m_textField->text(), m_original);
}

std::optional<QUrl> NoteEditorLinkPanel::address() const
{
    const QString typed = m_addressField->text().trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Hands back the stored URL itself instead of parsing its text again, because the detector
    // might refuse that text.
    if (m_original && typed == addressText(m_original))
        return m_original;
    // A refused address gives none, just as an empty field does, so a caller has to look at
    // problem() to tell the two apart.
    return asValidURL(typed);
}

QString NoteEditorLinkPanel::linkText() const { return m_textField->text(); }

void NoteEditorLinkPanel::validate()
{
    const QString why = problem();
    m_problemLabel->setText(why);
    m_okButton->setEnabled(why.isEmpty());
}

} // namespace tdr
