#pragma once
// A text view that can build and keep a text stack of its own: a QTextDocument (the text storage)
// laid out by a TextContainerLayout (the layout manager, whose TextContainer is the text
// container), so what it shows breaks and stacks lines exactly as the board's note text does.
//
// Geometry: like a platform view, the text view has a frame in its superview's coordinates (board
// points on the canvas) and draws its content at a display scale (the canvas's zoom): the widget
// covers the frame times the scale in whole pixels, and the text is painted scaled from the
// frame's exact origin. Mouse, drag and input-method positions are mapped the same way, so the
// text stays in the container's coordinates whatever the scale (QTextEdit's own position API,
// cursorRect and cursorForPosition, works in them too: characterIndexForPoint takes widget
// points). The widget never scrolls its content: the view grows vertically with its text instead
// (sizeToFit), never horizontally unless told. A frame set through QWidget's geometry is that
// geometry over the scale.
//
// Colours: the text colour of text without a colour of its own and the caret are the palette's
// Text colour (the insertion point colour); selected text is drawn in its Highlight and
// HighlightedText colours; the background colour is its Base colour, filled only while the view
// draws its background.
#include "Extensions/TextLayoutRules.h"

#include <QBasicTimer>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTextEdit>

#include <optional>

class QTextDocument;

namespace tdr {

class Color;
class TextContainerLayout;
struct TextAttributes;

// The three parts of one text stack, shared by reference: the document holding the text, the
// layout that lays it out, and the container (the layout's own TextContainer) it is laid out in.
struct TK1LayoutMachinery {
    TextContainerLayout* layoutManager = nullptr;
    QTextDocument* textStorage = nullptr;
    const TextContainer* textContainer() const;
};

class TK1TextView : public QTextEdit {
    Q_OBJECT
public:
    // What the view follows of its superview's size.
    enum AutoresizingMask : unsigned { notSizable = 0, widthSizable = 2, heightSizable = 16 };

    // The designated initialiser. With `useTextKit1` the view shows its own stack: minimum size 1 by
    // 50, no maximum, vertically but not horizontally resizable, following its superview's width.
    // Without it the view shows the document QTextEdit makes, laid out by Qt, with none of those
    // size settings (its own stack is made and kept all the same).
    explicit TK1TextView(const QRectF& frame = QRectF(), bool useTextKit1 = true, QWidget* parent = nullptr);
    // Shows `textContainer`'s document (QTextEdit's own when none); its own stack is made and kept
    // but not attached.
    TK1TextView(const QRectF& frame, QTextDocument* textContainer, QWidget* parent = nullptr);
    ~TK1TextView() override;

    const TK1LayoutMachinery& layoutMachinery() const { return m_layoutMachinery; }
    // Whether the view shows its own stack.
    bool usesOwnLayoutMachinery() const;

    // ---- Frame and sizing (superview coordinates) ----

    QRectF frame() const;
    // Places the widget over the frame at the display scale; the container's width follows the
    // frame's. Announced by frameDidChange when it changes.
    void setFrame(const QRectF& frame);
    double displayScale() const { return m_displayScale; }
    // The superview's pixels per frame unit; a scale that is not a positive number is ignored.
    void setDisplayScale(double scale);

    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF& size) { m_minSize = size; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF& size) { m_maxSize = size; }
    bool isVerticallyResizable() const { return m_verticallyResizable; }
    void setVerticallyResizable(bool resizable);
    bool isHorizontallyResizable() const { return m_horizontallyResizable; }
    void setHorizontallyResizable(bool resizable) { m_horizontallyResizable = resizable; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    // The frame's height (and width when horizontally resizable) taken to the text's, within the
    // minimum and maximum sizes. A vertically resizable view does this whenever its text's height
    // changes (a hidden one when it shows).
    void sizeToFit();

    // ---- Text attributes (none of these is a step of the undo history of its own) ----

    // The font, or the text colour (none removes it), of all the text and of what is typed next.
    void setTextFont(const QFont& font);
    void setTextColor(const std::optional<Color>& color);
    using QTextEdit::setTextColor;
    // The attributes typed text takes (TextEditingView's sense). In an empty document they are
    // also the format of its one empty line, so that line is as tall as their font and a change
    // of the selection keeps them.
    TextAttributes typingAttributes() const;
    void setTypingAttributes(const TextAttributes& attributes);

    // ---- Colours ----

    void setInsertionPointColor(const Color& color);
    QColor insertionPointColor() const;
    void setBackgroundColor(const Color& color);
    QColor backgroundColor() const;
    // The background and text colours of selected text.
    void setSelectedTextColors(const QColor& background, const QColor& foreground);

    // ---- Positions ----

    // A point of the widget in the container's coordinates, and back.
    QPointF containerPoint(const QPointF& widgetPoint) const;
    QPointF widgetPoint(const QPointF& containerPoint) const;
    // The cursor position nearest the widget point (the nearer edge of the character there).
    int characterIndexForPoint(const QPointF& widgetPoint) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // Shown, it takes the height its text reached while it was hidden.
    void setVisible(bool visible) override;

signals:
    // The frame changed, by setFrame, sizing or QWidget's geometry.
    void frameDidChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void makeLayoutMachinery();
    void setUpSizing();
    void keepContentUnscrolled();
    void watchSuperview();
    // The whole pixels covering the frame at the scale.
    QRect coveringGeometry(const QRectF& frame) const;
    void placeWidget();
    void restartCaretBlink();
    bool showsCaret() const;
    // The frame as the widget now stands, when something other than setFrame moved it.
    void adoptWidgetGeometry();

    TK1LayoutMachinery m_layoutMachinery;
    QRectF m_frame;
    double m_displayScale = 1.0;
    QPointF m_contentOrigin; // the frame's origin in widget pixels
    bool m_placing = false;     // the widget is being put on the frame
    bool m_sizePending = false; // the text's height changed meanwhile
    QSizeF m_minSize{0, 0};
    QSizeF m_maxSize{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    bool m_verticallyResizable = false;
    bool m_horizontallyResizable = false;
    unsigned m_autoresizingMask = notSizable;
    QPointer<QWidget> m_watchedSuperview;
    QBasicTimer m_caretBlink;
    bool m_caretOn = true;
};

} // namespace tdr
