#pragma once
// A large board for benchmarks, the same on every run: text notes of one to five sentences (some
// over several paragraphs) with bold, italic and underlined runs and a few font sizes, background
// shapes behind groups of notes, connections between neighbours (a third of them labelled), and
// stacks (columns of notes 6 points apart, placed from their measured heights, so the data
// store's stack finder recognises them).
//
// The notes stand in a grid of cells 260 points wide and 160 high, in rows of 100, in index order
// (shapes first, as the drawing order has them); a board of 10,000 notes is about 26,000 by
// 16,000 points. The shapes, the notes and the connections each draw from a generator of their
// own, so a cell holds the same notes, lines and labels on boards of every size that reach it
// (the shapes differ: their number follows the note count). Header only: later benchmarks include
// it to share the board.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tdrbench {

struct BoardGeneratorOptions {
    int noteCount = 10000;
    // The font the board is shown in (the benchmarks' read-only source takes the same).
    QFont font = tdr::fontWithSize(QFont(QStringLiteral("DejaVu Sans")), 12);
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
};

struct GeneratedBoard {
    std::shared_ptr<tdr::DataStore> store;
    int textNotes = 0;
    int shapes = 0;
    int connections = 0;
    int labels = 0;
    int stacks = 0; // columns of at least two notes
};

namespace detail {

// A small deterministic generator, so every run builds the same board.
struct Random {
    std::uint64_t state;
    int next(int bound)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(bound));
    }
};

inline const QStringList& words()
{
    static const QStringList list = QStringLiteral(
        "idea board note link plan draft think stack shape arrow colour label quick brown fox jumps over lazy "
        "dog meeting agenda review budget timeline launch design sketch outline summary question answer "
        "research market customer feature priority risk owner deadline follow-up decision context")
                                        .split(u' ');
    return list;
}

inline QString noteText(Random& random, int index)
{
    QString text = QString::number(index) + u' '; // every note differs
    const int sentences = 1 + random.next(5);
    for (int s = 0; s < sentences; ++s) {
        const int length = 3 + random.next(12);
        for (int w = 0; w < length; ++w)
            text += words()[random.next(int(words().size()))] + (w + 1 < length ? u' ' : u'.');
        if (s + 1 < sentences)
            text += random.next(4) == 0 ? u'\n' : u' ';
    }
    return text;
}

// The text with a few formatting runs the note keeps (bold, italic, underline).
inline tdr::AttributedString formattedText(Random& random, const QString& text, const QFont& font)
{
    tdr::AttributedString string(text, tdr::TextAttributes{.font = font});
    for (int runs = random.next(3); runs > 0; --runs) {
        const qsizetype start = random.next(int(text.size()));
        const tdr::NSRange range{start, std::min<qsizetype>(4 + random.next(16), text.size() - start)};
        switch (random.next(3)) {
        case 0:
            string.addAttributes(tdr::TextAttributes{.font = tdr::NSFont::traitApply(font, tdr::NSFont::Trait::bold)},
                                 range);
            break;
        case 1:
            string.addAttributes(tdr::TextAttributes{.font = tdr::NSFont::traitApply(font, tdr::NSFont::Trait::italic)},
                                 range);
            break;
        default: string.addAttributes(tdr::TextAttributes{.underlineStyle = tdr::NSUnderlineStyle::single}, range); break;
        }
    }
    return string;
}

} // namespace detail

// The grid the notes stand in: the cell at a column and a row, in board points.
struct BoardGrid {
    static constexpr int columns = 100;
    static constexpr double cellWidth = 260;
    static constexpr double cellHeight = 160;
    static QRectF cell(int column, int row)
    {
        return QRectF(20 + cellWidth * column, 20 + cellHeight * row, cellWidth, cellHeight);
    }
};

