/*
 * Shows a text document in a widget that grows with its text instead of scrolling, drawn at a
 * display scale. The stored frame leads: placeWidget derives from it the pixel geometry, the
 * content origin and the container's width, while adoptWidgetGeometry takes over geometry set from
 * outside. Painting, events and input-method queries share that origin and scale, so a point hits
 * what is drawn there. With a document other than the view's own, the scale counts as 1 and Qt
 * paints. The constructors build the layout machinery first, because the later set-up steps use
 * it.
 */
#include "Classes/Views/TDRNoteEditor/TK1TextView.h"

#include "Extensions/qt/QTextEditTextView.h"
#include "Extensions/qt/TextContainerLayout.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/Color.h"
#include "Platform/TextAttributes.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {

namespace {

constexpr double largestSize = std::numeric_limits<double>::max();

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// All three groups get the colour, so it does not change when the window loses focus or the view
// is disabled.
void setColor(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, color);
}

} // namespace

const TextContainer* TK1LayoutMachinery::textContainer() const
{
    return layoutManager ? &layoutManager->textContainer() : nullptr;
}

TK1TextView::TK1TextView(const QRectF& frame, bool useTextKit1, QWidget* parent) : QTextEdit(parent)
{
    makeLayoutMachinery();
    if (useTextKit1) {
        // The document must be attached before setFrame, since usesOwnLayoutMachinery decides
        // whether the scale and container width apply.
        setDocument(m_layoutMachinery.textStorage);
        setUpSizing();
    }
    keepContentUnscrolled();
    watchSuperview();
    setFrame(frame);
}

TK1TextView::TK1TextView(const QRectF& frame, QTextDocument* textContainer, QWidget* parent) : QTextEdit(parent)
{
    makeLayoutMachinery();
    if (textContainer)
        setDocument(textContainer);
    keepContentUnscrolled();
    watchSuperview();
    setFrame(frame);
}

TK1TextView::~TK1TextView() = default;

void TK1TextView::makeLayoutMachinery()
{
    // Parented to the view, so the text storage lives as long as the view even while another
    // document is shown.
    auto* storage = new QTextDocument(this);
    m_layoutMachinery.textStorage = storage;
    m_layoutMachinery.layoutManager = TextContainerLayout::install(*storage);
    // The view grows with its text when it is vertically resizable.
    // A hidden view waits until it shows, as layout waits for display.
    connect(m_layoutMachinery.layoutManager, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this]() {
        if (!m_verticallyResizable || !usesOwnLayoutMachinery())
            return;
        // placeWidget changes the container's width, which can change the text's height in
        // mid-placement. Sizing at that moment would re-enter setFrame, so the change is only
        // noted and setFrame applies it after placing.
        if (m_placing || isHidden())
            m_sizePending = true;
        else
            sizeToFit();
    });
}

void TK1TextView::setUpSizing()
{
    m_minSize = QSizeF(1, 50);
    m_maxSize = QSizeF(largestSize, largestSize);
    m_verticallyResizable = true;
    m_horizontallyResizable = false;
    setAutoresizingMask(widthSizable);
}

void TK1TextView::keepContentUnscrolled()
{
    // Without a frame or scroll bars the viewport fills the widget, so widget and viewport
    // coordinates agree.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view grows instead of scrolling: its content always starts at its top.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QAbstractSlider::rangeChanged, this, [bar](int minimum, int maximum) {
            // setRange emits rangeChanged again with 0 and 0, and this test ends the loop there.
            if (minimum != 0 || maximum != 0)
                bar->setRange(0, 0);
        });
    }
    // Qt asks for parts of the content in its own coordinates; at a scale they are elsewhere.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this]() {
        restartCaretBlink();
        viewport()->update();
    });
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QTextEdit::textChanged, this, &TK1TextView::restartCaretBlink);
    // The layout reports dirty areas in container coordinates, so the area is dropped and the
    // whole viewport repainted.
    connect(m_layoutMachinery.layoutManager, &QAbstractTextDocumentLayout::update, viewport(),
            qOverload<>(&QWidget::update));
}

