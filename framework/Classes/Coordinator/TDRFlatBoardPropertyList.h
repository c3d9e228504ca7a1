#pragma once
// The flat property list of dragged notes that the maker's other programs read: "Notes", one
// record per note with text or a picture in cluster order ("String" and "TextData", or
// "ImageInfo"; "Position"; "FillColor"), and "DragOffset", the pointer's offset from the notes'
// enclosing rectangle. Written on every drag of notes, never read here.
#include <QPointF>
#include <QVariantMap>

#include <optional>

namespace tdr {

class IndexSet;
class TDRCoordinator;

// The list for the notes at the indexes grabbed at `mouseLocation` (board points); none when a
// picture cannot be encoded (the information line "Could not get image data").
std::optional<QVariantMap> plistForFlatPboardType(TDRCoordinator& coordinator, const IndexSet& notesAt,
                                                  QPointF mouseLocation);

} // namespace tdr
