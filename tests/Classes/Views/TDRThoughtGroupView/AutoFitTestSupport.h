#pragma once
// A board for the auto-fit tests: a data store shown in the pinned font through a source that
// records every width and size request the canvas makes and writes it into the store, so the
// next layout shows it.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include <map>
#include <memory>
#include <vector>

namespace tdrtest {

class FittingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;

    struct WidthRequest {
        double width = 0;
        qint64 index = -1;
        QPointF position;
        double baselineChange = 0;
        bool affectSelection = false;
        bool whileAutoSizing = false; // the canvas's isAutoSizingNote at the request
    };
    struct SizeRequest {
        QSizeF size;
        qint64 index = -1;
        QPointF position;
    };

    std::vector<WidthRequest> widthRequests;
    std::vector<SizeRequest> sizeRequests;
    // Stored widths the source answers in place of the notes' own.
    std::map<qint64, double> storedWidths;

    QPointF setWidth(View& view, double width, qint64 index, QPointF newPosition, double baselineChange,
                     bool affectSelection) override
    {
        widthRequests.push_back({width, index, newPosition, baselineChange, affectSelection, view.isAutoSizingNote()});
        if (const std::shared_ptr<tdr::TDRNote> note = store()->noteAt(index)) {
            note->setWidth(width);
            note->setPosition(newPosition);
        }
        return newPosition;
    }
    void setSize(View&, QSizeF size, qint64 index, QPointF newPosition) override
    {
        sizeRequests.push_back({size, index, newPosition});
        if (const std::shared_ptr<tdr::TDRNote> note = store()->noteAt(index)) {
            note->setWidth(size.width());
            note->setShapeHeight(size.height());
            note->setPosition(newPosition);
        }
    }
    double widthOfNoteAtIndex(View& view, qint64 index) override
    {
        const auto found = storedWidths.find(index);
        return found != storedWidths.end() ? found->second : ScriptedBoardSource::widthOfNoteAtIndex(view, index);
    }
};

// A laid-out canvas over the store, in the pinned font at 12.
struct FittingBoard {
    explicit FittingBoard(std::shared_ptr<tdr::DataStore> store)
        : source(std::make_shared<FittingSource>(std::move(store)))
    {
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(tdr::TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.reloadData();
    }

    tdr::TDRNote& note(qint64 index) { return *source->store()->noteAt(index); }
    QRectF rect(qint64 index) const { return canvas.rectOfNoteAtIndex(index); }
    // The note's text as the canvas is given it.
    tdr::AttributedString text(qint64 index) { return source->attributedStringValueForNoteAtIndex(canvas, index); }
    // The width auto-fit gives a note showing that text.
    double fitted(const tdr::AttributedString& text) const { return canvas.widthForNote(text, 0.0); }
    // Stores the width and lays the board out again.
    void setWidth(qint64 index, double width)
    {
        note(index).setWidth(width);
        canvas.reloadData();
    }

    std::shared_ptr<FittingSource> source;
    tdr::TDRThoughtGroupView canvas;
};

// A note text that needs far more than 200 points on one line.
inline QString longText()
{
    return QStringLiteral("A sentence long enough to need several lines in a note two hundred points wide");
}

} // namespace tdrtest
