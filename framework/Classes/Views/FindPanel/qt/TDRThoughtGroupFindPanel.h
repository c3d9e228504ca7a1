#pragma once
// The program's one find and replace panel controller (shared()), serving every board: each
// command acts on the target canvas, the canvas of the application's main window at that moment
// (its focus widget is a canvas or a canvas's note editor). The panel itself, a Qt::Tool window
// named "FindPanel" built in code, is made on the first read of findPanel() and kept; its frame is
// kept in the user's defaults under "HXTGTFindPanelFrame". Like the other shared panels it stays in
// front of the board it works for and closes on Escape.
//
// The find string stays in step with the find pasteboard (Platform/FindPasteboard.h): it is read
// when the application becomes active, when the panel becomes the active window and when a find
// menu command runs, and a changed string is written when the application stops being active and
// after the commands that take the find field's text.
//
// Files: TDRThoughtGroupFindPanel.cpp (creation, the target, the find string, the pasteboard, the
// wrap notice), ...UI.cpp (the panel's widgets), ...Find.cpp (the find command), ...Replace.cpp
// (replace, replace and find), ...ReplaceAll.cpp, ...Actions.cpp (the actions, the dispatcher),
// ...Validation.cpp (the controls' enabled states). Main thread only, but for shared(), which may
// be reached first from any thread.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelDirection.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanelMatchingStrategy.h"
#include "Platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tdr {

class MQNotificationPanel;
class SharedPanelWindow;
class TDRThoughtGroupView;
struct ValidatedUserInterfaceItem;

class TDRThoughtGroupFindPanel : public QObject {
    Q_OBJECT
public:
    using Direction = FindDirection;
    using MatchingStrategy = tdr::MatchingStrategy;

    // The standard text-finder actions a find menu item's tag names.
    enum class FindAction : int {
        showFindPanel = 1,
        nextMatch = 2,
        previousMatch = 3,
        replaceAll = 4,
        replace = 5,
        replaceAndFind = 6,
        setSearchString = 7,
    };

    // The tags of the replace-all scope buttons; any other number names no scope.
    enum class ReplacementScope : int { replaceAllScopeWholeDocument = 42, replaceAllScopeSelectedNotes = 43 };

    static TDRThoughtGroupFindPanel& shared();
    // A controller of its own (the commands reach only shared()); its panel is not centred and
    // keeps no frame.
    TDRThoughtGroupFindPanel();
    ~TDRThoughtGroupFindPanel() override;

    // ---- The panel's controls (none until the panel is loaded) --------------------------------------

    QLineEdit* findTextField() const;
    void setFindTextField(QLineEdit* field);
    // Its leading action shows the pencil.
    QLineEdit* replaceTextField() const;
    void setReplaceTextField(QLineEdit* field);
    QLabel* statusField() const;
    void setStatusField(QLabel* field);
    // The scope buttons, with the ReplacementScope tags as their ids.
    QButtonGroup* replaceAllScopeMatrix() const;
    void setReplaceAllScopeMatrix(QButtonGroup* group);
    QCheckBox* ignoreCaseButton() const;
    void setIgnoreCaseButton(QCheckBox* button);
    // Each item's data is the raw value of a MatchingStrategy.
    QComboBox* searchTypePopUp() const;
    void setSearchTypePopUp(QComboBox* popUp);
    QPushButton* findNextButton() const;
    void setFindNextButton(QPushButton* button);
    QPushButton* findPreviousButton() const;
    void setFindPreviousButton(QPushButton* button);
    QPushButton* replaceButton() const;
    void setReplaceButton(QPushButton* button);
    QPushButton* replaceAndFindButton() const;
    void setReplaceAndFindButton(QPushButton* button);
    QPushButton* replaceAllButton() const;
    void setReplaceAllButton(QPushButton* button);

    // The panel window, loaded at the first read; none, for good, when loading failed.
    QWidget* findPanel();
    bool isPanelLoaded() const { return m_findPanelComputed; }

    // The wrap-around notice (made at the first wrap) and its picture.
    MQNotificationPanel* loopNotificationPanel() const { return m_loopNotificationPanel.get(); }
    QLabel* loopNotificationImageView() const;

    // ---- The target --------------------------------------------------------------------------------

    // The application's main window: the active top-level window when it is a normal window,
    // else the last one that was, while it is shown. The panel itself never is one.
    QWidget* mainWindow() const;
    // The canvas the commands act on, worked out afresh at every use: the main window's focus
    // widget when it is a canvas, the canvas of a note editor that is the focus widget; none
    // otherwise.
    TDRThoughtGroupView* thoughtGroupView() const;

    // ---- The find string and the find pasteboard ----------------------------------------------------

    const std::optional<QString>& findString() const { return m_findString; }
    // A value other than the current one (none and "" differ) shows in the find field, all of it
    // selected, and marks the string changed since the pasteboard was last read or written; the
    // same value is only stored.
    void setFindString(const std::optional<QString>& findString);
    bool findStringChangedSinceLastPasteboardUpdate() const { return m_findStringChanged; }
    void setFindStringChangedSinceLastPasteboardUpdate(bool changed) { m_findStringChanged = changed; }
    bool lastFindWasSuccessful() const { return m_lastFindWasSuccessful; }
    void setLastFindWasSuccessful(bool successful) { m_lastFindWasSuccessful = successful; }

