#pragma once
// The keyboard tests' board: MovingBoardSource's notes, moves and removals, plus a record of what
// the key handling tells the delegate (Return, Tab, indent questions, edit requests), and keys
// delivered as Qt delivers them (through event(), propagation by the accepted flag).
#include "MovingBoardSource.h"

#include <QApplication>
#include <QKeyEvent>

#include <vector>

namespace tdrtest {

class KeyBoardSource : public MovingBoardSource {
public:
    using MovingBoardSource::MovingBoardSource;

    struct Tab {
        bool isBacktab;
        tdr::IndexSet indexes;
    };

    bool canIndentNotesAtIndexes(View&, const tdr::IndexSet& indexes) override
    {
        indentQuestions.push_back(indexes);
        return allowsIndent;
    }
    void didReceiveTabKeyEvent(View&, bool isBackTab, const tdr::IndexSet& indexes) override
    {
        tabs.push_back(Tab{isBackTab, indexes});
    }
    void thoughtGroupViewDidReceiveReturnKeyEvent(View&, Qt::KeyboardModifiers modifierFlags) override
    {
        returns.push_back(modifierFlags);
    }
    bool shouldEditNoteAtIndex(View&, qint64 index) override
    {
        editRequests.push_back(index);
        return allowsEditing;
    }

    bool allowsIndent = true;
    bool allowsEditing = false;
    std::vector<tdr::IndexSet> indentQuestions;
    std::vector<Tab> tabs;
    std::vector<Qt::KeyboardModifiers> returns;
    std::vector<qint64> editRequests;
};

inline std::shared_ptr<KeyBoardSource> installKeyBoard(tdr::TDRThoughtGroupView& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<KeyBoardSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    layOut(canvas, *source);
    return source;
}

// A key press or release sent to the widget; answers whether it was taken.
inline bool sendKey(QWidget& widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString(), bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

inline bool pressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString(), bool autoRepeat = false)
{
    return sendKey(widget, QEvent::KeyPress, key, modifiers, text, autoRepeat);
}

inline bool releaseKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       const QString& text = QString(), bool autoRepeat = false)
{
    return sendKey(widget, QEvent::KeyRelease, key, modifiers, text, autoRepeat);
}

// Keys reach the canvas's own handling: no window focus is needed.
inline void treatAsFocused(tdr::TDRThoughtGroupView& canvas)
{
    canvas.setIsNoteEditorEditing([] { return false; });
}

inline FakeNote textAt(QRectF rect) { return FakeNote{.rect = rect, .text = QStringLiteral("Note")}; }
inline FakeNote imageAt(QRectF rect) { return FakeNote{.kind = FakeNote::Kind::image, .rect = rect}; }
inline FakeNote shapeAt(QRectF rect) { return FakeNote{.kind = FakeNote::Kind::shape, .rect = rect}; }

// A canvas over the notes, taken to hold the keyboard focus.
struct KeyBoard {
    explicit KeyBoard(std::vector<FakeNote> notes) : source(installKeyBoard(canvas, std::move(notes)))
    {
        treatAsFocused(canvas);
    }
    tdr::TDRThoughtGroupView canvas;
    std::shared_ptr<KeyBoardSource> source;
};

} // namespace tdrtest
