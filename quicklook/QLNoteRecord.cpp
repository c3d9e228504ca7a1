#include "QLNoteRecord.h"

namespace tdr {

void QLNoteRecords::append(bool isShape, QLNoteRecord record)
{
    Blocks& list = isShape ? m_shapes : m_notes;
    if (list.size % Blocks::blockSize == 0)
        list.blocks.push_back(std::make_unique<QLNoteRecord[]>(Blocks::blockSize));
    list.blocks.back()[list.size % Blocks::blockSize] = std::move(record);
    ++list.size;
}

QLNoteFacts factsOfNote(const TDRNote& note)
{
    return QLNoteFacts{note.position(), note.width() > 0.0 ? note.width() : 200.0, note.borderThickness(),
                       note.borderType(), note.itemTypeInt() == TDRNote::backgroundShapeItemType,
                       note.image().has_value(), note.isFaded(), !note.pointsToNoteIDs().isEmpty()};
}

QLNoteRecord recordOfNote(const TDRNote& note)
{
    QLNoteRecord record;
    record.uniqueID = note.uniqueID();
    record.shapeHeight = note.shapeHeight();
    record.hasShadow = note.hasShadow();
    record.borderColor = note.borderColor();
    record.fillColor = note.fillColor();
    record.connectedNoteIDs = note.connectedNoteIDs();
    record.pointsToNoteIDs = note.pointsToNoteIDs();
    record.string = note.string();
    record.runs = note.attributesInfo();
    record.style = TDRNote::DisplayStyle{note.fontSize(), note.alignment(), note.indentLevel(), note.textColor()};
    if (note.image() || note.imageFileName())
        record.picture = std::make_unique<QLNoteRecord::Picture>(QLNoteRecord::Picture{note.image(), note.imageFileName()});
    return record;
}

} // namespace tdr
