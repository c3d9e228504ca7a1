#pragma once
// A fake canvas that lays the board out from the store on every reload, by a rule simple enough
// to compute in a test: a note's frame is its position and width, and its height is
// `Rule::textHeight(note)` (a background shape: its stored height). `Rule` is the canvas class
// deriving from this one. With a board over such a canvas and a column of text notes to lay out.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include <memory>

namespace tdrtest {

template <class Rule>
class LaidOutCanvas : public FakeCoordinatorCanvas {
public:
    void reloadData() override
    {
        FakeCoordinatorCanvas::reloadData();
        layOut();
    }

    void layOut()
    {
        frames.clear();
        const std::shared_ptr<tdr::DataStore> held = store.lock();
        if (!held)
            return;
        for (qint64 index = 0; index < qint64(held->notes().size()); ++index) {
            const tdr::TDRNote& note = *held->noteAt(index);
            frames.insert(index, QRectF(note.position(), QSizeF(note.width(), height(note))));
        }
    }

    static double height(const tdr::TDRNote& note)
    {
        if (note.itemType() == tdr::TDRNote::NoteType::shape)
            return note.shapeHeight();
        return Rule::textHeight(note);
    }

    std::weak_ptr<tdr::DataStore> store;
};

// A coordinated board over such a canvas, laid out once.
template <class Canvas>
struct LaidOutBoardOver : CoordinatedBoard {
    explicit LaidOutBoardOver(tdr::DataStore::Notes notes)
        : CoordinatedBoard(std::move(notes), std::make_shared<Canvas>())
    {
        laidOut().store = manager->dataStore();
        laidOut().layOut();
    }
    Canvas& laidOut() const { return static_cast<Canvas&>(*canvas); }
    double y(qint64 index) const { return store().noteAt(index)->position().y(); }
};

// A column of text notes 100 wide at x = 10, reading "note 0", "note 1", …, ids from 0: the top
// note at y = 10 and each next one `pitch` points lower.
inline tdr::DataStore::Notes textColumn(int count, double pitch)
{
    tdr::DataStore::Notes notes;
    for (int i = 0; i < count; ++i) {
        auto note = makeNote(Kind::text, i);
        note->setWidth(100);
        note->setString(QStringLiteral("note %1").arg(i));
        note->setPosition(QPointF(10, 10 + pitch * i));
        notes.push_back(note);
    }
    return notes;
}

} // namespace tdrtest
