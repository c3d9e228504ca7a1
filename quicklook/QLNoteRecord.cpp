/*
 * Turns a note into the plain facts and the record the preview keeps of it, and stores records in
 * blocks with a flat list of pointers beside them. The pointers stay good because append starts a
 * new block rather than let a full one reallocate. Facts and records are taken separately, so a
 * caller must store both in the same order for one index to name the same note.
 */
#include "QLNoteRecord.h"

namespace tdr {

void QLNoteRecords::append(bool isShape, QLNoteRecord record)
{
    Blocks& list = isShape ? m_shapes : m_notes;
    // A block taken over whole has whatever capacity it came with, so a single record after it
    // opens a new block.
    if (!list.lastTakesMore || list.blocks.back().size() == Blocks::blockSize) {
        list.blocks.emplace_back().reserve(Blocks::blockSize);
        list.lastTakesMore = true;
    }
    list.at.push_back(&list.blocks.back().emplace_back(std::move(record)));
}

void QLNoteRecords::append(bool isShape, std::vector<QLNoteRecord> records)
{
    if (records.empty())
        return;
    Blocks& list = isShape ? m_shapes : m_notes;
    // Moving the block moves none of its records.
    std::vector<QLNoteRecord>& block = list.blocks.emplace_back(std::move(records));
    list.lastTakesMore = false;
    for (QLNoteRecord& record : block)
        list.at.push_back(&record);
}

QLNoteFacts factsOfNote(const TDRNote& note)
{
    // A width of 0 or less becomes 200.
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