bool TK1TextView::usesOwnLayoutMachinery() const
{
    return document() == m_layoutMachinery.textStorage;
}

// ---- Frame and sizing ------------------------------------------------------------------------------

QRect TK1TextView::coveringGeometry(const QRectF& frame) const
{
    // A frame with NaN or infinity has no pixels to cover; std::clamp would pass NaN on.
    if (!isFinite(frame))
        return QRect();
    const double scale = usesOwnLayoutMachinery() ? m_displayScale : 1.0;
    const double limit = QWIDGETSIZE_MAX;
    const QRectF scaled(std::clamp(frame.x() * scale, -limit, limit), std::clamp(frame.y() * scale, -limit, limit),
                        std::clamp(frame.width() * scale, 0.0, limit), std::clamp(frame.height() * scale, 0.0, limit));
    // Rounds outward: x 10.3 and width 100 at scale 1.5 span 15.45 to 165.45, which becomes x 15
    // and width 151.
    return scaled.toAlignedRect();
}

QRectF TK1TextView::frame() const
{
    // Someone placed the widget through QWidget's geometry meanwhile.
    if (geometry() != coveringGeometry(m_frame)) {
        const double scale = usesOwnLayoutMachinery() ? m_displayScale : 1.0;
        const QRectF widget(geometry());
        return QRectF(widget.topLeft() / scale, widget.size() / scale);
    }
    // The stored frame keeps fractions the geometry has lost: for x 10.3 at scale 1.5, dividing
    // pixel 15 back would give 10.
    return m_frame;
}

void TK1TextView::setFrame(const QRectF& frame)
{
    // Read before m_frame changes, so geometry set from outside counts as the old frame.
    const QRectF old = this->frame();
    m_frame = frame;
    placeWidget();
    // The new width may have rewrapped the text during placeWidget, so the height is taken up here
    // and the widget placed again. A hidden view keeps the flag until it is shown.
    if (m_sizePending && !isHidden()) {
        m_sizePending = false;
        const double height = std::clamp(m_layoutMachinery.layoutManager->usedHeight(), m_minSize.height(),
                                         m_maxSize.height());
        m_frame.setHeight(height);
        placeWidget();
    }
    viewport()->update();
    // One signal covers both placements, since adoptWidgetGeometry stays silent while m_placing is
    // set.
    if (this->frame() != old)
        emit frameDidChange();
}

void TK1TextView::placeWidget()
{
    m_placing = true;
    const QRect covering = coveringGeometry(m_frame);
    setGeometry(covering);
    const double scale = usesOwnLayoutMachinery() ? m_displayScale : 1.0;
    // Keeps the part of a pixel lost to rounding: 15.45 placed at pixel 15 leaves an origin of
    // 0.45, so text moves smoothly with the frame.
    m_contentOrigin = isFinite(m_frame) ? m_frame.topLeft() * scale - QPointF(covering.topLeft()) : QPointF();
    // The width is given in frame units, not pixels, so a change of scale does not rewrap the
    // lines.
    if (usesOwnLayoutMachinery())
        m_layoutMachinery.layoutManager->setContainerWidth(m_frame.width());
    m_placing = false;
}

void TK1TextView::setDisplayScale(double scale)
{
    // The negated comparison also rejects NaN, for which every comparison with > is false.
    if (!(scale > 0.0) || !std::isfinite(scale) || scale == m_displayScale)
        return;
    // The frame has to be read under the old scale, as frame() divides by it when the geometry
    // came from outside.
    const QRectF frame = this->frame();
    m_displayScale = scale;
    m_frame = frame;
    placeWidget();
    viewport()->update();
}

void TK1TextView::setVerticallyResizable(bool resizable)
{
    m_verticallyResizable = resizable;
}

void TK1TextView::sizeToFit()
{
    m_sizePending = false;
    QRectF target = frame();
    const QSizeF used = usesOwnLayoutMachinery()
        ? QSizeF(m_layoutMachinery.layoutManager->widestLine(), m_layoutMachinery.layoutManager->usedHeight())
        : document()->size();
    // std::clamp requires the minimum not to exceed the maximum. With a minimum of 50, text 20
    // high gives a height of 50.
    if (m_verticallyResizable)
        target.setHeight(std::clamp(used.height(), m_minSize.height(), m_maxSize.height()));
    if (m_horizontallyResizable)
        target.setWidth(std::clamp(used.width(), m_minSize.width(), m_maxSize.width()));
    setFrame(target);
}

