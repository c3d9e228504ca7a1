#pragma once
// Internal to the data manager's reading (TDRDataManager.cpp, TDRDataManagerReading*.cpp,
// TDRDataManagerUISettings.cpp): a document parsed once for both reading steps.
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/XMLDocument.h"

#include <vector>

namespace tdr {

struct TDRDataManager::ParsedDocument {
    // What is left of the tree once the notes and labels went out: the root with every other
    // element, and in those containers the nodes that are not elements.
    XMLDocument document;
    XMLElement root;
    // Read from the first "BackgroundShapes", "Notes" and "Labels" while the bytes were parsed
    // (nothing when reading them was not asked for), in file order: the notes not yet repaired,
    // the labels whatever else their container holds.
    Notes shapes;
    Notes notes;
    std::vector<Label> labels;
};

} // namespace tdr
