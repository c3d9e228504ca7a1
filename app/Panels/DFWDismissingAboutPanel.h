#pragma once
// The about panel's window: frameless, and gone at the first click that is not in the credits. A
// left click anywhere else in it closes it, and one on the version text first puts that text on
// the clipboard; clicks in the credits scroll and select as usual. It also tells when it stops
// being the active window (didResignKey), which its controller answers by closing it.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tdr {

class DFWDismissingAboutPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DFWDismissingAboutPanel(const QRect& contentRect = QRect());
    ~DFWDismissingAboutPanel() override;

    // The credits' scrolling view and the version text.
    QWidget* textView() const { return m_textView; }
    void setTextView(QWidget* view) { m_textView = view; }
    QLabel* versionTextField() const;
    void setVersionTextField(QLabel* field);

    // A frameless panel may still be the active window.
    bool canBecomeKeyWindow() const { return true; }

signals:
    void didResignKey();

protected:
    // While the panel shows, its left mouse-downs pass here before any of its views sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool contains(const QWidget* view, const QPoint& panelPoint) const;

    QPointer<QWidget> m_textView;
    QPointer<QLabel> m_versionTextField;
    bool m_filtering = false;
};

} // namespace tdr
