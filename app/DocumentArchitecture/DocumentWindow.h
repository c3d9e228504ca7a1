#pragma once
// The top-level window of a window controller. Closing it (its close button, the desktop) is a
// request the controller decides on: the window itself never closes or deletes itself.
#include <QMainWindow>
#include <functional>

namespace tdr {

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // Asked when the window is to close; an empty handler lets it close.
    void setCloseRequestHandler(std::function<void()> handler) { m_closeRequestHandler = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_closeRequestHandler;
};

} // namespace tdr
