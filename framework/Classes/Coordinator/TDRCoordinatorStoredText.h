#pragma once
// A note's text as stored, for the coordinator's undo steps. Undo and redo give back these fields
// rather than a text read back: runs that differ only in what a stored run does not keep (a font
// size) are stored apart but read back as one, and a style's fonts over a text with runs of its
// own (bold in part) cannot be taken back from the style, so storing a text read back would write
// other bytes.
#include "Classes/Models/TDRNote.h"

#include <optional>
#include <vector>

namespace tdr {

struct StoredText {
    std::optional<QString> string;
    std::optional<std::vector<TDRNote::AttributeRun>> runs;

    static StoredText of(const TDRNote& note) { return {note.string(), note.attributesInfo()}; }
    // Only what differs is written, so a note whose text stays keeps what a save kept of it.
    void putOn(TDRNote& note) const
    {
        if (note.image())
            return; // a picture note keeps no text
        if (note.string() != string)
            note.setString(string);
        if (note.attributesInfo() != runs)
            note.setAttributesInfo(runs);
    }
};

} // namespace tdr
