#pragma once
// A board for the canvas's drawing tests, written note by note: each note's kind, laid-out
// rectangle, colours, border, fading, shadow, text and picture are plain fields the test sets.
// The canvas's layout cache is filled straight from the rectangles (layOut), so the tests see
// exactly the geometry they describe.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace tdrtest {

struct FakeNote {
    enum class Kind { text, image, shape };
    Kind kind = Kind::text;
    // Every member has an initialiser, so designated initialisers may leave any out.
    QRectF rect = QRectF();
    std::optional<tdr::Color> fill = std::nullopt;
    std::optional<tdr::Color> textColor = std::nullopt;
    std::optional<tdr::Color> borderColor = std::nullopt;
    qint64 thickness = 0;
    tdr::NoteBorderStyle style = tdr::NoteBorderStyle::rounded;
    bool faded = false;
    bool shadow = false;
    QString text = QString();
    std::optional<tdr::AttributedString> attributedText = std::nullopt; // the plain text with no attributes when none
    std::optional<tdr::Image> picture = std::nullopt;
    double fontSize = 0;
};

class FakeBoardSource : public ReadOnlyBoardSource {
public:
    FakeBoardSource() : ReadOnlyBoardSource(nullptr) {}
    explicit FakeBoardSource(std::vector<FakeNote> notes) : ReadOnlyBoardSource(nullptr), notes(std::move(notes)) {}

    std::vector<FakeNote> notes;
    int attributedTextRequests = 0;

    const FakeNote* at(qint64 index) const
    {
        return index >= 0 && quint64(index) < notes.size() ? &notes[size_t(index)] : nullptr;
    }

    qint64 numberOfNotesInThoughtGroupView(View&) override { return qint64(notes.size()); }
    QPointF positionOfNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->rect.topLeft() : QPointF(); }
    double widthOfNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->rect.width() : 0; }
    double heightOfBackgroundShapeAtIndex(View&, qint64 index) override { return at(index) ? at(index)->rect.height() : 0; }
    double fontSizeOfNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->fontSize : 0; }
    QString stringValueForNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->text : QString(); }
    tdr::AttributedString attributedStringValueForNoteAtIndex(View&, qint64 index) override
    {
        ++attributedTextRequests;
        if (!at(index))
            return {};
        return at(index)->attributedText.value_or(tdr::AttributedString(at(index)->text));
    }
    bool isBackgroundShapeAtIndex(View&, qint64 index) override
    {
        return at(index) && at(index)->kind == FakeNote::Kind::shape;
    }
    bool isImageNoteAtIndex(View&, qint64 index) override { return at(index) && at(index)->kind == FakeNote::Kind::image; }
    std::optional<tdr::Image> imageForNoteAtIndex(View&, qint64 index, std::optional<QString>*) override
    {
        return at(index) ? at(index)->picture : std::nullopt;
    }

    std::optional<tdr::Color> textColorForNoteAtIndex(View&, qint64 index) override
    {
        return at(index) ? at(index)->textColor : std::nullopt;
    }
    qint64 borderThicknessForNoteAtIndex(View&, qint64 index) override { return at(index) ? at(index)->thickness : 0; }
    tdr::NoteBorderStyle borderTypeForNoteAtIndex(View&, qint64 index) override
    {
        return at(index) ? at(index)->style : tdr::NoteBorderStyle::rounded;
    }
    std::optional<tdr::Color> borderColorForNoteAtIndex(View&, qint64 index) override
    {
        return at(index) ? at(index)->borderColor : std::nullopt;
    }
    std::optional<tdr::Color> fillColorForNoteAtIndex(View&, qint64 index) override
    {
        return at(index) ? at(index)->fill : std::nullopt;
    }
    tdr::NSTextAlignment textAlignmentForNoteAtIndex(View&, qint64) override { return tdr::NSTextAlignment::natural; }
    double textIndentForNoteAtIndex(View&, qint64) override { return 0; }
    bool fadeNoteAtIndex(View&, qint64 index) override { return at(index) && at(index)->faded; }
    bool noteHasShadowAtIndex(View&, qint64 index) override { return at(index) && at(index)->shadow; }
};

// Gives the canvas the board as data source and delegate, then its rectangles as the layout.
inline std::shared_ptr<FakeBoardSource> install(tdr::TDRThoughtGroupView& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<FakeBoardSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    std::vector<QRectF> rects;
    for (const FakeNote& note : source->notes)
        rects.push_back(note.rect);
    canvas.setAllNoteRects(std::move(rects));
    return source;
}

// Lays the canvas out again from the board's rectangles (after a setter that reloads).
inline void layOut(tdr::TDRThoughtGroupView& canvas, const FakeBoardSource& source)
{
    std::vector<QRectF> rects;
    for (const FakeNote& note : source.notes)
        rects.push_back(note.rect);
    canvas.setAllNoteRects(std::move(rects));
}

} // namespace tdrtest
