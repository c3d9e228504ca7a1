/*
 * Answers a model's calls from plain public fields, with no drawing or layout behind them. A test
 * fills the fields, runs model code against the canvas and then reads the counters and lists.
 * Auto-fitting and reloading are only noted, so the frames stay as the test left them. Nothing
 * clears the records, so they add up over the life of the object.
 */
#pragma once
// A canvas for model tests: frames, auto-fit answers and the used ids are whatever the test sets,
// and every request is recorded.
#include "Extensions/SpatialRectIndex.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QHash>
#include <QSizeF>
#include <algorithm>
#include <vector>

namespace tdrtest {

class FakeThoughtGroupView : public tdr::TDRThoughtGroupViewInterface {
public:
    struct AutoFitRequest {
        tdr::IndexSet indexes;
        double maxWidth;
    };

    FakeThoughtGroupView() : m_id(QUuid::createUuid()) {}
    // Two objects built with the same id count as one canvas for state that is kept by canvas id.
    explicit FakeThoughtGroupView(const QUuid& id) : m_id(id) {}

    QUuid id() const override { return m_id; }

    bool isEditable() const override { return m_editable; }
    void setIsEditable(bool editable) override { m_editable = editable; }

    tdr::Color backgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const tdr::Color& color) override { m_backgroundColor = color; }
    QSizeF textNotePadding() const override { return m_textNotePadding; }
    void setTextNotePadding(const QSizeF& padding) override { m_textNotePadding = padding; }

    // An index without a frame gives a null rectangle, since QHash returns a default value for a
    // missing key.
    QRectF rectOfNoteAtIndex(qint64 index) const override { return frames.value(index); }
    // Through a spatial index of the frames when findsNotesReachingX is set, as the board canvas answers.
    std::optional<std::vector<qint64>> indexesOfNotesReachingX(double x, double top, double bottom) const override
    {
        // nullopt means that this canvas cannot search, which is different from an empty list,
        // where no note reaches x. The question is not recorded in that case.
        if (!findsNotesReachingX)
            return std::nullopt;
        qint64 count = 0;
        // QHash has no order, so the highest key is looked for first. Keys 0 and 4 give a count of
        // 5, and places 1 to 3 stay null rectangles.
        for (auto frame = frames.begin(); frame != frames.end(); ++frame)
            count = std::max(count, frame.key() + 1);
        std::vector<QRectF> rects(static_cast<size_t>(count));
        // A negative key has no place in the vector and would become a huge position once cast to
        // size_t, so it is skipped.
        for (auto frame = frames.begin(); frame != frames.end(); ++frame)
            if (frame.key() >= 0)
                rects[size_t(frame.key())] = frame.value();
        tdr::SpatialRectIndex index;
        // Built anew from frames at each question, so a test may change the frames between two
        // calls.
        index.rebuild(rects);
        // Only the vertical span is kept; x is not part of the record.
        reachingXQuestions.push_back({top, bottom});
        return index.reachingX(x, top, bottom);
    }
    bool isAutoFittedItemAtIndex(qint64 index) const override
    {
        autoFitQuestions.push_back(index);
        return autoFitted.contains(index);
    }

    void autoFitNotesAtIndexes(const tdr::IndexSet& indexes, double maxWidth) override
    {
        // Holds its own copy of the indexes, as they were at the time of the call.
        autoFitRequests.push_back({indexes, maxWidth});
    }

    void reloadData() override { ++reloadCount; }

    tdr::IndexSet usedUniqueIDs() const override
    {
        ++usedUniqueIDsRequests;
        return usedIDs;
    }

    double scaleFactor() const override { return scale; }
    QRectF visibleRect() const override { return visible; }
    tdr::IndexSet selectedNoteIndexes() const override { return selection; }
    bool arrowKeysMoveNotes() const override { return moveMode; }
    std::optional<QString> windowSavedFrame() const override { return windowFrame; }
    bool windowIsFullScreen() const override { return fullScreen; }
    bool windowIsMaximized() const override { return maximized; }
    std::optional<QString> windowScreenName() const override { return screenName; }

    // What the test sets.
    QHash<qint64, QRectF> frames;
    bool findsNotesReachingX = false;
    tdr::IndexSet autoFitted;
    tdr::IndexSet usedIDs;
    double scale = 1.0;
    QRectF visible;
    tdr::IndexSet selection;
    bool moveMode = false;
    std::optional<QString> windowFrame; // none: in no window
    bool fullScreen = false;
    bool maximized = false;
    std::optional<QString> screenName;

    // What the model asked.
    std::vector<AutoFitRequest> autoFitRequests;
    int reloadCount = 0;
    // Mutable, like the two lists of questions below, because the queries that fill them are
    // const.
    mutable int usedUniqueIDsRequests = 0;
    mutable std::vector<std::pair<double, double>> reachingXQuestions; // top, bottom
    // The indexes isAutoFittedItemAtIndex was asked about, in order.
    mutable std::vector<qint64> autoFitQuestions;

private:
    QUuid m_id;
    bool m_editable = true;
    tdr::Color m_backgroundColor = tdr::Color::whiteColor();
    QSizeF m_textNotePadding{8.0, 4.0};
};

} // namespace tdrtest
