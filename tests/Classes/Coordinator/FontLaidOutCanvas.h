#pragma once
// A fake canvas whose layout follows font sizes and indents, for the coordinator's font-size and
// indent tests: on every reload a note's frame is its position and width, 10 points high plus 2
// a point of font size plus 6 an indent level (a background shape: its stored height). Taking
// the focus ends an edit in place, as on a real canvas.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include <memory>

namespace tdrtest {

class FontLaidOutCanvas : public FakeCoordinatorCanvas {
public:
    void reloadData() override
    {
        FakeCoordinatorCanvas::reloadData();
        layOut();
    }

    void makeFirstResponderInWindow(QWidget* responder) override
    {
        FakeCoordinatorCanvas::makeFirstResponderInWindow(responder);
        editedIndex = -1;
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
        return 10.0 + 2.0 * note.fontSize() + 6.0 * double(note.indentLevel());
    }

    std::weak_ptr<tdr::DataStore> store;
};

// A coordinated board over that canvas, laid out once.
struct FontLaidOutBoard : CoordinatedBoard {
    explicit FontLaidOutBoard(tdr::DataStore::Notes notes)
        : CoordinatedBoard(std::move(notes), std::make_shared<FontLaidOutCanvas>())
    {
        laidOut().store = manager->dataStore();
        laidOut().layOut();
    }
    FontLaidOutCanvas& laidOut() const { return static_cast<FontLaidOutCanvas&>(*canvas); }
    double y(qint64 index) const { return store().noteAt(index)->position().y(); }
    double size(qint64 index) const { return store().noteAt(index)->fontSize(); }
};

// A column of text notes 100 wide at x = 10, 12 points (34 high), 6 points apart: the top note at
// y = 10 and the rest stacked below it.
inline tdr::DataStore::Notes fontColumn(int count)
{
    tdr::DataStore::Notes notes;
    for (int i = 0; i < count; ++i) {
        auto note = makeNote(Kind::text, i);
        note->setWidth(100);
        note->setString(QStringLiteral("note %1").arg(i));
        note->setPosition(QPointF(10, 10 + 40.0 * i));
        notes.push_back(note);
    }
    return notes;
}

} // namespace tdrtest