inline GeneratedBoard generateBoard(const BoardGeneratorOptions& options = {})
{
    using namespace tdr;
    detail::Random random{options.seed};
    GeneratedBoard board;
    board.store = std::make_shared<DataStore>();

    constexpr int columns = BoardGrid::columns;
    constexpr double cellWidth = BoardGrid::cellWidth;
    constexpr double cellHeight = BoardGrid::cellHeight;
    constexpr double noteWidth = 200;
    auto cellOrigin = [&](int cell) { return BoardGrid::cell(cell % columns, cell / columns).topLeft(); };

    // One shape behind each block of 4 × 2 cells in every fifth block of a row pair.
    const int shapeCount = std::max(1, options.noteCount / 150);
    DataStore::Notes notes;
    notes.reserve(size_t(options.noteCount));
    qint64 nextID = 1;
    for (int s = 0; s < shapeCount && int(notes.size()) < options.noteCount; ++s) {
        const int block = s * 5;
        const int cell = (block % (columns / 4)) * 4 + (block / (columns / 4)) * 2 * columns;
        auto shape = std::make_shared<TDRNote>(TDRNote::backgroundShapeItemType, cellOrigin(cell) - QPointF(10, 10),
                                               4 * cellWidth - 40);
        shape->setShapeHeight(2 * cellHeight - 20);
        shape->setIsStickyShape(random.next(2) == 0);
        shape->setFillColor(Color::deviceRGB(0.85, 0.9, 0.97));
        shape->setUniqueID(nextID++);
        notes.push_back(std::move(shape));
        ++board.shapes;
    }

    const QFont font = options.font;
    random = detail::Random{options.seed ^ 0xA5A5A5A5A5A5A5A5u};
    int cell = 0;
    while (int(notes.size()) < options.noteCount) {
        // Every eighth cell holds a stack of two to four notes, the rest one note.
        const bool stacked = random.next(8) == 0;
        const int members = stacked ? 2 + random.next(3) : 1;
        QPointF position = cellOrigin(cell++);
        for (int m = 0; m < members && int(notes.size()) < options.noteCount; ++m) {
            const int index = int(notes.size());
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(nextID++);
            const QString text = detail::noteText(random, index - board.shapes);
            note->setStringAndAttributesInfo(detail::formattedText(random, text, font));
            note->setFontSize(random.next(6) == 0 ? 16 : 12);
            note->setWidth(noteWidth);
            note->setPosition(position);
            if (random.next(10) == 0)
                note->setFillColor(Color::deviceRGB(1.0, 0.95, 0.6));
            if (stacked) {
                // The next member 6 points below this one's laid-out bottom.
                const AttributedString shown = note->attributedString(font, std::nullopt, Color::whiteColor(), false);
                const double height = heightForDrawing(shown, noteWidth - 16, false, false) + 8;
                position.ry() += std::round(height) + 6;
            }
            notes.push_back(std::move(note));
            ++board.textNotes;
        }
        if (stacked && members > 1)
            ++board.stacks;
    }

    // Connections between notes in neighbouring cells; every third labelled.
    std::vector<std::vector<IndexSet::Range>> links(notes.size());
    std::vector<Label> labels;
    const int first = board.shapes;
    random = detail::Random{options.seed ^ 0x5A5A5A5A5A5A5A5Au};
    for (int index = first; index + 1 < int(notes.size()); ++index) {
        if (random.next(2) != 0)
            continue;
        const int other = std::min(int(notes.size()) - 1, index + 1 + random.next(3));
        const qint64 a = notes[size_t(index)]->uniqueID();
        const qint64 b = notes[size_t(other)]->uniqueID();
        links[size_t(index)].push_back({b, b});
        links[size_t(other)].push_back({a, a});
        ++board.connections;
        if (board.connections % 3 == 0) {
            labels.emplace_back(QStringLiteral("label %1").arg(board.connections), IndexSet{a, b});
            ++board.labels;
        }
    }
    for (size_t index = 0; index < notes.size(); ++index)
        notes[index]->setConnectedNoteIDs(IndexSet::fromRanges(std::move(links[index])));
    board.store->setNotes(std::move(notes));
    board.store->setLabels(std::move(labels));
    return board;
}

// The board of the default options, generated once per program and shared by its benchmarks.
inline const GeneratedBoard& sharedBoard()
{
    static const GeneratedBoard generated = generateBoard();
    return generated;
}

// The document file of a newly generated board, made once.
inline const QByteArray& generatedBoardFileBytes()
{
    static const QByteArray bytes = [] {
        const GeneratedBoard board = generateBoard();
        const std::shared_ptr<tdr::TDRDataManager> manager = tdr::TDRDataManager::create();
        return *tdr::DataStore::asXml(*board.store->snapshot(*manager));
    }();
    return bytes;
}

} // namespace tdrbench