void TK1TextView::adoptWidgetGeometry()
{
    // Move and resize events caused by placeWidget, or delivered later for the same geometry,
    // carry no news. Taking them over would discard the content origin and announce a frame that
    // had not changed.
    if (m_placing || geometry() == coveringGeometry(m_frame))
        return;
    m_frame = frame();
    // Geometry set from outside is in whole pixels, so no fraction is left over.
    m_contentOrigin = QPointF();
    if (usesOwnLayoutMachinery())
        m_layoutMachinery.layoutManager->setContainerWidth(m_frame.width());
    emit frameDidChange();
}

void TK1TextView::setVisible(bool visible)
{
    // The base call comes first because a view that is still hidden only marks height changes as
    // pending.
    QTextEdit::setVisible(visible);
    if (visible && m_sizePending)
        sizeToFit();
}

void TK1TextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    adoptWidgetGeometry();
}

void TK1TextView::moveEvent(QMoveEvent* event)
{
    QTextEdit::moveEvent(event);
    adoptWidgetGeometry();
}

void TK1TextView::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        watchSuperview();
}

void TK1TextView::watchSuperview()
{
    // The QPointer turns null when the old superview is destroyed, so the filter is removed only
    // from a living one.
    if (m_watchedSuperview)
        m_watchedSuperview->removeEventFilter(this);
    m_watchedSuperview = parentWidget();
    if (m_watchedSuperview)
        m_watchedSuperview->installEventFilter(this);
}

