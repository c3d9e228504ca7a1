#pragma once
// Helpers for the tests of note geometry: a board source whose answers a test can override note
// by note, fonts pinned to the test font, and a canvas wired to both.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/IndexSet.h"
#include "support/TestSupport.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tdrtest {

inline QFont pinnedFont(double size)
{
    return tdr::fontWithSize(QFont(QString::fromLatin1(pinnedFontFamily)), size);
}

// A picture of the size in points.
// A background shape of the rectangle (board points, stored as they are).
inline std::shared_ptr<tdr::TDRNote> shapeNote(const QRectF& rect, qint64 id)
{
    auto note = std::make_shared<tdr::TDRNote>(tdr::TDRNote::backgroundShapeItemType, rect.topLeft(), rect.width());
    note->setShapeHeight(rect.height());
    note->setUniqueID(id);
    return note;
}

// A board of background shapes of exactly these rectangles: laid out, each keeps its rectangle
// (once its origin is whole and not negative), which lets tests place items to the point.
inline std::shared_ptr<tdr::DataStore> storeWithShapes(const std::vector<QRectF>& rects)
{
    auto store = std::make_shared<tdr::DataStore>();
    tdr::DataStore::Notes notes;
    for (const QRectF& rect : rects)
        notes.push_back(shapeNote(rect, qint64(notes.size()) + 1));
    store->setNotes(std::move(notes));
    return store;
}

inline tdr::Image pictureOfSize(int width, int height)
{
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::green);
    return tdr::Image(bitmap);
}

// Answers from the data store's notes, except where a test says otherwise for an index.
class ScriptedBoardSource : public ReadOnlyBoardSource {
public:
    struct Answers {
        std::optional<bool> isShape = std::nullopt;
        std::optional<bool> isImage = std::nullopt;
        std::optional<std::optional<tdr::Image>> image = std::nullopt;
        std::optional<double> fontSize = std::nullopt;
        std::optional<double> shapeHeight = std::nullopt;
        std::optional<double> indent = std::nullopt;
        std::optional<tdr::NSTextAlignment> alignment = std::nullopt;
        std::optional<std::optional<tdr::Color>> textColor = std::nullopt;
        std::optional<std::optional<tdr::Color>> fillColor = std::nullopt;
        std::optional<tdr::NoteBorderStyle> borderType = std::nullopt;
        std::optional<qint64> borderThickness = std::nullopt;
        std::optional<bool> canMoveSideways = std::nullopt;
        std::optional<tdr::AttributedString> attributedString = std::nullopt;
        std::optional<QString> string = std::nullopt;
        std::optional<std::optional<tdr::IndexSet>> connections = std::nullopt;
        std::optional<bool> isSticky = std::nullopt;
    };

    using ReadOnlyBoardSource::ReadOnlyBoardSource;

    std::map<qint64, Answers> answers;
    // How grouped indexes are widened (the coordinator adds whole stacks); unchanged without one.
    std::function<tdr::IndexSet(const tdr::IndexSet&)> adjustGroup;
    // The drawing order the source answers for any set; none without one.
    std::function<std::optional<std::vector<qint64>>(const tdr::IndexSet&)> drawingOrder;
    int connectionsRequests = 0;
    int attributedStringRequests = 0;

