#pragma once
// Stand-ins for canvas queries that the note-attribute, layout and geometry code brings: note
// kinds, the side padding test, the note text attributes, the text and tracking rectangles and
// the enclosing rectangle of notes. Each answers as that code will; when it is merged, the calls
// go to the real members and this file goes.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <cmath>

namespace tdr::standin {

using NoteType = TDRThoughtGroupView::NoteType;

inline NoteType noteType(TDRThoughtGroupView& view, qint64 index)
{
    const auto& dataSource = view.dataSource();
    if (!dataSource)
        return NoteType::text;
    if (dataSource->isBackgroundShapeAtIndex(view, index))
        return NoteType::backgroundShape;
    if (dataSource->isImageNoteAtIndex(view, index))
        return NoteType::image;
    return NoteType::text;
}

inline bool borderTypeRequiresShapeXPadding(NoteBorderStyle style)
{
    return style == NoteBorderStyle::jagged || style == NoteBorderStyle::cloud;
}

inline NoteBorderStyle borderType(TDRThoughtGroupView& view, qint64 index)
{
    return view.delegate() ? view.delegate()->borderTypeForNoteAtIndex(view, index) : NoteBorderStyle::rounded;
}

inline QRectF boundsForNote(TDRThoughtGroupView& view, qint64 index, QRectF rect)
{
    const NoteBorderStyle style = borderType(view, index);
    const bool spiky = borderTypeRequiresShapeXPadding(style);
    if (noteType(view, index) != NoteType::image) {
        if (style == NoteBorderStyle::jagged)
            rect.adjust(-9, -4, 9, 4);
        else if (style == NoteBorderStyle::cloud)
            rect.adjust(-10, -5, 10, 5);
    }
    const double thickness = view.delegate() ? double(view.delegate()->borderThicknessForNoteAtIndex(view, index)) : 0;
    if (thickness > 1) {
        rect.adjust(-(thickness - 1), -(thickness - 1), thickness - 1, thickness - 1);
        if (spiky) {
            const double more = thickness / 1.5 + 1;
            rect.adjust(-more, -more, more, more);
        }
    } else if (thickness == 1 && spiky) {
        rect.adjust(-2, -2, 2, 2);
    }
    return rect;
}

inline QRectF rectForNotes(TDRThoughtGroupView& view, const IndexSet& indexes)
{
    const std::vector<QRectF>& rects = view.allNoteRects();
    if (indexes.isEmpty() || rects.empty())
        return QRectF();
    QRectF bounds;
    bool first = true;
    for (const qint64 index : indexes) {
        if (index < 0 || quint64(index) >= rects.size())
            continue;
        const QRectF drawn = boundsForNote(view, index, rects[size_t(index)]);
        bounds = first ? drawn : bounds.united(drawn);
        first = false;
    }
    if (first)
        return QRectF();
    bounds.adjust(0, -5, 0, 7);
    if (bounds.top() < 0)
        bounds.setTop(0);
    if (view.isScaled())
        bounds.adjust(-1, -1, 1, 1);
    return bounds;
}

inline TextAttributes attributesForNote(TDRThoughtGroupView& view, qint64 index)
{
    TextAttributes attributes = view.defaultNoteAttributes();
    const double size = view.dataSource() ? view.dataSource()->fontSizeOfNoteAtIndex(view, index) : 0.0;
    if (size > 0.0)
        attributes.font = fontWithSize(attributes.font.value_or(NSFont::defaultFont(0)), size);
    if (view.delegate()) {
        if (std::optional<Color> color = view.delegate()->textColorForNoteAtIndex(view, index))
            attributes.foregroundColor = *color;
    }
    ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle());
    if (view.delegate()) {
        style.alignment = view.delegate()->textAlignmentForNoteAtIndex(view, index);
        const double indent = view.delegate()->textIndentForNoteAtIndex(view, index);
        if (indent > -1.0) {
            style.firstLineHeadIndent = indent;
            style.headIndent = indent;
        }
    }
    attributes.paragraphStyle = style;
    return attributes;
}

inline Color defaultTextColorForNote(TDRThoughtGroupView& view, qint64 index)
{
    if (view.defaultNoteAttributes().foregroundColor)
        return *view.defaultNoteAttributes().foregroundColor;
    if (view.delegate()) {
        if (std::optional<Color> fill = view.delegate()->fillColorForNoteAtIndex(view, index))
            return contrastingLabelColor(*fill);
    }
    if (view.backgroundColor().isPattern())
        return Color::blackColor();
    return contrastingLabelColor(view.backgroundColor());
}

inline QRectF textRect(TDRThoughtGroupView& view, const QRectF& noteRect)
{
    const QSizeF padding = view.textNotePadding();
    QRectF rect = noteRect.adjusted(padding.width(), padding.height(), -padding.width(), -padding.height());
    rect.setWidth(std::ceil(rect.width()));
    return rect;
}

inline QRectF trackingAreaForNote(TDRThoughtGroupView& view, qint64 index)
{
    const std::vector<QRectF>& rects = view.allNoteRects();
    if (index < 0 || quint64(index) >= rects.size())
        return QRectF();
    const QSizeF padding = view.textNotePadding();
    QRectF rect = rects[size_t(index)].adjusted(-padding.width(), -padding.height(), padding.width(), padding.height());
    if (borderTypeRequiresShapeXPadding(borderType(view, index)))
        rect.adjust(-10, 0, 10, 0);
    return rect;
}

} // namespace tdr::standin
