#pragma once
// What the preview keeps of each note it read: what drawing asks of it and nothing more. A note
// is read into one of these and dropped at once, so a large board never holds a note object per
// note, and the records go in a few plain arrays.
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"

#include <memory>
#include <vector>

namespace tdr {

// Asked of every note on each pass over the board: side by side, in the notes' order.
struct QLNoteFacts {
    QPointF position;
    double width = 0; // as answered
    qint64 borderThickness = 0;
    NoteBorderStyle borderType = NoteBorderStyle::rounded;
    bool isBackgroundShape = false;
    bool isImage = false;
    bool isFaded = false;
    // Whether it points to any note: most do not, and the lines ask of every pair.
    bool pointsToAny = false;
};

// The rest, asked of fewer notes or less often.
struct QLNoteRecord {
    qint64 uniqueID = 0;
    double shapeHeight = 0;
    bool hasShadow = false;
    std::optional<Color> borderColor;
    std::optional<Color> fillColor;
    IndexSet connectedNoteIDs;
    IndexSet pointsToNoteIDs;
    std::optional<QString> string;
    std::optional<std::vector<TDRNote::AttributeRun>> runs;
    TDRNote::DisplayStyle style;
    // The text as shown (TDRNote::displayString): made while the file was read, under the display
    // settings guessed then (QLDisplaySettings.h), and once they are known where the guess was
    // wrong or the note was read without it; none for no text or an empty one.
    std::optional<AttributedString> displayString;
    // Only a picture note has one: the records of the others stay small.
    struct Picture {
        std::optional<Image> image;
        std::optional<QString> fileName;
    };
    std::unique_ptr<Picture> picture;
};

// The records of the shapes, then those of the notes, in blocks that never move and are small
// enough to come from the heap: a large board's records are neither copied as the list grows nor
// mapped afresh from the system on every request.
class QLNoteRecords {
public:
    void append(bool isShape, QLNoteRecord record);
    // The records in turn, their room taken over as it is: none is moved, and a board read apart
    // in batches is never held twice, as the batches read and as the records kept.
    void append(bool isShape, std::vector<QLNoteRecord> records);
    size_t size() const { return m_shapes.at.size() + m_notes.at.size(); }
    // Within size().
    const QLNoteRecord& operator[](size_t index) const
    {
        return index < m_shapes.at.size() ? *m_shapes.at[index] : *m_notes.at[index - m_shapes.at.size()];
    }
    QLNoteRecord& operator[](size_t index)
    {
        return index < m_shapes.at.size() ? *m_shapes.at[index] : *m_notes.at[index - m_shapes.at.size()];
    }

private:
    struct Blocks {
        static constexpr size_t blockSize = 64;
        // Each block keeps its room, so a record never moves once it is in one.
        std::vector<std::vector<QLNoteRecord>> blocks;
        std::vector<QLNoteRecord*> at; // every record, in turn
        bool lastTakesMore = false; // the last block was made for records appended one by one
    };
    Blocks m_shapes;
    Blocks m_notes;
};

// The note's facts and its record, taken from it (the note is dropped right after).
QLNoteFacts factsOfNote(const TDRNote& note);
QLNoteRecord recordOfNote(const TDRNote& note);

} // namespace tdr