    // Takes a non-empty plain text of the pasteboard as the find string (and clears the change
    // flag); anything else changes nothing.
    void loadFindStringFromPasteboard();
    // Writes the find string ("" for none) when it changed since, and clears the flag.
    void loadFindStringToPasteboard();

    // Shows the wrap-around notice over the main window: 112 by 112, its picture
    // "FindLoopForwards" or "FindLoopBackwards", centred, fading after 0.5 seconds.
    void showLoopNotificationPanel(Direction direction);
    static constexpr double loopNotificationSeconds = 0.5;

    // ---- Commands (…Find.cpp, …Replace.cpp, …ReplaceAll.cpp, …Actions.cpp) --------------------------

    // One search of the target board with the panel's settings; the match is selected in a new
    // edit of its note and flashed. Beeps and shows "Not found" when nothing is found, without a
    // target, on an empty board; answers false silently for a none find string.
    bool find(Direction direction);

    void orderFrontFindPanel(const ValidatedUserInterfaceItem* sender = nullptr);
    void findNext(const ValidatedUserInterfaceItem* sender = nullptr);
    void findPrevious(const ValidatedUserInterfaceItem* sender = nullptr);
    // Find next, then the panel closes after a match unless the user default
    // "DFWSuppressFindPanelAutoClose" is true.
    void findNextAndOrderFindPanelOut(const ValidatedUserInterfaceItem* sender = nullptr);
    void replace(const ValidatedUserInterfaceItem* sender = nullptr);
    void replaceAndFind(const ValidatedUserInterfaceItem* sender = nullptr);
    void replaceAll(const ValidatedUserInterfaceItem* sender = nullptr);
    void setFindStringWithSelection(const ValidatedUserInterfaceItem* sender = nullptr);
    // The find menu items' way in: loads the panel, refreshes the find string from the find
    // pasteboard, then runs the action a menu item's tag (1 to 7) names.
    void doAction(const ValidatedUserInterfaceItem* sender);

    static inline const QString suppressAutoCloseDefaultsKey = QStringLiteral("DFWSuppressFindPanelAutoClose");
    static inline const QString panelFrameDefaultsKey = QStringLiteral("HXTGTFindPanelFrame");

    // ---- The panel window's events -----------------------------------------------------------------

    // The panel became the active window: the find string is refreshed from the pasteboard.
    void windowDidBecomeKey(QWidget* window);
    // Sets the enabled state of the eight controls from the target and the fields.
    void windowDidUpdate();

    // Which controls are enabled, as a pure function of the target canvas and the fields (none: the
    // field is missing).
    struct ControlStates {
        bool searchTypePopUp = false;
        bool ignoreCaseButton = false;
        bool replaceAllScopeMatrix = false;
        bool replaceButton = false;
        bool replaceAndFindButton = false;
        bool replaceAllButton = false;
        bool findNextButton = false;
        bool findPreviousButton = false;
        friend bool operator==(const ControlStates&, const ControlStates&) = default;
    };
    static ControlStates controlStates(const TDRThoughtGroupView* target, const std::optional<QString>& findText,
                                       const std::optional<QString>& replaceText, bool ignoreCase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadUI();
    // Builds the panel's widgets; false when it could not.
    bool buildPanel();
    void appDidActivate();
    void appWillDeactivate();
    void observeForValidation();
    void savePanelFrame() const;
    bool restorePanelFrame(QWidget& panel) const;

    // The settings the commands read from the panel.
    bool ignoresCase() const;
    MatchingStrategy selectedMatchingStrategy() const;
    void setStatus(const QString& text);
    QString replaceText() const;

    QPointer<QLineEdit> m_findTextField;
    QPointer<QLineEdit> m_replaceTextField;
    QPointer<QLabel> m_statusField;
    QPointer<QButtonGroup> m_replaceAllScopeMatrix;
    QPointer<QCheckBox> m_ignoreCaseButton;
    QPointer<QComboBox> m_searchTypePopUp;
    QPointer<QPushButton> m_findNextButton;
    QPointer<QPushButton> m_findPreviousButton;
    QPointer<QPushButton> m_replaceButton;
    QPointer<QPushButton> m_replaceAndFindButton;
    QPointer<QPushButton> m_replaceAllButton;

    bool m_findPanelComputed = false;
    QPointer<QWidget> m_findPanel;
    // The window follower goes after the panel it follows.
    std::unique_ptr<SharedPanelWindow> m_window;
    std::unique_ptr<QWidget> m_ownedPanel;
    std::unique_ptr<MQNotificationPanel> m_loopNotificationPanel;
    QPointer<QLabel> m_loopNotificationImageView;

    std::optional<QString> m_findString;
    bool m_findStringChanged = false;
    bool m_lastFindWasSuccessful = false;

    QPointer<QWidget> m_lastMainWindow;
    NotificationCenter::Token m_applicationDidBecomeActiveObserver;
    NotificationCenter::Token m_boundsDidChangeObserver; // the will-resign-active observer
    std::vector<NotificationCenter::Token> m_validationObservers;
};

} // namespace tdr
