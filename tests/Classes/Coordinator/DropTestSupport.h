#pragma once
// A board on a real canvas that takes drops from other programs as the canvas hands them over,
// with a UI delegate that records the import-and-split requests it gets.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Extensions/PropertyList.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QMimeData>

#include <vector>

namespace tdrtest {

class ImportRecordingUIDelegate : public CountingUIDelegate {
public:
    void importAndSplitFor(tdr::TDRCoordinator&, const QString& path, QPointF at) override
    {
        imports.emplace_back(path, at);
    }
    std::vector<std::pair<QString, QPointF>> imports;
};

struct DropBoard : RealCanvasBoard {
    explicit DropBoard(tdr::DataStore::Notes notes = {}) : RealCanvasBoard(std::move(notes))
    {
        canvas->resize(1200, 900);
        canvas->setTextNotePadding(QSizeF(8, 4));
    }

    // A drop from another program (no source) at the board point.
    bool drop(const QMimeData& data, QPointF at)
    {
        tdr::TDRDropInfo info;
        info.mimeData = &data;
        return coordinator->acceptDrop(*canvas, info, at, canvas->dropPositionOffset(), -1, -1);
    }

    std::shared_ptr<ImportRecordingUIDelegate> attachDelegate()
    {
        auto made = std::make_shared<ImportRecordingUIDelegate>();
        coordinator->setUiDelegate(made);
        return made;
    }

    // The height the board gives the note's text at the width, as a column advances by.
    double shownHeight(tdr::TDRNote& note, double width) const
    {
        return canvas->heightForNote(note.attributedString(coordinator->defaultFont(), coordinator->defaultTextColor(),
                                                           coordinator->backgroundColor(),
                                                           coordinator->usesRightToLeftTextDirection()),
                                     width);
    }

    const tdr::TDRNote& note(size_t index) const { return *store().notes().at(index); }
};

// A PNG of the size, filled with the colour.
inline QByteArray pngOfSize(int width, int height, QColor colour = Qt::green)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return encodedImage(image);
}

// The data under a type identifier, written as the pasteboard writes it.
inline void putData(QMimeData& data, const QString& type, const QByteArray& bytes)
{
    data.setData(tdr::pasteboardTypeMapping(type).mimeType, bytes);
}

inline void putPropertyList(QMimeData& data, const QString& type, const QVariant& value)
{
    putData(data, type, tdr::propertyListData(value).value());
}

} // namespace tdrtest
