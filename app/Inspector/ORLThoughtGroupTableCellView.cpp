/*
 * Draws a note style as a sample note, using the board's own canvas as the renderer. Preparing a
 * style turns its dictionary into an attributed name, recomputes the insets and reloads the
 * canvas, which then queries this cell as its data source and delegate. Frame changes and resizes
 * end in the same reload. The height is read from the note as the canvas has laid it out, so the
 * width and the style must be set before asking for it. The preview can be painted into another
 * painter without the widget being shown.
 */
#include "Inspector/ORLThoughtGroupTableCellView.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextAlignmentNames.h"
#include "Platform/GraphicsContext.h"
#include "Support/AppLocalize.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace tdr {

namespace {

constexpr double padding = 3;
// The note's distance from the cell edge before its border: padding + inset.
constexpr double noteMargin = 5;
// A sample note frame for updateInsets: only the difference between it and the bounds the canvas
// returns matters, not its position.
const QRectF probeRect(100, 100, 100, 50);

// A missing value counts as false here, the opposite of includes().
bool isTrue(const QVariant& value) { return value.isValid() && value.toBool(); }

} // namespace

ORLThoughtGroupTableCellView::ORLThoughtGroupTableCellView(QWidget* parent) : QWidget(parent)
{
    m_thoughtGroupView = std::make_unique<TDRThoughtGroupView>(this);
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    canvas.setObjectName(QStringLiteral("stylePreviewCanvas"));
    canvas.setIsStaticPreview(true);
    canvas.setIsEditable(false);
    canvas.setBackgroundColor(Color::gray(0.97));
    // The canvas holds its data source and delegate; this cell owns the canvas.
    const std::shared_ptr<ORLThoughtGroupTableCellView> self(std::shared_ptr<void>(), this);
    // self aliases an empty shared_ptr: it points at this cell but owns nothing, so the canvas can
    // neither delete the cell nor keep it alive. A weak_ptr made from it would count as expired.
    canvas.setDataSource(self);
    canvas.setDelegate(self);
    updateInsets();
}

// The canvas also has this cell as its parent widget. As a member it is destroyed before the
// QWidget base deletes its children, so it is deleted once only.
ORLThoughtGroupTableCellView::~ORLThoughtGroupTableCellView() = default;

void ORLThoughtGroupTableCellView::setEnabled(bool enabled)
{
    // This hides QWidget::setEnabled and does not call it: Qt's own enabled state stays as it was,
    // and a call through a QWidget pointer does not come here.
    m_enabled = enabled;
    m_thoughtGroupView->setUsesDisabledAppearance(!enabled);
}

bool ORLThoughtGroupTableCellView::includes(QLatin1StringView flag) const
{
    // With no attributes at all every flag is on, so callers must still test m_styleAttributes
    // before reading a value from it.
    if (!m_styleAttributes)
        return true;
    const auto entry = m_styleAttributes->constFind(flag);
    return entry == m_styleAttributes->constEnd() || entry->toBool();
}

bool ORLThoughtGroupTableCellView::isFaded() const
{
    return m_styleAttributes && isTrue(m_styleAttributes->value(TDRNote::styleIncludesFadedSettingKey));
}

std::optional<Color> ORLThoughtGroupTableCellView::styleColor(QLatin1StringView key) const
{
    if (!m_styleAttributes)
        return std::nullopt;
    const QVariant value = m_styleAttributes->value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return unarchive<Color>(value.toByteArray());
    // The type must be Color itself; a value that could merely be converted is not taken.
    if (value.canConvert<Color>() && value.metaType() == QMetaType::fromType<Color>())
        return value.value<Color>();
    return std::nullopt;
}

NSTextAlignment ORLThoughtGroupTableCellView::styleAlignment() const
{
    if (!m_styleAttributes || !includes(TDRNote::styleIncludesTextAlignmentAndIndentKey))
        return NSTextAlignment::natural;
    const QVariant value = m_styleAttributes->value(TDRNote::styleAlignmentKey);
    if (!value.isValid())
        return NSTextAlignment::natural;
    // The text form, or the number the note model writes.
    if (value.typeId() == QMetaType::QString)
        return NSTextAlignmentTranslator::alignment(value.toString());
    bool ok = false;
    const qint64 raw = value.toLongLong(&ok);
    // Only 0 to 4 are cast to the enum. A stored 7, or a value that is no number, falls back to
    // natural.
    return ok && raw >= 0 && raw <= 4 ? NSTextAlignment(raw) : NSTextAlignment::natural;
}

