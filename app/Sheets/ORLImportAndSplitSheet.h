#pragma once
// The sheet shown for a text file dropped on a board: whether to split the text into several
// notes, and the separator to split at (shown with its invisible characters), then "Cancel"
// (tag 0) or "Import" (tag 1, the default button). The buttons, and Escape as "Cancel", only
// report their tag.
#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

namespace tdr {

class ORLInvisiblesTextView;

class ORLImportAndSplitSheet final : public QDialog {
public:
    explicit ORLImportAndSplitSheet(QWidget* parent = nullptr);

    QCheckBox* importAndSplitCheckbox() const { return m_importAndSplitCheckbox; }
    ORLInvisiblesTextView* importAndSplitTextView() const { return m_importAndSplitTextView; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void setButtonHandler(std::function<void(int tag)> handler) { m_buttonHandler = std::move(handler); }
    // Called when the user flips the box.
    void setToggleHandler(std::function<void(bool on)> handler) { m_toggleHandler = std::move(handler); }

    void reject() override;

private:
    void buttonChosen(int tag);

    QCheckBox* m_importAndSplitCheckbox = nullptr;
    ORLInvisiblesTextView* m_importAndSplitTextView = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::function<void(int)> m_buttonHandler;
    std::function<void(bool)> m_toggleHandler;
};

} // namespace tdr
