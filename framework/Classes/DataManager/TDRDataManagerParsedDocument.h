#pragma once
// Internal to the data manager's reading (TDRDataManager.cpp, TDRDataManagerReading*.cpp,
// TDRDataManagerParsing.cpp, TDRDataManagerUISettings.cpp): a document parsed once for both
// reading steps.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/DocumentNotesRepair.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Extensions/XMLDocument.h"

#include <utility>
#include <vector>

class QFile;

namespace tdr {

// The bytes a document is read from: in memory, or a file openRegularFile opened with that status
// (named `path` in reasons).
struct TDRDataManager::Source {
    explicit Source(const QByteArray& bytes) : data(&bytes) {}
    Source(QFile& openedFile, const OpenedFileStatus& status, QString name)
        : file(&openedFile), opened(&status), path(std::move(name))
    {
    }

    const QByteArray* data = nullptr;
    QFile* file = nullptr;
    const OpenedFileStatus* opened = nullptr;
    QString path;
};

struct TDRDataManager::ParsedDocument {
    // What is left of the tree once the notes and labels went out: the root with every other
    // element, and in the labels' container the nodes that are not elements.
    XMLDocument document;
    XMLElement root;
    // Read from the first "BackgroundShapes" and "Notes" (shapes first) while the bytes were
    // parsed, repaired (DocumentNotesRepair) and prepared for the store; none when there were
    // none, or reading them was not asked for.
    std::optional<DataStore::PreparedNotes> notes;
    // The notes make more connections than a board holds (ConnectionCount.h): counted before the
    // store would make them symmetric, and then none are prepared.
    bool exceedsConnectionBound = false;
    // The ids the notes had in the file, before the repair, and those it renumbered for a repeat.
    std::vector<DocumentNotesRepair::RenumberedNote> renumbered;
    // Read from the first "Labels" while the bytes were parsed, in file order, whatever else
    // their container holds.
    std::vector<Label> labels;
};

} // namespace tdr
