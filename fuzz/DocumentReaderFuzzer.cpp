// Opens any bytes as a board document, the way the application opens a file: a new data manager
// reads them into its data store and its settings. Whatever the bytes, reading must neither crash,
// hang nor allocate without bound. The notes are also read without their trees, as the preview
// reads them: every note that reads so must be the note the tree gives. Built and run by
// scripts/fuzz.sh.
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLPlainElement.h"

#include "FuzzerStart.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Each note of the root's "Notes" and "BackgroundShapes" as written back, and whether it was read
// without its tree; none when the bytes are no document.
std::optional<std::vector<std::pair<QByteArray, bool>>> notesRead(const QByteArray& bytes, bool withoutTrees)
{
    std::vector<std::pair<QByteArray, bool>> notes;
    const auto written = [](const tdr::TDRNote& note) {
        const std::optional<tdr::XMLElement> element = note.xmlRepresentation();
        return element ? element->xmlData() : QByteArray();
    };
    tdr::XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [](const tdr::XMLElement&, const tdr::XMLElement& element) {
        return element.name() == QLatin1String("Notes") || element.name() == QLatin1String("BackgroundShapes");
    };
    if (withoutTrees)
        streamed.plainChild = [&](const tdr::XMLElement&, const tdr::XMLPlainElement& child) {
            const std::shared_ptr<tdr::TDRNote> note = tdr::TDRNote::fromXml(child);
            notes.emplace_back(written(*note), child.isPlain());
        };
    else
        streamed.child = [&](const tdr::XMLElement&, const tdr::XMLElement& child) {
            notes.emplace_back(written(*tdr::TDRNote::fromXml(child)), true);
        };
    if (!tdr::XMLDocument::fromData(bytes, streamed))
        return std::nullopt;
    return notes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::startApplication("DocumentReaderFuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
    manager->update(bytes);

    const auto fromTrees = notesRead(bytes, false);
    const auto withoutTrees = notesRead(bytes, true);
    if (fromTrees.has_value() != withoutTrees.has_value() || (fromTrees && fromTrees->size() != withoutTrees->size())) {
        std::fprintf(stderr, "the notes read without trees are not the notes of the trees\n");
        std::abort();
    }
    for (size_t index = 0; fromTrees && index < fromTrees->size(); ++index) {
        const auto& [written, isPlain] = (*withoutTrees)[index];
        if (isPlain && written != (*fromTrees)[index].first) {
            std::fprintf(stderr, "note %zu read without its tree differs:\n%s\n%s\n", index, written.constData(),
                         (*fromTrees)[index].first.constData());
            std::abort();
        }
    }
    return 0;
}
