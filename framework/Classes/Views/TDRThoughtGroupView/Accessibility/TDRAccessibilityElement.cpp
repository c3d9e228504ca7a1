/*
 * Describes one note of the canvas to assistive software through Qt's accessible interface. Qt's
 * questions arrive at text(), state(), rect() and the like, which pass them to the accessibility
 * methods. The title is put together from the border adjective, the kind or text of the note, and
 * its place among the elements. The pointer to the canvas turns null when the canvas is destroyed,
 * so a method tests it before reading through it and otherwise gives an empty or null answer.
 */
#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRAccessibilityElement.h"

#include "Platform/IndexSet.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QAccessible>

namespace tdr {

TDRAccessibilityElement::TDRAccessibilityElement(qint64 noteIndex, NoteType noteType,
                                                 TDRThoughtGroupView& thoughtGroupView)
    : m_noteIndex(noteIndex), m_noteType(noteType), m_thoughtGroupView(&thoughtGroupView)
{
}

std::optional<QRectF> TDRAccessibilityElement::noteRect() const
{
    const TDRThoughtGroupView* view = thoughtGroupView();
    // Valid indexes run from 0 to one below the number of rectangles: with 5 of them, index 4 is
    // the last and 5 gives none. The sign is tested before the cast to unsigned.
    if (!view || m_noteIndex < 0 || quint64(m_noteIndex) >= view->allNoteRects().size())
        return std::nullopt;
    return view->allNoteRects()[size_t(m_noteIndex)];
}

bool TDRAccessibilityElement::isSelected() const
{
    const TDRThoughtGroupView* view = thoughtGroupView();
    return view && m_noteIndex >= 0 && view->selectedNoteIndexes().contains(m_noteIndex);
}

std::optional<QString> TDRAccessibilityElement::accessibilityBorderAdjective() const
{
    TDRThoughtGroupView* view = thoughtGroupView();
    if (!view || !view->delegate())
        return std::nullopt;
    switch (view->delegate()->borderTypeForNoteAtIndex(*view, m_noteIndex)) {
    case NoteBorderStyle::square:
        return TDRLocalize::string(QStringLiteral("Square"));
    case NoteBorderStyle::jagged:
        return TDRLocalize::string(QStringLiteral("Jagged"));
    case NoteBorderStyle::cloud:
        return TDRLocalize::string(QStringLiteral("Cloud"));
    default:
        return std::nullopt;
    }
}

QString TDRAccessibilityElement::accessibilityNoteIndexDescription() const
{
    const TDRThoughtGroupView* view = thoughtGroupView();
    if (!view || !view->accessibilityElements())
        return QString();
    // Indexes count from 0 but are spoken from 1: index 2 among 7 elements reads "(3 of 7)".
    return QStringLiteral("(%1 of %2)").arg(m_noteIndex + 1).arg(view->accessibilityElements()->size());
}

std::optional<QString> TDRAccessibilityElement::accessibilityLabel() const
{
    // The answer here is a present but empty text, not a missing one.
    if (m_noteType != NoteType::image)
        return QString();
    std::optional<QString> name;
    if (TDRThoughtGroupView* view = thoughtGroupView(); view && view->dataSource())
        name = view->dataSource()->filenameForImageNoteAt(*view, m_noteIndex);
    // The word "image" stands in only when the data source is absent or gives no name; an empty
    // name would be used as it is. Without a name, index 2 of 7 reads "image (3 of 7)".
    return name.value_or(TDRLocalize::string(QStringLiteral("image"))) + QLatin1Char(' ')
        + accessibilityNoteIndexDescription();
}

std::optional<QString> TDRAccessibilityElement::accessibilityTitle() const
{
    TDRThoughtGroupView* view = thoughtGroupView();
    QString title;
    if (m_noteType == NoteType::backgroundShape) {
        const std::optional<QString> adjective = accessibilityBorderAdjective();
        title = adjective ? *adjective + QStringLiteral(" background shape ") : QStringLiteral("Background shape ");
        // The notes wholly inside the shape, the shape itself among them.
        const std::optional<QRectF> rect = noteRect();
        // The canvas pointer needs no test of its own here, because noteRect() gives a rectangle
        // only while the canvas exists.
        const qint64 inside = rect ? qint64(view->indexesOfNotesInsideRect(*rect).count()) : 0;
        if (inside > 0)
            title += QStringLiteral("(enclosing %1) ").arg(inside - 1);
    } else if (m_noteType == NoteType::text && view && view->dataSource()) {
        QString text = view->dataSource()->accessibilityStringForNoteAtIndex(*view, m_noteIndex);
        if (text.isEmpty())
            text = TDRLocalize::string(QStringLiteral("empty note"));
        // With a cloud border and the text "Milk", the first of 4 notes reads "Cloud note: Milk (1
        // of 4)". Without an adjective the title starts with the text itself.
        if (const std::optional<QString> adjective = accessibilityBorderAdjective())
            title = *adjective + QStringLiteral(" note: ");
        title += text + QLatin1Char(' ');
    }
    // Other kinds, images among them, and text notes without a data source have only the index
    // description as their title; an image's name is in the label.
    return title + accessibilityNoteIndexDescription();
}

QRect TDRAccessibilityElement::accessibilityFrame() const
{
    const TDRThoughtGroupView* view = thoughtGroupView();
    const QRectF rect = noteRect().value_or(QRectF());
    if (!view)
        return QRect();
    // Board points to the canvas's pixels, then to the screen.
    const double scale = view->scaleFactor() > 0.0 ? view->scaleFactor() : 1.0;
    const QRectF pixels(rect.topLeft() * scale, rect.size() * scale);
    // A note at (10, 20) sized 30 by 40, at scale 2, becomes (20, 40) sized 60 by 80; with the
    // canvas's corner at (100, 100) on the screen it lands at (120, 140). Fractions are rounded
    // outwards, so the whole note stays covered.
    return QRectF(view->mapToGlobal(pixels.topLeft()), pixels.size()).toAlignedRect();
}

QWindow* TDRAccessibilityElement::window() const
{
    const TDRThoughtGroupView* view = thoughtGroupView();
    // This is also null while the canvas's top-level widget has no native window yet.
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TDRAccessibilityElement::parent() const
{
    return QAccessible::queryAccessibleInterface(thoughtGroupView());
}

QString TDRAccessibilityElement::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return accessibilityTitle().value_or(QString());
    case QAccessible::Description:
        return accessibilityLabel().value_or(QString());
    case QAccessible::UserText:
        return accessibilityIdentifier().value_or(QString());
    default:
        return QString();
    }
}

QAccessible::State TDRAccessibilityElement::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = isSelected();
    // Tells a client that still holds the element after the canvas is gone that it no longer
    // stands for a note.
    state.invalid = !isValid();
    return state;
}

} // namespace tdr
