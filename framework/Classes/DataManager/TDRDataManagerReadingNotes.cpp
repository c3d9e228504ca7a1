// Reading the notes and background shapes of a document: the drawing order, the unique ids and
// the positions.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DocumentNotesRepair.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

namespace tdr {

// An id that the element does not give as a whole number of 0 or more is unassigned (-1), so it
// is renumbered like a repeated one.
std::shared_ptr<TDRNote> TDRDataManager::noteFromElement(const XMLElement& element, TDRThoughtGroupViewInterface& canvas)
{
    std::shared_ptr<TDRNote> note = TDRNote::fromXml(element, &canvas);
    const std::optional<QString> idText = element.attribute(rawValue(TDRNoteXMLKeys::id));
    const std::optional<long long> id = idText ? integerFromText(*idText) : std::nullopt;
    if (!id || *id < 0)
        note->setUniqueID(-1);
    return note;
}

std::optional<TDRDataManager::Notes> TDRDataManager::notes(const XMLElement& root) const
{
    // Background shapes first, so every shape lies below every note, then the notes, each in file
    // order. Whatever a container holds besides elements is passed over.
    Notes notes;
    for (const char* container : {Document::backgroundShapes, Document::notes}) {
        const std::optional<XMLElement> element = root.firstChildElement(container);
        if (!element)
            continue;
        element->enumerateChildElements([this, &notes](const XMLElement& child) {
            notes.push_back(noteFromElement(child, thoughtGroupView()));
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