    // The first `count` notes as items of a test board (storeWithShapes): pictures 10 × 10 at
    // `pictures`, text notes (neither shape nor picture) at indexes in neither set, and shapes, as
    // stored, at `shapes`.
    void answerAsItems(qint64 count, const tdr::IndexSet& shapes, const tdr::IndexSet& pictures = tdr::IndexSet())
    {
        for (qint64 i = 0; i < count; ++i) {
            if (pictures.contains(i))
                answers[i] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(10, 10)};
            else if (!shapes.contains(i))
                answers[i] = Answers{.isShape = false, .isImage = false};
        }
    }

    tdr::IndexSet adjustedIndexesForGroupedIndexes(View& view, const tdr::IndexSet& indexes) override
    {
        return adjustGroup ? adjustGroup(indexes) : ReadOnlyBoardSource::adjustedIndexesForGroupedIndexes(view, indexes);
    }
    std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(View& view, const tdr::IndexSet& indexes) override
    {
        return drawingOrder ? drawingOrder(indexes) : ReadOnlyBoardSource::noteIndexesInDrawingOrderFor(view, indexes);
    }

    bool isBackgroundShapeAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::isShape, [&] { return ReadOnlyBoardSource::isBackgroundShapeAtIndex(view, index); });
    }
    bool isImageNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::isImage, [&] { return ReadOnlyBoardSource::isImageNoteAtIndex(view, index); });
    }
    std::optional<tdr::Image> imageForNoteAtIndex(View& view, qint64 index, std::optional<QString>* filename) override
    {
        return pick(index, &Answers::image,
                    [&] { return ReadOnlyBoardSource::imageForNoteAtIndex(view, index, filename); });
    }
    double fontSizeOfNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::fontSize, [&] { return ReadOnlyBoardSource::fontSizeOfNoteAtIndex(view, index); });
    }
    double heightOfBackgroundShapeAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::shapeHeight,
                    [&] { return ReadOnlyBoardSource::heightOfBackgroundShapeAtIndex(view, index); });
    }
    double textIndentForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::indent, [&] { return ReadOnlyBoardSource::textIndentForNoteAtIndex(view, index); });
    }
    tdr::NSTextAlignment textAlignmentForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::alignment,
                    [&] { return ReadOnlyBoardSource::textAlignmentForNoteAtIndex(view, index); });
    }
    std::optional<tdr::Color> textColorForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::textColor, [&] { return ReadOnlyBoardSource::textColorForNoteAtIndex(view, index); });
    }
    std::optional<tdr::Color> fillColorForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::fillColor, [&] { return ReadOnlyBoardSource::fillColorForNoteAtIndex(view, index); });
    }
    tdr::NoteBorderStyle borderTypeForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::borderType, [&] { return ReadOnlyBoardSource::borderTypeForNoteAtIndex(view, index); });
    }
    qint64 borderThicknessForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::borderThickness,
                    [&] { return ReadOnlyBoardSource::borderThicknessForNoteAtIndex(view, index); });
    }
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::canMoveSideways, [&] {
            return ReadOnlyBoardSource::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(view, index);
        });
    }
    tdr::AttributedString attributedStringValueForNoteAtIndex(View& view, qint64 index) override
    {
        ++attributedStringRequests;
        return pick(index, &Answers::attributedString,
                    [&] { return ReadOnlyBoardSource::attributedStringValueForNoteAtIndex(view, index); });
    }
    QString stringValueForNoteAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::string, [&] { return ReadOnlyBoardSource::stringValueForNoteAtIndex(view, index); });
    }
    std::optional<tdr::IndexSet> connectionsForNoteAtIndex(View& view, qint64 index) override
    {
        ++connectionsRequests;
        return pick(index, &Answers::connections,
                    [&] { return ReadOnlyBoardSource::connectionsForNoteAtIndex(view, index); });
    }
    bool isStickyBackgroundShapeAtIndex(View& view, qint64 index) override
    {
        return pick(index, &Answers::isSticky,
                    [&] { return ReadOnlyBoardSource::isStickyBackgroundShapeAtIndex(view, index); });
    }

private:
    template <typename Value, typename Fallback>
    Value pick(qint64 index, std::optional<Value> Answers::*field, Fallback fallback)
    {
        const auto found = answers.find(index);
        if (found != answers.end() && (found->second.*field))
            return *(found->second.*field);
        return fallback();
    }
};

// Text notes with the given texts and positions, each 200 wide, in the pinned font at 12.
inline std::shared_ptr<tdr::DataStore> storeWithTexts(const std::vector<std::pair<QString, QPointF>>& texts)
{
    auto store = std::make_shared<tdr::DataStore>();
    tdr::DataStore::Notes notes;
    qint64 id = 1;
    for (const auto& [text, position] : texts) {
        auto note = std::make_shared<tdr::TDRNote>(std::optional<QString>(text));
        note->setUniqueID(id++);
        note->setPosition(position);
        note->setWidth(200);
        note->setFontSize(12);
        notes.push_back(std::move(note));
    }
    store->setNotes(std::move(notes));
    return store;
}

// A canvas over the board, showing it in the pinned font.
struct BoardCanvas {
    explicit BoardCanvas(std::shared_ptr<tdr::DataStore> store)
        : source(std::make_shared<ScriptedBoardSource>(std::move(store)))
    {
        source->defaultFont = pinnedFont(12);
        canvas.setDefaultNoteAttributes(tdr::TextAttributes{.font = pinnedFont(12)});
        canvas.setDataSource(source);
        canvas.setDelegate(source);
    }

    tdr::TDRNote& note(qint64 index) { return *source->store()->noteAt(index); }

    std::shared_ptr<ScriptedBoardSource> source;
    tdr::TDRThoughtGroupView canvas;
};

} // namespace tdrtest