double ORLThoughtGroupTableCellView::styleIndent() const
{
    if (!m_styleAttributes || !includes(TDRNote::styleIncludesTextAlignmentAndIndentKey))
        return 0;
    // A missing level reads as 0, so there is no indent; level 2 gives twice defaultIndent.
    return m_styleAttributes->value(TDRNote::styleIndentLevelKey).toDouble() * TDRNote::defaultIndent;
}

void ORLThoughtGroupTableCellView::prepareWithNoteStyle(const QVariantMap& noteStyle, const QFont& font,
                                                        const std::optional<Color>& backgroundColor,
                                                        const std::optional<Color>& defaultTextColor)
{
    m_noteStyle = noteStyle;
    const QVariant attributes = noteStyle.value(TDRNote::styleAttributesKey);
    // Attributes of another type are treated as absent, which turns all include flags on but
    // leaves no values to read.
    m_styleAttributes = attributes.typeId() == QMetaType::QVariantMap ? std::optional(attributes.toMap()) : std::nullopt;
    // Without a given background the canvas keeps the one it had, even from the style prepared
    // before.
    if (backgroundColor)
        m_thoughtGroupView->setBackgroundColor(*backgroundColor);

    QString name = noteStyle.value(TDRNote::styleNameKey).toString();
    if (name.isEmpty())
        name = appLocalized("Untitled Style");

    TextAttributes text;
    const bool fontOn = includes(TDRNote::styleIncludesFontStyleKey);
    const QVariantMap values = m_styleAttributes.value_or(QVariantMap());
    if (fontOn) {
        // A missing, zero or negative size becomes 12.
        const double size = values.value(TDRNote::styleFontSizeKey).toDouble();
        QFont styled = NSFontManager::convertFont(font, size > 0 ? size : 12.0);
        if (isTrue(values.value(TDRNote::styleIsBoldKey)))
            styled = NSFontManager::convertFont(styled, NSFontManager::boldFontMask);
        if (isTrue(values.value(TDRNote::styleIsItalicKey)))
            styled = NSFontManager::convertFont(styled, NSFontManager::italicFontMask);
        text.font = styled;
        if (isTrue(values.value(TDRNote::styleIsUnderlinedKey)))
            text.underlineStyle = 1;
        if (isTrue(values.value(TDRNote::styleIsStruckthroughKey)))
            text.strikethroughStyle = 1;
    } else {
        // With the font flag off, the caller's font is used unchanged, and bold, italic, underline
        // and strikethrough are ignored too.
        text.font = font;
    }

    ParagraphStyle paragraph;
    if (!m_allowsTextWrap)
        paragraph.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    if (includes(TDRNote::styleIncludesTextAlignmentAndIndentKey)) {
        paragraph.alignment = styleAlignment();
        // Both indents are equal, so wrapped lines start level with the first.
        paragraph.firstLineHeadIndent = styleIndent();
        paragraph.headIndent = styleIndent();
    }
    text.paragraphStyle = paragraph;

    // The text colour: the style's, the board's default, or one that reads on the fill.
    std::optional<Color> color = includes(TDRNote::styleIncludesTextColorKey) ? styleColor(TDRNote::styleTextColorKey)
                                                                               : std::nullopt;
    if (!color)
        color = defaultTextColor;
    // With no fill colour, the contrast is taken against the canvas's background, which was
    // already updated above. If the body flag is off, the given background is used next; without
    // one, the colour stays unset.
    if (!color && includes(TDRNote::styleIncludesBodyStyleKey)) {
        const std::optional<Color> fill = styleColor(TDRNote::styleFillColorKey);
        color = contrastingLabelColor(fill.value_or(m_thoughtGroupView->backgroundColor()));
    }
    if (!color && backgroundColor)
        color = contrastingLabelColor(*backgroundColor);
    text.foregroundColor = color;

    m_attributedString = AttributedString(name, text);
    // The insets depend on the attributes stored above. The reload comes last, so that the canvas
    // asks for the new string and not the old one.
    updateInsets();
    reloadCanvas();
}