bool TK1TextView::eventFilter(QObject* watched, QEvent* event)
{
    // The superview's resizes, which the autoresizing mask follows.
    if (watched == m_watchedSuperview && event->type() == QEvent::Resize
        && (m_autoresizingMask & (widthSizable | heightSizable))) {
        const auto* resize = static_cast<const QResizeEvent*>(event);
        // A first resize has no valid old size, so there is no difference to follow.
        if (resize->oldSize().isValid()) {
            const double scale = usesOwnLayoutMachinery() ? m_displayScale : 1.0;
            QRectF frame = this->frame();
            // Pixels become frame units: a superview going from 300 to 360 at scale 1.5 widens the
            // frame by 40.
            if (m_autoresizingMask & widthSizable)
                frame.setWidth(std::max(0.0, frame.width() + (resize->size().width() - resize->oldSize().width()) / scale));
            if (m_autoresizingMask & heightSizable)
                frame.setHeight(
                    std::max(0.0, frame.height() + (resize->size().height() - resize->oldSize().height()) / scale));
            setFrame(frame);
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

void TK1TextView::scrollContentsBy(int, int)
{
    // Never scrolled: see keepContentUnscrolled.
}

// ---- Text attributes -------------------------------------------------------------------------------

void TK1TextView::setTextFont(const QFont& font)
{
    {
        QTextEditTextView view(*this);
        view.changeCharacterAttributes(NSRange{0, view.length()}, [&font](TextAttributes& each) { each.font = font; });
    }
    // The range above covers existing characters only, so what is typed next is set apart; in an
    // empty text that range is empty.
    TextAttributes typing = typingAttributes();
    typing.font = font;
    setTypingAttributes(typing);
}

void TK1TextView::setTextColor(const std::optional<Color>& color)
{
    {
        QTextEditTextView view(*this);
        view.changeCharacterAttributes(NSRange{0, view.length()},
                                       [&color](TextAttributes& each) { each.foregroundColor = color; });
    }
    TextAttributes typing = typingAttributes();
    typing.foregroundColor = color;
    setTypingAttributes(typing);
}

TextAttributes TK1TextView::typingAttributes() const
{
    return QTextEditTextView(const_cast<TK1TextView&>(*this)).typingAttributes();
}

void TK1TextView::setTypingAttributes(const TextAttributes& attributes)
{
    bool empty = false;
    {
        QTextEditTextView view(*this);
        view.setTypingAttributes(attributes);
        empty = view.length() == 0;
    }
    if (!empty)
        return;
    TextAttributes characterPart = attributes;
    // The format below belongs to the block's characters, so paragraph style is left out of it.
    characterPart.paragraphStyle.reset();
    // The cursor starts at position 0, in the one block of an empty document.
    QTextCursor(document()).setBlockCharFormat(toCharFormat(characterPart));
}

// ---- Colours ---------------------------------------------------------------------------------------

void TK1TextView::setInsertionPointColor(const Color& color)
{
    QPalette colours = palette();
    setColor(colours, QPalette::Text, color.toQColor());
    setPalette(colours);
}

QColor TK1TextView::insertionPointColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TK1TextView::setBackgroundColor(const Color& color)
{
    QPalette colours = palette();
    setColor(colours, QPalette::Base, color.toQColor());
    setPalette(colours);
}

QColor TK1TextView::backgroundColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TK1TextView::setSelectedTextColors(const QColor& background, const QColor& foreground)
{
    QPalette colours = palette();
    setColor(colours, QPalette::Highlight, background);
    setColor(colours, QPalette::HighlightedText, foreground);
    setPalette(colours);
}

// ---- Positions -------------------------------------------------------------------------------------

QPointF TK1TextView::containerPoint(const QPointF& widgetPoint) const
{
    if (!usesOwnLayoutMachinery())
        return widgetPoint;
    // Undoes the painter's transform in reverse: 15.45 less an origin of 0.45, over 1.5, gives 10.
    return (widgetPoint - m_contentOrigin) / m_displayScale;
}

QPointF TK1TextView::widgetPoint(const QPointF& containerPoint) const
{
    if (!usesOwnLayoutMachinery())
        return containerPoint;
    return containerPoint * m_displayScale + m_contentOrigin;
}

int TK1TextView::characterIndexForPoint(const QPointF& widgetPoint) const
{
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // hitTest gives -1 when it finds no position, which becomes 0, the start of the text.
    return std::max(layout->hitTest(containerPoint(widgetPoint), Qt::FuzzyHit), 0);
}

QVariant TK1TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QVariant value = QTextEdit::inputMethodQuery(query);
    if (!usesOwnLayoutMachinery())
        return value;
    auto mapped = [this](const QRectF& rect) {
        return QRectF(widgetPoint(rect.topLeft()), rect.size() * m_displayScale);
    };
    // Chosen by the value's type, not by the query, so each rectangle or point is mapped and text
    // or numbers pass unchanged.
    switch (value.userType()) {
    case QMetaType::QRectF: return mapped(value.toRectF());
    case QMetaType::QRect: return mapped(QRectF(value.toRect())).toAlignedRect();
    case QMetaType::QPointF: return widgetPoint(value.toPointF());
    case QMetaType::QPoint: return widgetPoint(QPointF(value.toPoint())).toPoint();
    default: return value;
    }
}

// ---- Painting --------------------------------------------------------------------------------------

bool TK1TextView::showsCaret() const
{
    return m_caretOn && hasFocus()
        && (textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard));
}

void TK1TextView::restartCaretBlink()
{
    m_caretOn = true;
    const int flash = QApplication::cursorFlashTime();
    // A flash time of 1000 ms toggles the caret every 500. At 0 or less the timer stays off and
    // the caret steady.
    if (hasFocus() && flash > 0)
        m_caretBlink.start(flash / 2, this);
    else
        m_caretBlink.stop();
}

void TK1TextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_caretBlink.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretOn = !m_caretOn;
    viewport()->update();
}

void TK1TextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    restartCaretBlink();
    viewport()->update();
}

void TK1TextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // m_caretOn may be left either way, since showsCaret also asks for the focus.
    m_caretBlink.stop();
    viewport()->update();
}

