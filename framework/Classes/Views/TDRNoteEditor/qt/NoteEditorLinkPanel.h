#pragma once
// The note editor's link panel ("Edit Link"): a small dialog with the address and the text of a
// link. An empty address stands for no link; an address the link detector does not take as one
// whole link (asValidURL) is refused, OK disabled and the reason shown under the fields. The
// address the panel opened with is always taken as it is, so a link read from a document that the
// detector would not make keeps working. The text must not be empty.
#include <QDialog>
#include <QUrl>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tdr {

class NoteEditorLinkPanel : public QDialog {
    Q_OBJECT
public:
    NoteEditorLinkPanel(const QString& text, const std::optional<QUrl>& link, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_addressField; }
    QLineEdit* textField() const { return m_textField; }
    QPushButton* okButton() const { return m_okButton; }
    QLabel* problemLabel() const { return m_problemLabel; }

    // The link to apply (none: remove it); meaningful while problem() is empty.
    std::optional<QUrl> address() const;
    QString linkText() const;
    // Why OK is disabled; empty when it is enabled.
    QString problem() const;

    // The rule behind problem(): the address typed (surrounding white space ignored), the text
    // typed, and the link the panel opened with.
    static QString problemWith(const QString& address, const QString& text, const std::optional<QUrl>& original);

private:
    void validate();

    std::optional<QUrl> m_original;
    QLineEdit* m_addressField;
    QLineEdit* m_textField;
    QLabel* m_problemLabel;
    QPushButton* m_okButton = nullptr;
};

} // namespace tdr
