#pragma once
// A canvas for model tests: frames, auto-fit answers and the used ids are whatever the test sets,
// and every request is recorded.
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <QHash>
#include <QSizeF>
#include <vector>

namespace tdrtest {

class FakeThoughtGroupView : public tdr::TDRThoughtGroupViewInterface {
public:
    struct AutoFitRequest {
        tdr::IndexSet indexes;
        double maxWidth;
    };

    FakeThoughtGroupView() : m_id(QUuid::createUuid()) {}
    explicit FakeThoughtGroupView(const QUuid& id) : m_id(id) {}

    QUuid id() const override { return m_id; }

    bool isEditable() const override { return m_editable; }
    void setIsEditable(bool editable) override { m_editable = editable; }

    tdr::Color backgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const tdr::Color& color) override { m_backgroundColor = color; }
    QSizeF textNotePadding() const override { return m_textNotePadding; }
    void setTextNotePadding(const QSizeF& padding) override { m_textNotePadding = padding; }

    QRectF rectOfNoteAtIndex(qint64 index) const override { return frames.value(index); }
    bool isAutoFittedItemAtIndex(qint64 index) const override
    {
        autoFitQuestions.push_back(index);
        return autoFitted.contains(index);
    }

    void autoFitNotesAtIndexes(const tdr::IndexSet& indexes, double maxWidth) override
    {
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

    // What the test sets.
    QHash<qint64, QRectF> frames;
    tdr::IndexSet autoFitted;
    tdr::IndexSet usedIDs;
    double scale = 1.0;
    QRectF visible;
    tdr::IndexSet selection;
    bool moveMode = false;
    std::optional<QString> windowFrame; // none: in no window
    bool fullScreen = false;

    // What the model asked.
    std::vector<AutoFitRequest> autoFitRequests;
    int reloadCount = 0;
    mutable int usedUniqueIDsRequests = 0;
    // The indexes isAutoFittedItemAtIndex was asked about, in order.
    mutable std::vector<qint64> autoFitQuestions;

private:
    QUuid m_id;
    bool m_editable = true;
    tdr::Color m_backgroundColor = tdr::Color::whiteColor();
    QSizeF m_textNotePadding{8.0, 4.0};
};

} // namespace tdrtest