void ORLThoughtGroupTableCellView::updateInsets()
{
    m_leftPadding = m_rightPadding = m_topPadding = m_bottomPadding = padding;
    const double base = std::max(noteMargin - padding, 0.0);
    double left = base, right = base, top = base, bottom = base;
    const QRectF bounds = m_thoughtGroupView ? m_thoughtGroupView->boundsForNote(0, probeRect) : QRectF();
    // Each side grows by what the canvas adds around the probe. The base is 5 - 3 = 2, so bounds
    // of (98, 98, 104, 54) give 2 + 2 = 4 on all four sides.
    left += probeRect.x() - bounds.x();
    top += probeRect.y() - bounds.y();
    right += (bounds.x() + bounds.width()) - (probeRect.x() + probeRect.width());
    bottom += (bounds.y() + bounds.height()) - (probeRect.y() + probeRect.height());
    // The shadow must be present and true, while the body flag may be absent. The top gets no
    // extra room: insets of 4 become 8 left and right and 12 at the bottom.
    if (m_styleAttributes && isTrue(m_styleAttributes->value(TDRNote::styleShadowKey))
        && includes(TDRNote::styleIncludesBodyStyleKey)) {
        left += 4;
        right += 4;
        bottom += 8;
    }
    m_leftInset = left;
    m_rightInset = right;
    m_topInset = top;
    m_bottomInset = bottom;
}

double ORLThoughtGroupTableCellView::requiredHeight() const
{
    const double noteHeight = m_thoughtGroupView->rectOfNote(0).height();
    // A note 20.5 high with insets of 2 gives 3 + 2 + 20.5 + 2 + 3 = 30.5, rounded up to 31 so
    // that the note is not cut off.
    return std::ceil(m_topPadding + m_topInset + noteHeight + m_bottomInset + m_bottomPadding);
}

void ORLThoughtGroupTableCellView::setFrame(const QRectF& frame)
{
    // A hidden widget gets its resize event only once it is shown, so an off-screen cell relies on
    // the direct reload below.
    setGeometry(frame.toRect());
    // resizeEvent places the canvas; an unchanged size still reloads.
    reloadCanvas();
}

void ORLThoughtGroupTableCellView::drawPreview(QPainter& painter)
{
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    const QRectF area(QPointF(), QSizeF(canvas.size()));
    painter.save();
    // The canvas sits inside the paddings, so the painter moves there first; the clip then keeps
    // the drawing within the canvas.
    painter.translate(canvas.pos());
    painter.setClipRect(area);
    const Color background = canvas.backgroundColor();
    // White goes beneath a pattern, so that its see-through parts do not show what the painter
    // already holds, such as a selection fill.
    if (background.isPattern())
        painter.fillRect(area, Qt::white);
    painter.fillRect(area, GraphicsContext::brush(background));
    canvas.drawBoard(painter, area, TDRThoughtGroupView::DrawingOptions{TDRThoughtGroupView::DrawingOptions::Output::image});
    painter.restore();
}

void ORLThoughtGroupTableCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reloadCanvas();
}

void ORLThoughtGroupTableCellView::reloadCanvas()
{
    TDRThoughtGroupView& canvas = *m_thoughtGroupView;
    // A 200 by 40 cell gives the canvas 194 by 34 at (3, 3). A cell smaller than its paddings
    // gives 0, not a negative size.
    const QRect area(int(m_leftPadding), int(m_topPadding), std::max(0, int(width() - m_leftPadding - m_rightPadding)),
                     std::max(0, int(height() - m_topPadding - m_bottomPadding)));
    // The board is the canvas's whole area; the canvas sizes itself to it.
    if (canvas.boardFrame() != QRectF(QPointF(), QSizeF(area.size())))
        canvas.setBoardFrame(QRectF(QPointF(), QSizeF(area.size())));
    if (canvas.pos() != area.topLeft())
        canvas.move(area.topLeft());
    // Runs even when size and position are unchanged, because the style may be new.
    canvas.reloadData();
}

} // namespace tdr
