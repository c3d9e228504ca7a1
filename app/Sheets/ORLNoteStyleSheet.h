#pragma once
// The sheet that makes a note style from a note, or redefines one: a heading, the name, seven
// boxes saying which groups of the note's look the style includes, the keyboard shortcut pop-up
// ("None", tag 0, then one item per digit 1 to 9, tagged with the digit), "Cancel" (tag 0) and
// "OK" (tag 1), which is enabled exactly while the name is not empty. Its buttons, and Escape as
// "Cancel", only report their tag; the pop-up reports each choice.
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tdr {

class ORLNoteStyleSheet final : public QDialog {
public:
    explicit ORLNoteStyleSheet(QWidget* parent = nullptr);

    QLabel* noteStyleLabel() const { return m_noteStyleLabel; }
    QLineEdit* noteStyleNameTextField() const { return m_noteStyleNameTextField; }
    QCheckBox* noteStyleIncludeFontSizeButton() const { return m_includeFontSize; }
    QCheckBox* noteStyleIncludeAlignmentButton() const { return m_includeAlignment; }
    QCheckBox* noteStyleIncludeTextColorButton() const { return m_includeTextColor; }
    QCheckBox* noteStyleIncludeBodyStyleButton() const { return m_includeBodyStyle; }
    QCheckBox* noteStyleIncludeSizeButton() const { return m_includeSize; }
    QCheckBox* noteStyleIncludeFadedButton() const { return m_includeFaded; }
    QCheckBox* noteStyleIncludeMagneticButton() const { return m_includeMagnetic; }
    QComboBox* noteStyleShortcutPopUp() const { return m_noteStyleShortcutPopUp; }
    QPushButton* noteStyleOKButton() const { return m_noteStyleOKButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // The tag of the pop-up's selected item (0 without one); selecting by tag selects nothing for
    // a tag no item has.
    int selectedShortcutTag() const;
    void selectShortcutTag(int tag);

    // OK follows the name field.
    void noteStyleSheetDidUpdate();

    void setButtonHandler(std::function<void(int tag)> handler) { m_buttonHandler = std::move(handler); }
    // Called when the user picks a pop-up item (not when code selects one).
    void setShortcutChoiceHandler(std::function<void()> handler) { m_shortcutChoiceHandler = std::move(handler); }

    void reject() override;

private:
    void buttonChosen(int tag);

    QLabel* m_noteStyleLabel = nullptr;
    QLineEdit* m_noteStyleNameTextField = nullptr;
    QCheckBox* m_includeFontSize = nullptr;
    QCheckBox* m_includeAlignment = nullptr;
    QCheckBox* m_includeTextColor = nullptr;
    QCheckBox* m_includeBodyStyle = nullptr;
    QCheckBox* m_includeSize = nullptr;
    QCheckBox* m_includeFaded = nullptr;
    QCheckBox* m_includeMagnetic = nullptr;
    QComboBox* m_noteStyleShortcutPopUp = nullptr;
    QPushButton* m_noteStyleOKButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::function<void(int)> m_buttonHandler;
    std::function<void()> m_shortcutChoiceHandler;
};

} // namespace tdr
