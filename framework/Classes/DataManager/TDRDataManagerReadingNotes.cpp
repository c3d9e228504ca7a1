// Reading the notes and background shapes of a document: the drawing order, the unique ids and
// the positions.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DocumentNoteBuilder.h"
#include "Classes/DataManager/DocumentNotesRepair.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/XMLElement.h"

namespace tdr {

std::optional<TDRDataManager::Notes> TDRDataManager::notes(const XMLElement& root) const
{
    // Background shapes first, so every shape lies below every note, then the notes, each in file
    // order. Whatever a container holds besides elements is passed over.
    Notes notes;
    for (const char* container : {Document::backgroundShapes, Document::notes}) {
        const std::optional<XMLElement> element = root.firstChildElement(container);
        if (!element)
            continue;
        element->enumerateChildElements([&notes](const XMLElement& child) {
            notes.push_back(documentNoteFromElement(child));
        });
    }
    return repairedNotes(std::move(notes));
}

std::optional<TDRDataManager::Notes> TDRDataManager::repairedNotes(Notes notes)
{
    if (notes.empty())
        return std::nullopt;
    DocumentNotesRepair::renumberRepeatedUniqueIDs(notes);
    DocumentNotesRepair::shiftToNonNegativeCoordinates(notes);
    return notes;
}

} // namespace tdr
