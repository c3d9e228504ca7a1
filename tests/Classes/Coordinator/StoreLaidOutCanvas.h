#pragma once
// A fake canvas that lays the board out from the store on every reload, by a rule simple enough
// to compute in a test: a note's frame is its position and width, 10 points high plus 17 a line
// of text (lines split at "\n"); a background shape is its stored height. So a text one line
// shorter makes the note 17 points shorter once the board reloads, and stacks are found from
// these frames as from a real canvas's.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include <memory>

namespace tdrtest {

class StoreLaidOutCanvas : public FakeCoordinatorCanvas {
public:
    static constexpr double lineHeight = 17.0;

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
        return 10.0 + lineHeight * double(note.string().value_or(QString()).count(u'\n') + 1);
    }

    std::weak_ptr<tdr::DataStore> store;
};

// A coordinated board over that canvas, laid out once.
struct LaidOutBoard : CoordinatedBoard {
    explicit LaidOutBoard(tdr::DataStore::Notes notes)
        : CoordinatedBoard(std::move(notes), std::make_shared<StoreLaidOutCanvas>())
    {
        laidOut().store = manager->dataStore();
        laidOut().layOut();
    }
    StoreLaidOutCanvas& laidOut() const { return static_cast<StoreLaidOutCanvas&>(*canvas); }
    double y(qint64 index) const { return store().noteAt(index)->position().y(); }
};

// A column of text notes 100 wide at x = 10, one line each (27 high), 6 points apart, ids from 0:
// the top note at y = 10 and the rest stacked below it.
inline tdr::DataStore::Notes stackedColumn(int count)
{
    tdr::DataStore::Notes notes;
    for (int i = 0; i < count; ++i) {
        auto note = makeNote(Kind::text, i);
        note->setWidth(100);
        note->setString(QStringLiteral("note %1").arg(i));
        note->setPosition(QPointF(10, 10 + 33.0 * i));
        notes.push_back(note);
    }
    return notes;
}

} // namespace tdrtest
