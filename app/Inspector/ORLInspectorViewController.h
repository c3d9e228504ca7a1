#pragma once
// The inspector pane beside the board, 236 points wide: three sections stacked from the top, each
// a header bar over its body, each collapsible under its header: the note format of the selected
// notes, the note styles (ORLStylesInspectorViewController) and the document's settings. The
// inspector edits nothing itself: every change goes to the window controller (the text direction
// to the coordinator), which makes it an undoable edit.
//
// Layout: in the content view, in order from the top, each header and, while its section is
// expanded, its body. A collapsed body leaves the view tree; the controller keeps it. Collapsing
// moves everything below up by the body's height, expanding moves it back down, and the header
// below a section loses or regains its top line. The collapse flags are written to the document's
// interface settings and read back.
//
// Refreshing: updateInterface sets every control from the selection and the document; it is
// skipped while a colour palette opens, during a marquee and while the inspector is hidden.
// Observers register for any sender and test it (this window's canvas, controller, coordinator or
// document).
//
// Files: ORLInspectorViewController.cpp (creation, the view, observers, teardown), ...Layout.cpp
// (sections, heights), ...Interface.cpp (updateInterface), ...Actions.cpp (the note format
// actions), ...DocumentSettings.cpp (the document settings and defaults). Main thread only.
#include "Platform/Color.h"
#include "Platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QObject;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;
class QWidget;

namespace tdr {

class HXColorPickerButton;
class HXColorWell;
class HXFontChooserPopUpButton;
class HXMouseDownNotifyingButton;
class HXRoundedToggleButton;
class ORLMainDocument;
class ORLMainWindowController;
class ORLStylesInspectorViewController;
class TDRThoughtGroupView;
class TZInspectorBarView;
class TZInspectorDocumentView;
class UndoManager;
struct Notification;

class ORLInspectorViewController {
public:
    static constexpr int inspectorWidth = 236;
    enum class Section { noteFormat = 0, noteStyles = 1, documentSettings = 2 };

    ORLInspectorViewController();
    explicit ORLInspectorViewController(ORLMainWindowController* mainWindowController);
    ~ORLInspectorViewController();
    ORLInspectorViewController(const ORLInspectorViewController&) = delete;
    ORLInspectorViewController& operator=(const ORLInspectorViewController&) = delete;

    ORLMainWindowController* mainWindowController() const { return m_mainWindowController; }
    // Attaches to a window, or detaches with none (the styles table too).
    void setMainWindowController(ORLMainWindowController* mainWindowController);
    ORLMainDocument* mainDocument() const;
    TDRThoughtGroupView* thoughtGroupView() const;

    // The pane, made on the first ask.
    QWidget* view();
    QWidget* viewIfLoaded() const { return m_view; }
    // The document's undo manager (the inspector's answer as a window delegate).
    std::shared_ptr<UndoManager> windowWillReturnUndoManager() const;

    // ---- Sections (ORLInspectorViewControllerLayout.cpp) ------------------------------------------------
    bool isNoteFormatOptionsCollapsed() const { return m_collapsed[0]; }
    void setNoteFormatOptionsCollapsed(bool collapsed) { setCollapsed(Section::noteFormat, collapsed); }
    bool isNoteStylesCollapsed() const { return m_collapsed[1]; }
    void setNoteStylesCollapsed(bool collapsed) { setCollapsed(Section::noteStyles, collapsed); }
    bool isDocumentSettingsCollapsed() const { return m_collapsed[2]; }
    void setDocumentSettingsCollapsed(bool collapsed) { setCollapsed(Section::documentSettings, collapsed); }
    bool isCollapsed(Section section) const { return m_collapsed[std::size_t(section)]; }
    // Nothing when the section already shows so; else the flag goes to the interface settings and
    // the branch taken is the one read back.
    void setCollapsed(Section section, bool collapsed);
    void toggleCollapseNoteFormatOptions() { setNoteFormatOptionsCollapsed(!isNoteFormatOptionsCollapsed()); }
    void toggleCollapseNoteStyles() { setNoteStylesCollapsed(!isNoteStylesCollapsed()); }
    void toggleCollapseDocumentSettings() { setDocumentSettingsCollapsed(!isDocumentSettingsCollapsed()); }
    // The headers and the expanded bodies, stacked; the content's height is their sum.
    void updateInspectorContentHeight();
    // The styles body takes the table's required height, growing or shrinking downwards.
    void updateStylesPaneHeight();
    // Whether the disclosure button shows the pressed (mixed) look while its title is pressed.
    bool isShowingMixedState(Section section) const;

    // ---- Refreshing (ORLInspectorViewControllerInterface.cpp) --------------------------------------------
    void updateInterface();
    bool isUpdatingInterface() const { return m_isUpdatingInterface; }
    // Brings the board's window forward and gives the focus back to the editor or the canvas.
    void ensureFocus();
    void preventEditingSettingDidChange(const Notification& notification);

    // ---- Note format actions (ORLInspectorViewControllerActions.cpp) -------------------------------------
    // `sender` is the control that sent the action.
    void bold(QObject* sender);
    void italic(QObject* sender);
    void underline();
    void strikethrough();
    void alignNotesTextLeft();
    void alignNotesTextCenter();
    void alignNotesTextJustified();
    void alignNotesTextRight();
    // From the text field or the stepper: that size; from the slider: relative, at least 6.
    void changeFontSize(QObject* sender);
    void changeTextColorFromPicker(QObject* sender);
    void changeFillColorFromPicker(QObject* sender);
    void changeBorderColorFromPicker(QObject* sender);
    void toggleFadedFromInspector();
    void toggleShadowFromInspector();
    void toggleStickyShapeFromInspector();
    void changeBorderThicknessFromInspector();
    void changeBorderTypeFromInspector();

