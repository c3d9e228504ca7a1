#pragma once
// The program ends when its last board window has closed: once the document controller's last
// document has gone and none has come back by the time control is back in the main event loop (a
// board closed and opened again, as reopening it does, is no end). Panels (find, fonts, colours,
// spelling, preferences, about) do not keep it running; an alert or a file panel still being
// answered does, until it is answered. The list of the session's boards keeps naming the boards
// that were open, as the list a quit freezes does (DocumentController::
// setLastDocumentClosedHandler), so the next launch brings the last board back. Qt's own rule
// (quit on the last window closed) is off: a board's window is hidden, not closed, when its
// document closes, so that rule never fired, and it would wait for every panel.
#include <QObject>

namespace tdr {

class DocumentController;
class ORLApplication;

class LastBoardEnding final : public QObject {
public:
    // From now until it goes, the application ends with the controller's last document; Qt's own
    // rule, which counts panels as windows, is off meanwhile.
    LastBoardEnding(ORLApplication& application, DocumentController& controller);
    ~LastBoardEnding() override;
    LastBoardEnding(const LastBoardEnding&) = delete;
    LastBoardEnding& operator=(const LastBoardEnding&) = delete;

    // How often it looks again while an alert or a panel is being answered.
    static constexpr int answerPollMilliseconds = 100;

private:
    // Ends the main event loop when no document is open, nothing is being answered and the
    // program is not ending already; looks again later while something is being answered.
    void endIfNoBoardIsLeft();
    void lookAgain(int milliseconds);

    ORLApplication& m_application;
    DocumentController& m_controller;
    bool m_lookPending = false;
};

} // namespace tdr
