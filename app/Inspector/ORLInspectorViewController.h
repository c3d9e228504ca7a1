#pragma once
// The inspector pane beside the board. Its sections (note format, note styles, document settings)
// are not built yet: the pane is empty, and the calls the window makes on it only keep what they
// are told (the collapsed sections) or do nothing.
//
// Ownership: the window controller holds it. Its view is made on the first ask; once the window
// lays it out the window owns it, and a view that never got a parent goes with the controller.
// Main thread only.
#include <QPointer>

class QWidget;

namespace tdr {

class ORLMainWindowController;
struct Notification;

class ORLInspectorViewController {
public:
    ORLInspectorViewController();
    explicit ORLInspectorViewController(ORLMainWindowController* mainWindowController);
    ~ORLInspectorViewController();
    ORLInspectorViewController(const ORLInspectorViewController&) = delete;
    ORLInspectorViewController& operator=(const ORLInspectorViewController&) = delete;

    ORLMainWindowController* mainWindowController() const { return m_mainWindowController; }
    // Attaches to a window, or detaches with none.
    void setMainWindowController(ORLMainWindowController* mainWindowController);

    QWidget* view();
    QWidget* viewIfLoaded() const { return m_view; }

    // Reloads the controls from the selection: none yet.
    void updateInterface() {}
    void deactivateColorWells() {}
    // The document's lock changed: nothing to enable or disable yet.
    void preventEditingSettingDidChange(const Notification&) {}

    bool isNoteFormatOptionsCollapsed() const { return m_noteFormatOptionsCollapsed; }
    void setNoteFormatOptionsCollapsed(bool collapsed) { m_noteFormatOptionsCollapsed = collapsed; }
    bool isNoteStylesCollapsed() const { return m_noteStylesCollapsed; }
    void setNoteStylesCollapsed(bool collapsed) { m_noteStylesCollapsed = collapsed; }
    bool isDocumentSettingsCollapsed() const { return m_documentSettingsCollapsed; }
    void setDocumentSettingsCollapsed(bool collapsed) { m_documentSettingsCollapsed = collapsed; }

private:
    ORLMainWindowController* m_mainWindowController = nullptr;
    QPointer<QWidget> m_view;
    bool m_noteFormatOptionsCollapsed = false;
    bool m_noteStylesCollapsed = false;
    bool m_documentSettingsCollapsed = false;
};

} // namespace tdr