    // ---- Document settings (ORLInspectorViewControllerDocumentSettings.cpp) ------------------------------
    std::optional<Color> backgroundColor() const;
    // Only on an editable board; the styles table repaints its background.
    void setBackgroundColor(const Color& color);
    Color defaultTextColor() const;
    void setDefaultTextColor(const std::optional<Color>& color);
    static Color defaultBackgroundColor();
    void resetBackgroundColor();
    // A window-modal file dialog for a picture; its answer goes to backgroundTextureChosen.
    void chooseBackgroundTexture();
    QFileDialog* backgroundTexturePanel() const;
    // The picture at the path as a pattern background, or the alert when it cannot be one.
    void backgroundTextureChosen(const QString& path);
    void resetDefaultTextColor();
    void changeDefaultFont();
    void toggleRightToLeftFromInspector();
    // The document's background, font, text colour and direction become the defaults of new boards.
    void makeDocumentSettingsDefault();
    void deactivateColorWells();
    // A window lost the focus: the wells let go unless the focus stays with the board's window and
    // the colour panel.
    void windowDidResignKey(QWidget* resigned, QWidget* newKey);

    // ---- Controls (for the window and tests) -------------------------------------------------------------
    struct Controls {
        QScrollArea* scrollView = nullptr;
        QWidget* inspectorContentView = nullptr;
        TZInspectorDocumentView* documentView = nullptr;
        QWidget* noteFormatView = nullptr;
        QWidget* noteStylesView = nullptr;
        QWidget* documentStyleView = nullptr;
        TZInspectorBarView* noteFormatHeaderView = nullptr;
        TZInspectorBarView* noteStylesHeaderView = nullptr;
        TZInspectorBarView* docSettingsHeaderView = nullptr;
        QToolButton* collapseNoteFormatButton = nullptr;
        QToolButton* collapseNoteStylesButton = nullptr;
        QToolButton* collapseDocumentSettingsButton = nullptr;
        HXMouseDownNotifyingButton* noteFormatPaneTitleButton = nullptr;
        HXMouseDownNotifyingButton* noteStylesPaneTitleButton = nullptr;
        HXMouseDownNotifyingButton* documentSettingsPaneTitleButton = nullptr;
        HXRoundedToggleButton* boldButton = nullptr;
        HXRoundedToggleButton* italicButton = nullptr;
        HXRoundedToggleButton* underlineButton = nullptr;
        HXRoundedToggleButton* strikethroughButton = nullptr;
        HXRoundedToggleButton* leftAlignButton = nullptr;
        HXRoundedToggleButton* centerAlignButton = nullptr;
        HXRoundedToggleButton* rightAlignButton = nullptr;
        HXRoundedToggleButton* justifyAlignButton = nullptr;
        QLineEdit* fontSizeTextField = nullptr;
        QSpinBox* fontSizeStepper = nullptr;
        QSlider* fontSizeSlider = nullptr;
        HXColorPickerButton* textColorPickerButton = nullptr;
        HXColorPickerButton* fillColorPickerButton = nullptr;
        HXColorPickerButton* borderColorPickerButton = nullptr;
        QCheckBox* fadedButton = nullptr;
        QCheckBox* shadowButton = nullptr;
        QComboBox* borderPopUp = nullptr;
        QComboBox* borderTypePopUp = nullptr;
        QCheckBox* stickyShapeButton = nullptr;
        HXColorWell* backgroundColorWell = nullptr;
        QPushButton* resetBackgroundColorButton = nullptr;
        QPushButton* backgroundTextureButton = nullptr;
        HXFontChooserPopUpButton* fontPopUp = nullptr;
        HXColorWell* defaultTextColorWell = nullptr;
        QPushButton* resetDefaultTextColorButton = nullptr;
        QComboBox* rightToLeftPopUp = nullptr;
        QPushButton* makeDefaultsButton = nullptr;
    };
    // Made with the view.
    const Controls& controls();
    ORLStylesInspectorViewController* stylesController() const { return m_stylesController.get(); }

private:
    void loadView();
    void buildNoteFormatBody();
    void buildDocumentSettingsBody();
    QWidget* body(Section section) const;
    TZInspectorBarView* header(Section section) const;
    QToolButton* disclosure(Section section) const;
    void observe();
    void buttonDidStartMouseTracking(const Notification& notification);
    void buttonDidEndMouseTracking(const Notification& notification);
    void documentSettingsDidChange(const Notification& notification);
    bool isOurCanvas(const void* sender) const;
    bool isOurControllerOrCoordinator(const void* sender) const;
    bool isEditable() const;
    // The note-format enabling rules; the colour pickers' changes.
    void changeNoteColor(QObject* sender, int which);

    ORLMainWindowController* m_mainWindowController = nullptr;
    QPointer<QWidget> m_view;
    Controls m_controls;
    // The bodies live with the controller, also while collapsed out of the view tree (then the
    // controller deletes them; in the tree the tree does).
    std::array<QPointer<QWidget>, 3> m_bodies;
    QPointer<QWidget> m_previousFocusWindow;
    QPointer<QObject> m_connectedEditor;
    std::unique_ptr<ORLStylesInspectorViewController> m_stylesController;
    std::array<bool, 3> m_collapsed{false, false, false};
    std::array<bool, 3> m_mixedShown{false, false, false};
    bool m_isUpdatingInterface = false;
    QPointer<QFileDialog> m_texturePanel;
    std::vector<NotificationCenter::Token> m_observations;
    QMetaObject::Connection m_focusConnection;
};

} // namespace tdr
