#pragma once
// The about panel: the program's picture, its version ("Version 0.1.0", with the build number in
// parentheses when there is one) and copyright, and the credits read from the program's
// "Credits.rtf", which a delegate may rewrite before they show. The panel is made on the first
// ask, centred on the screen, and closes when clicked outside the credits or when another window
// becomes active (DFWDismissingAboutPanel). Main thread only.
#include "Platform/AttributedString.h"
#include "Support/BundleInfo.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QTextBrowser;

namespace tdr {

class DFWAboutPanelController;
class DFWDismissingAboutPanel;

class DFWAboutPanelControllerDelegate {
public:
    // The credits to show in place of those read.
    virtual AttributedString attributedStringForCredits(DFWAboutPanelController& controller,
                                                       const AttributedString& credits) = 0;

protected:
    ~DFWAboutPanelControllerDelegate() = default;
};

class DFWAboutPanelController {
public:
    explicit DFWAboutPanelController(BundleInfo bundle = BundleInfo::main());
    ~DFWAboutPanelController();
    DFWAboutPanelController(const DFWAboutPanelController&) = delete;
    DFWAboutPanelController& operator=(const DFWAboutPanelController&) = delete;

    // Not owned; asked once, when the panel is made.
    DFWAboutPanelControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(DFWAboutPanelControllerDelegate* delegate) { m_delegate = delegate; }

    // Made and filled on the first call.
    DFWDismissingAboutPanel* window();
    DFWDismissingAboutPanel* windowIfLoaded() const { return m_window.get(); }
    // Shows the panel in front and makes it the active window.
    void showWindow();

    QTextBrowser* textView() const;
    QLabel* versionField() const;
    QLabel* copyrightField() const;

    // "Version %1", and " (%1)" with the build number when there is one.
    static QString versionText(const BundleInfo& bundle);
    // The program's credits document; none when it cannot be read.
    static std::optional<AttributedString> bundledCredits();

private:
    void loadWindow();
    void windowDidLoad();

    BundleInfo m_bundle;
    DFWAboutPanelControllerDelegate* m_delegate = nullptr;
    std::unique_ptr<DFWDismissingAboutPanel> m_window;
    QPointer<QTextBrowser> m_textView;
    QPointer<QLabel> m_versionField;
    QPointer<QLabel> m_copyrightField;
};

} // namespace tdr
