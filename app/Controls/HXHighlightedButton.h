#pragma once
// A menu-like button: highlighted while the pointer is over it, it sends its action on release.
// The colour palette's "Show Colors..." entry (tag -1). Main thread only.
#include <QIcon>
#include <QWidget>
#include <functional>

namespace tdr {

class HXHighlightedButton final : public QWidget {
    Q_OBJECT
public:
    explicit HXHighlightedButton(QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    // The action, sent with the button on release; none sends nothing.
    void setAction(std::function<void(HXHighlightedButton&)> action) { m_action = std::move(action); }

    void draw(QPainter& painter) const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highlighted = false;
    int m_tag = 0;
    QString m_title;
    QIcon m_icon;
    std::function<void(HXHighlightedButton&)> m_action;
};

} // namespace tdr
