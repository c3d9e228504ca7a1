#pragma once
// For the tests of the arranging commands: a board on the fake canvas laid out from the store on
// every reload, each note at its position and width, a shape as tall as its shape height and
// every other note as tall as `height(note, width)` says (also what heightForNote answers at
// another width); shapes are marked as such. Commands take their tag from a menu item.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Platform/Responder.h"

#include <functional>

namespace tdrtest {

using HeightRule = std::function<double(const tdr::TDRNote& note, double width)>;

inline void layOutArranged(CoordinatedBoard& board, HeightRule height)
{
    FakeCoordinatorCanvas* canvas = board.canvas.get();
    tdr::DataStore* store = board.manager->dataStore().get();
    const auto heightOf = [height](const tdr::TDRNote& note, double width) {
        return note.itemType() == tdr::TDRNote::NoteType::shape ? note.shapeHeight() : height(note, width);
    };
    canvas->onReload = [canvas, store, heightOf]() {
        canvas->frames.clear();
        canvas->shapes = tdr::IndexSet();
        canvas->notText = tdr::IndexSet();
        qint64 index = 0;
        for (const std::shared_ptr<tdr::TDRNote>& note : store->notes()) {
            const bool shape = note->itemType() == tdr::TDRNote::NoteType::shape;
            canvas->frames[index] = QRectF(note->position(), QSizeF(note->width(), heightOf(*note, note->width())));
            if (shape)
                canvas->shapes.insert(index);
            if (shape || note->image())
                canvas->notText.insert(index);
            ++index;
        }
    };
    canvas->heightAtWidth = [store, heightOf](qint64 index, double width) {
        const std::shared_ptr<tdr::TDRNote> note = store->noteAt(index);
        return note ? heightOf(*note, width) : 0.0;
    };
    canvas->onReload();
}

// Every note 40 high.
inline void layOutArranged(CoordinatedBoard& board)
{
    layOutArranged(board, [](const tdr::TDRNote&, double) { return 40.0; });
}

inline tdr::CommandSender menuItem(qint64 tag)
{
    return tdr::CommandSender{.kind = tdr::CommandSender::Kind::menuItem, .tag = tag};
}

template <class Board>
QPointF positionAt(const Board& board, qint64 index)
{
    return board.store().noteAt(index)->position();
}

} // namespace tdrtest
