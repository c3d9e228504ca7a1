#pragma once
// What assistive software sees of one note: the canvas draws its notes itself, so each laid-out
// note gets an element of its own, a child of the canvas's accessible interface. The canvas makes
// the elements on the first request after a layout and drops them at the next layout; an element
// keeps its note index and kind until then and reads everything else from the canvas when asked.
//
// Elements live in Qt's accessibility cache (registered when made, deleted through it), so a
// client holding one's id never reaches a deleted object. Texts: Name is the title, Description
// the label, UserText the identifier (Qt 6.4 has no identifier of its own). Main thread only.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QAccessibleInterface>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

namespace tdr {

class TDRAccessibilityElement : public QAccessibleInterface {
public:
    using NoteType = TDRThoughtGroupView::NoteType;

    TDRAccessibilityElement(qint64 noteIndex, NoteType noteType, TDRThoughtGroupView& thoughtGroupView);
    TDRAccessibilityElement() = delete;

    qint64 noteIndex() const { return m_noteIndex; }
    NoteType noteType() const { return m_noteType; }
    // Null once the canvas is gone.
    TDRThoughtGroupView* thoughtGroupView() const { return m_thoughtGroupView.data(); }

    // The canvas's selection holds the note.
    virtual bool isSelected() const;
    // Localised "Square", "Jagged" or "Cloud" for those borders; none for rounded, any other
    // style or without a delegate.
    virtual std::optional<QString> accessibilityBorderAdjective() const;
    // "(i of n)" over the canvas's present element list; empty while the canvas has none.
    virtual QString accessibilityNoteIndexDescription() const;

    // An image note's file name (localised "image" without one) and its index description; the
    // empty text for other notes.
    std::optional<QString> accessibilityLabel() const;
    // The note's spoken title: border adjective, kind or text, then the index description.
    std::optional<QString> accessibilityTitle() const;
    // The note index in decimal.
    std::optional<QString> accessibilityIdentifier() const { return QString::number(m_noteIndex); }
    // The note's laid-out frame in screen pixels; the zero rectangle without one.
    QRect accessibilityFrame() const;

    // Set by the canvas when it makes the element and when its frame changes (board points).
    QRectF frameInParentSpace() const { return m_frameInParentSpace; }
    void setFrameInParentSpace(const QRectF& frame) { m_frameInParentSpace = frame; }
    void setRole(QAccessible::Role role) { m_role = role; }

    // QAccessibleInterface.
    bool isValid() const override { return !m_thoughtGroupView.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return accessibilityFrame(); }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override;

private:
    // The note's laid-out frame, none outside the canvas's cache.
    std::optional<QRectF> noteRect() const;

    qint64 m_noteIndex;
    NoteType m_noteType;
    QPointer<TDRThoughtGroupView> m_thoughtGroupView;
    QAccessible::Role m_role = QAccessible::EditableText;
    QRectF m_frameInParentSpace;
};

} // namespace tdr
