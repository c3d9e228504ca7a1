#pragma once
// The preferences window: a toolbar of three panes (General, New Notes, New Shapes) over a tab
// view whose height follows the pane (313, 280 and 196 points, the window's top edge kept). Most
// controls are bound to their preference keys (PreferenceBindings.h); the controller itself keeps
// the update settings, the four colour pickers of new notes and shapes (colours stored as
// keyed-archive bytes, "no border colour" as the empty string), the thickness pop-ups drawn as
// lines, the alignment buttons, the default new-note text and the buttons that save or reset
// the default note styles. The program's shortcuts work while it is active, through the main
// menu's items sent along the controller and the application's responders; Escape and Close
// (performClose:) close it.
//
// Files: ORLPreferencesPanelController.cpp (window, panes, sizing, alignment, text, styles),
// ORLPreferencesPanelControllerColors.cpp (the colour actions), ORLPreferencesPanes.cpp (the
// panes' controls). Main thread only.
#include "Platform/Color.h"
#include "Platform/Responder.h"
#include "Platform/UserDefaults.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTabWidget;
class QToolBar;
class QAction;

namespace tdr {

class HXColorPickerButton;
class SoftwareUpdater;

class ORLPreferencesPanelController final : public QObject, public ActionTable {
    Q_OBJECT
public:
    static constexpr QLatin1String generalIdentifier{"ORLPreferencesToolbarGeneralIdentifier"};
    static constexpr QLatin1String newNotesIdentifier{"ORLPreferencesToolbarNewNotesIdentifier"};
    static constexpr QLatin1String newShapesIdentifier{"ORLPreferencesToolbarNewShapesIdentifier"};
    // The tab view's item identifiers.
    static constexpr QLatin1String generalTabIdentifier{"GENERAL"};
    static constexpr QLatin1String newNotesTabIdentifier{"NEWNOTES"};
    static constexpr QLatin1String shapesTabIdentifier{"SHAPES"};

    // The updater whose settings the General pane shows; it must outlive the controller.
    explicit ORLPreferencesPanelController(SoftwareUpdater& updater);
    ~ORLPreferencesPanelController() override;

    // Registers the factory preferences (TDRPref::initializeDefaultPreferences).
    static void initializeDefaultPreferences();
    static Color defaultBackgroundColor();

    // The window, made and loaded on the first call.
    QMainWindow* window();
    void showWindow();

    // ---- Panes ---------------------------------------------------------------------------------
    QToolBar* toolbar() const { return m_toolbar; }
    QTabWidget* tabView() const { return m_tabView; }
    // The toolbar's pane items, in order (General, New Notes, New Shapes), tagged 0, 1, 2.
    const std::vector<QAction*>& toolbarItems() const { return m_toolbarItems; }
    static QStringList toolbarAllowedItemIdentifiers();
    static QStringList toolbarSelectableItemIdentifiers();
    // Selects the tab at the item's tag and fits the window to it.
    void switchPreferenceView(int tag);
    // The pane's height: 313 for "GENERAL", 196 for "SHAPES", 280 for any other.
    static int paneHeight(const QString& tabIdentifier);
    void updateWindowSizeWithSelectedTabViewItem(int index, bool animate);

    // ---- Colours (ORLPreferencesPanelControllerColors.cpp) ---------------------------------------
    // The sender: tag -1 opens the shared colour panel on the stored colour (the panel then sends
    // the same action back); otherwise the payload (a Color, or the panel's QColor) is the chosen colour (none: the red
    // fill for fills, no colour for borders). A sender from the panel also updates the picker.
    void changeDefaultFillColor(const CommandSender& sender);
    void changeDefaultBorderColor(const CommandSender& sender);
    void changeDefaultBackgroundShapeFillColor(const CommandSender& sender);
    void changeDefaultBackgroundShapeBorderColor(const CommandSender& sender);
    // The colour stored under the key: none when missing or not keyed-archive bytes.
    static std::optional<Color> storedColor(const QString& key);

