#pragma once
// Helpers for canvas tests: a board of plain notes behind a read-only source that also counts the
// selection changes it hears, and a recorder of the canvas's notifications.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/NotificationCenter.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QFont>
#include <QPaintEvent>
#include <QRegion>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace tdrtest {

// `count` text notes in a row, ids 1 to count.
inline std::shared_ptr<tdr::DataStore> storeWithNotes(int count)
{
    auto store = std::make_shared<tdr::DataStore>();
    tdr::DataStore::Notes notes;
    for (int index = 0; index < count; ++index) {
        auto note = std::make_shared<tdr::TDRNote>(std::optional<QString>(QStringLiteral("Note %1").arg(index)));
        note->setUniqueID(index + 1);
        note->setPosition(QPointF(20.0 + 250.0 * index, 20.0));
        notes.push_back(std::move(note));
    }
    store->setNotes(std::move(notes));
    return store;
}

// A board that tiling sizes to `width` × `height` board points when the visible area is smaller:
// one 200 × 200 background shape ending 30 + 200 points (the frame's margin) inside that size.
inline std::shared_ptr<tdr::DataStore> storeHoldingBoard(double width, double height)
{
    auto store = std::make_shared<tdr::DataStore>();
    auto shape = std::make_shared<tdr::TDRNote>(tdr::TDRNote::backgroundShapeItemType,
                                                QPointF(width - 430.0, height - 430.0), 200.0);
    shape->setUniqueID(1);
    shape->setShapeHeight(200.0);
    store->setNotes({shape});
    return store;
}

class CountingBoardSource : public ReadOnlyBoardSource {
public:
    using ReadOnlyBoardSource::ReadOnlyBoardSource;

    void thoughtGroupViewSelectionDidChange(const tdr::Notification& notification) override
    {
        heard.push_back(notification);
    }

    std::vector<tdr::Notification> heard;
};

// Answers the selection's font as the coordinator does: `font` while the asking canvas has a
// selection, none without one; `multiple` goes back in the flag. Counts the questions and notes the
// flag each one came with.
class SelectedFontSource : public CountingBoardSource {
public:
    using CountingBoardSource::CountingBoardSource;

    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View& view, bool& isMultiple) override
    {
        ++fontRequests;
        flagsAsked.push_back(isMultiple);
        if (!view.hasSelection())
            return std::nullopt;
        isMultiple = multiple;
        return font;
    }

    std::optional<QFont> font;
    bool multiple = false;
    int fontRequests = 0;
    std::vector<bool> flagsAsked;
};

// A canvas that records what it is asked to repaint instead of painting.
class PaintRecordingCanvas : public tdr::TDRThoughtGroupView {
public:
    using tdr::TDRThoughtGroupView::TDRThoughtGroupView;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// The notifications of one name that one canvas posts, with a copy of the canvas's state at the
// moment of posting where a test asks for it.
class NotificationRecorder {
public:
    NotificationRecorder(const QString& name, const tdr::TDRThoughtGroupView& canvas)
        : m_token(tdr::NotificationCenter::defaultCenter().observe(
              name, &canvas, [this, &canvas](const tdr::Notification& notification) {
                  userInfos.push_back(notification.userInfo);
                  editedNoteIndexAtPost.push_back(canvas.editedNoteIndex());
              }))
    {
    }

    int count() const { return int(userInfos.size()); }

    std::vector<QVariantMap> userInfos;
    std::vector<qint64> editedNoteIndexAtPost;

private:
    tdr::NotificationCenter::Token m_token;
};

} // namespace tdrtest