void TK1TextView::paintEvent(QPaintEvent* event)
{
    if (!usesOwnLayoutMachinery()) {
        QTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    // Translated before scaling, so the origin counts in widget pixels and is not itself scaled.
    painter.translate(m_contentOrigin);
    painter.scale(m_displayScale, m_displayScale);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // A position of -1 asks the layout to draw no caret.
    context.cursorPosition = showsCaret() ? textCursor().position() : -1;
    const QRectF dirty(event->rect());
    context.clip = QRectF(containerPoint(dirty.topLeft()), dirty.size() / m_displayScale);
    for (const QTextEdit::ExtraSelection& extra : extraSelections())
        context.selections.append(QAbstractTextDocumentLayout::Selection{extra.cursor, extra.format});
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(context.palette.brush(group, QPalette::Highlight));
        selection.format.setForeground(context.palette.brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    document()->documentLayout()->draw(&painter, context);
}

// ---- Events in the container's coordinates ----------------------------------------------------------

namespace {

// Hands the handler the event as it stands at `position`.
template <typename Handler>
void withMappedMouseEvent(QMouseEvent& event, const QPointF& position, Handler handler)
{
    // Only the local position is replaced; scene and global positions stay true to the screen.
    QMouseEvent mapped(event.type(), position, event.scenePosition(), event.globalPosition(), event.button(),
                       event.buttons(), event.modifiers(), event.pointingDevice());
    mapped.setTimestamp(event.timestamp());
    handler(&mapped);
    // The copy's verdict goes back to the real event, which decides whether Qt offers it to the
    // parent.
    event.setAccepted(mapped.isAccepted());
}

} // namespace

void TK1TextView::mousePressEvent(QMouseEvent* event)
{
    withMappedMouseEvent(*event, containerPoint(event->position()),
                         [this](QMouseEvent* mapped) { QTextEdit::mousePressEvent(mapped); });
}

void TK1TextView::mouseMoveEvent(QMouseEvent* event)
{
    withMappedMouseEvent(*event, containerPoint(event->position()),
                         [this](QMouseEvent* mapped) { QTextEdit::mouseMoveEvent(mapped); });
}

void TK1TextView::mouseReleaseEvent(QMouseEvent* event)
{
    withMappedMouseEvent(*event, containerPoint(event->position()),
                         [this](QMouseEvent* mapped) { QTextEdit::mouseReleaseEvent(mapped); });
}

void TK1TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    withMappedMouseEvent(*event, containerPoint(event->position()),
                         [this](QMouseEvent* mapped) { QTextEdit::mouseDoubleClickEvent(mapped); });
}

void TK1TextView::contextMenuEvent(QContextMenuEvent* event)
{
    // The global position is kept, so a menu opens at the real place on screen.
    QContextMenuEvent mapped(event->reason(), containerPoint(QPointF(event->pos())).toPoint(), event->globalPos(),
                             event->modifiers());
    QTextEdit::contextMenuEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void TK1TextView::dragEnterEvent(QDragEnterEvent* event)
{
    QDragEnterEvent mapped(containerPoint(event->position()).toPoint(), event->possibleActions(), event->mimeData(),
                           event->buttons(), event->modifiers());
    QTextEdit::dragEnterEvent(&mapped);
    // The drag source learns the chosen action from the original event, so it is copied back along
    // with the acceptance.
    event->setDropAction(mapped.dropAction());
    event->setAccepted(mapped.isAccepted());
}

void TK1TextView::dragMoveEvent(QDragMoveEvent* event)
{
    QDragMoveEvent mapped(containerPoint(event->position()).toPoint(), event->possibleActions(), event->mimeData(),
                          event->buttons(), event->modifiers());
    QTextEdit::dragMoveEvent(&mapped);
    event->setDropAction(mapped.dropAction());
    event->setAccepted(mapped.isAccepted());
}

void TK1TextView::dropEvent(QDropEvent* event)
{
    // QDropEvent takes a fractional position, so nothing is rounded as it is for enter and move.
    QDropEvent mapped(containerPoint(event->position()), event->possibleActions(), event->mimeData(), event->buttons(),
                      event->modifiers());
    QTextEdit::dropEvent(&mapped);
    event->setDropAction(mapped.dropAction());
    event->setAccepted(mapped.isAccepted());
}

} // namespace tdr