    HXColorPickerButton* fillColorPicker() const { return m_fillColorPicker; }
    HXColorPickerButton* borderColorPicker() const { return m_borderColorPicker; }
    HXColorPickerButton* bgShapeFillColorPicker() const { return m_bgShapeFillColorPicker; }
    HXColorPickerButton* bgShapeBorderColorPicker() const { return m_bgShapeBorderColorPicker; }
    QComboBox* borderPopUp() const { return m_borderPopUp; }
    QComboBox* bgShapeBorderPopUp() const { return m_bgShapeBorderPopUp; }

    // ---- Alignment and text ----------------------------------------------------------------------
    void changeDefaultNoteAlignmentLeft();
    void changeDefaultNoteAlignmentCenter();
    void changeDefaultNoteAlignmentRight();
    void changeDefaultNoteAlignmentJustified();
    // Borders exactly the button of the stored alignment (0 left, 2 centre, 1 right, 3 justified).
    void updateAlignmentButtons();
    QAbstractButton* leftAlignButton() const { return m_leftAlignButton; }
    QAbstractButton* centerAlignButton() const { return m_centerAlignButton; }
    QAbstractButton* rightAlignButton() const { return m_rightAlignButton; }
    QAbstractButton* justifyAlignButton() const { return m_justifyAlignButton; }

    static QString defaultNewNoteText();
    // None is stored as the empty string.
    static void setDefaultNewNoteText(const std::optional<QString>& text);
    QLineEdit* defaultNewNoteTextField() const { return m_defaultNewNoteTextField; }

    // ---- Default note styles -------------------------------------------------------------------
    // Tag 0 resets the default note styles; any other saves the frontmost board's styles.
    void changeDefaultNoteStyles(int tag);
    QPushButton* makeCurrentStylesDefaultsButton() const { return m_makeCurrentStylesDefaultsButton; }
    QPushButton* resetStylesButton() const { return m_resetStylesButton; }
    // Enables the save button exactly while a board is open.
    void windowDidUpdate();
    // The window stopped being active: the colour panel is let go and editing in the window ends.
    void windowDidResignKey();

    // ---- Updates -------------------------------------------------------------------------------
    QAbstractButton* automaticUpdateCheckButton() const { return m_automaticUpdateCheckButton; }
    QComboBox* automaticUpdateIntervalPopUp() const { return m_automaticUpdateIntervalPopUp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    void buildToolbar();
    void buildPanes();
    QWidget* buildGeneralPane();
    QWidget* buildNewNotesPane();
    QWidget* buildNewShapesPane();
    void setUpColorPickers();
    void drawThicknessItemsAsLines(QComboBox& popUp);
    void setUpUpdateControls();
    // The main menu's shortcuts (hidden bar), Close and Escape.
    void setUpShortcuts();
    void changeColor(const CommandSender& sender, const QString& key, const QString& action, bool isBorder,
                     HXColorPickerButton* picker);
    void setAlignment(qint64 value);

    SoftwareUpdater& m_updater;
    QMainWindow* m_window = nullptr; // owned
    QToolBar* m_toolbar = nullptr;
    std::vector<QAction*> m_toolbarItems;
    QTabWidget* m_tabView = nullptr;
    HXColorPickerButton* m_fillColorPicker = nullptr;
    HXColorPickerButton* m_borderColorPicker = nullptr;
    HXColorPickerButton* m_bgShapeFillColorPicker = nullptr;
    HXColorPickerButton* m_bgShapeBorderColorPicker = nullptr;
    QComboBox* m_borderPopUp = nullptr;
    QComboBox* m_bgShapeBorderPopUp = nullptr;
    QAbstractButton* m_leftAlignButton = nullptr;
    QAbstractButton* m_centerAlignButton = nullptr;
    QAbstractButton* m_rightAlignButton = nullptr;
    QAbstractButton* m_justifyAlignButton = nullptr;
    QLineEdit* m_defaultNewNoteTextField = nullptr;
    QPushButton* m_makeCurrentStylesDefaultsButton = nullptr;
    QPushButton* m_resetStylesButton = nullptr;
    QAbstractButton* m_automaticUpdateCheckButton = nullptr;
    QComboBox* m_automaticUpdateIntervalPopUp = nullptr;
    std::vector<UserDefaults::Subscription> m_bindings;
};

} // namespace tdr
