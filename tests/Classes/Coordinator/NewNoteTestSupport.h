#pragma once
// For the tests of new notes: preferences one test stores, removed again when the scope ends (so
// every test starts from nothing stored, read as false, 0 or none), and a layout for the fake
// canvas taken from the store.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Platform/Color.h"
#include "Platform/UserDefaults.h"

#include <QByteArray>
#include <QVariant>

#include <vector>

namespace tdrtest {

class PreferenceScope {
public:
    using Key = tdr::TDRPref::DefaultKey;

    PreferenceScope() = default;
    PreferenceScope(const PreferenceScope&) = delete;
    PreferenceScope& operator=(const PreferenceScope&) = delete;
    ~PreferenceScope()
    {
        for (Key key : m_keys)
            tdr::setValueForTDRKey(tdr::TDRPref::defaults(), std::nullopt, key);
    }

    void set(Key key, const QVariant& value)
    {
        tdr::setValueForTDRKey(tdr::TDRPref::defaults(), value, key);
        m_keys.push_back(key);
    }
    void setColor(Key key, const tdr::Color& color) { set(key, QVariant(tdr::archived(color).value())); }

private:
    std::vector<Key> m_keys;
};

// A note of the kind with an id, at the rectangle's origin and width; a shape also takes its
// height.
inline std::shared_ptr<tdr::TDRNote> placedNote(Kind kind, qint64 uniqueID, const QRectF& rect)
{
    std::shared_ptr<tdr::TDRNote> note = makeNote(kind, uniqueID);
    note->setPosition(rect.topLeft());
    note->setWidth(rect.width());
    if (kind == Kind::shape)
        note->setShapeHeight(rect.height());
    return note;
}

// Lays the board out on the fake canvas as the store holds it, now and on every reload: each
// note's frame at its position and width, a shape as tall as its shape height, every other note
// `height` tall; shapes and pictures are marked as such.
inline void layOutFromStore(CoordinatedBoard& board, double height = 40.0)
{
    FakeCoordinatorCanvas* canvas = board.canvas.get();
    tdr::DataStore* store = board.manager->dataStore().get();
    canvas->onReload = [canvas, store, height]() {
        canvas->frames.clear();
        canvas->shapes = tdr::IndexSet();
        canvas->notText = tdr::IndexSet();
        qint64 index = 0;
        for (const std::shared_ptr<tdr::TDRNote>& note : store->notes()) {
            const bool shape = note->itemType() == tdr::TDRNote::NoteType::shape;
            canvas->frames[index] =
                QRectF(note->position(), QSizeF(note->width(), shape ? note->shapeHeight() : height));
            if (shape)
                canvas->shapes.insert(index);
            if (shape || note->image())
                canvas->notText.insert(index);
            ++index;
        }
    };
    canvas->onReload();
}

} // namespace tdrtest
