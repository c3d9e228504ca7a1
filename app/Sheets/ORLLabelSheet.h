#pragma once
// The sheet that adds or edits the text label of the connection between two notes: one text
// field, "Cancel" (tag 0) and "OK" (tag 1, the default button). Its buttons, and Escape as
// "Cancel", only report their tag; whoever began the sheet decides when it ends.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tdr {

class ORLLabelSheet final : public QDialog {
public:
    explicit ORLLabelSheet(QWidget* parent = nullptr);

    QLineEdit* labelTextField() const { return m_labelTextField; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Called with the tag of the button chosen.
    void setButtonHandler(std::function<void(int tag)> handler) { m_buttonHandler = std::move(handler); }

    void reject() override;

private:
    void buttonChosen(int tag);

    QLineEdit* m_labelTextField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::function<void(int)> m_buttonHandler;
};

} // namespace tdr
