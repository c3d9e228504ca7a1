// Freezing the board for a save.
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/FreeThreads.h"
#include "Platform/PrintInfo.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <cstdint>
#include <exception>

namespace tdr {

namespace {

// A settings object of the snapshot's own with the live one's values: the live object stays the
// user's to change while the bytes are built, maybe on another thread.
std::shared_ptr<const DocumentUISettings> frozenCopy(const DocumentUISettings& live)
{
    auto copy = std::make_shared<DocumentUISettings>();
    copy->setBackgroundColor(live.backgroundColor());
    copy->setDefaultTextColor(live.defaultTextColor());
    copy->setDefaultFont(live.defaultFont());
    copy->setRightToLeft(live.rightToLeft());
    copy->setNoteXPadding(live.noteXPadding());
    copy->setUseLegacyDrawing(live.useLegacyDrawing());
    return copy;
}

// The rules a note's stored frame and fit answer are found under; none when the canvas keeps none.
std::optional<QString> layoutRules(const TDRThoughtGroupViewInterface& canvas, const DocumentUISettings& settings)
{
    const std::optional<QString> canvasRules = canvas.storedLayoutRules();
    if (!canvasRules)
        return std::nullopt;
    return QStringLiteral("%1|%2|%3|%4")
        .arg(canvas.id().toString(), *canvasRules, settings.defaultFont().key())
        .arg(int(settings.rightToLeft()));
}

// Notes a thread copies at a time: neighbours in the store were mostly made together, so a slice
// reads memory that lies together.
constexpr size_t copySliceSize = 64;

bool holdsPattern(const TDRNote& note)
{
    const auto isPattern = [](const std::optional<Color>& color) { return color && color->isPattern(); };
    return isPattern(note.textColor()) || isPattern(note.borderColor()) || isPattern(note.fillColor());
}

// What a save takes of each note, by index.
enum class CopyState : std::uint8_t {
    noNote,
    kept,    // the copy the last save made, unchanged since
    madeNow, // copied for this save
    missing, // left to this thread: it holds a pattern colour (whose picture travels through the
             // archive), or its copy failed (the copy made again here reports why)
};
constexpr std::int8_t notAsked = -1;

} // namespace

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRDataManager& dataManager) const
{
    return snapshot(dataManager.thoughtGroupView(), *dataManager.documentUISettings());
}

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRThoughtGroupViewInterface& canvas,
                                                       const DocumentUISettings& settings) const
{
    // What the file records of the board's geometry (stacks, auto-fit) is found from the notes as
    // they are stored (TDRThoughtGroupViewInterface::storedRectOfNoteAtIndex), which undo gives
    // back, never from the canvas's layout. A note's stored frame and a text note's fit answer
    // depend on nothing but the note and the rules, so an unchanged note keeps those the last save
    // found (with its copy) while the rules stay. A shape's answer depends on what lies on it, so
    // shapes are asked every time; pictures are never fitted to text.
    const std::optional<QString> rules = layoutRules(canvas, settings);
    const bool answersHold = rules && rules == m_savedFitRules;
    m_savedFitRules.reset(); // until every note's answer is given under these rules

    // The copies are made on free threads (every note the first time, the changed ones later: an
    // unchanged note gives the copy the last save kept on it) while this thread asks the canvas
    // what the save needs of each note, in one walk over the notes, which lie all over memory on
    // a large board. Then each note keeps its new copy, again on free threads.
    const size_t count = m_notes.size();
    std::vector<std::shared_ptr<TDRNote>> copyAt(count);
    std::vector<CopyState> states(count, CopyState::noNote);
    std::vector<std::int8_t> fitAsked(count, notAsked); // answers to keep with the copies
    std::vector<QRectF> frames(count);                  // stored frames, by index
    std::vector<bool> frameFound(count, false);          // to keep with the copies
    std::vector<qint64> ids(count, StackFinder::noNote); // by index, for the stacks
    std::vector<bool> canBeStackMember(count, false);   // by index
    std::vector<IndexSet::Range> autoFitted;
    std::shared_ptr<StackFinder> stackFinder;
    // Any layout still waiting is done before the threads start (a canvas completes it before it
    // answers for a frame): laying out reads every note.
    if (count > 0)
        canvas.rectOfNoteAtIndex(0);

    const auto copySlice = [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index) {
            const TDRNote* note = m_notes[index].get();
            if (!note)
                continue;
            if (const std::shared_ptr<TDRNote>& kept = note->savedCopy()) {
                copyAt[index] = kept;
                states[index] = CopyState::kept;
                continue;
            }
            states[index] = CopyState::missing;
            if (holdsPattern(*note))
                continue;
            try {
                copyAt[index] = archiveRoundTripCopy(*note);
                states[index] = CopyState::madeNow;
            } catch (const std::exception&) {
            }
        }
    };
    const auto askTheCanvas = [&] {
        std::vector<IndexSet::Range> shapes;
        for (size_t index = 0; index < count; ++index) {
            const TDRNote* note = m_notes[index].get();
            if (!note)
                continue;
            const bool isShape = note->itemType() == TDRNote::NoteType::shape;
            ids[index] = note->uniqueID();
            canBeStackMember[index] = !isShape;
            const std::optional<QRectF> keptFrame = answersHold ? note->savedFrame() : std::nullopt;
            if (keptFrame) {
                frames[index] = *keptFrame;
            } else {
                frames[index] = canvas.storedRectOfNoteAtIndex(qint64(index));
                frameFound[index] = rules.has_value();
            }
            if (note->image() || note->uniqueID() < 0)
                continue;
            if (isShape) {
                shapes.push_back({qint64(index), qint64(index)});
                continue;
            }
            std::optional<bool> fitted = answersHold ? note->savedFitAnswer() : std::nullopt;
            if (!fitted) {
                fitted = canvas.isAutoFittedItemAtIndex(qint64(index));
                if (rules)
                    fitAsked[index] = std::int8_t(*fitted);
            }
            if (*fitted)
                autoFitted.push_back({note->uniqueID(), note->uniqueID()});
        }
        // One finder over the stored frames serves the items on every shape here, and the list
        // of stacks, which is left to the writing.
        stackFinder = std::make_shared<StackFinder>(frames, canBeStackMember, rightToLeft());
        const StackFinderScope shapeSearches(*this, stackFinder);
        for (const qint64 shape : canvas.autoFittedShapes(IndexSet::fromRanges(std::move(shapes)), frames)) {
            const qint64 id = ids[size_t(shape)];
            autoFitted.push_back({id, id});
        }
    };
    runOnFreeThreads(count, copySliceSize, copySlice, askTheCanvas);

    // Each note keeps its new copy, and the answer given with it.
    const auto keep = [&](size_t index) {
        TDRNote& note = *m_notes[index];
        if (states[index] == CopyState::madeNow)
            note.keepSavedCopy(copyAt[index]);
        if (fitAsked[index] != notAsked)
            note.keepSavedFitAnswer(fitAsked[index] != 0);
        if (frameFound[index])
            note.keepSavedFrame(frames[index]);
    };
    runOnFreeThreads(count, copySliceSize * 16, [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index) {
            if (states[index] == CopyState::madeNow
                || (states[index] == CopyState::kept && (fitAsked[index] != notAsked || frameFound[index])))
                keep(index);
        }
    });
    Notes copies;
    copies.reserve(count);
    try {
        for (size_t index = 0; index < count; ++index) {
            if (states[index] == CopyState::missing) {
                copyAt[index] = archiveRoundTripCopy(*m_notes[index]);
                states[index] = CopyState::madeNow;
                keep(index);
            }
            if (states[index] != CopyState::noNote)
                copies.push_back(std::move(copyAt[index]));
        }
    } catch (const std::exception& error) {
        // ArchiveError: what() is the description.
        logger.error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }

    m_savedFitRules = rules;

    const bool isEditable = canvas.isEditable();

    return Snapshot(Snapshot::Fields{
        .documentID = idString(),
        .isEditable = isEditable,
        .notes = copies.empty() ? std::nullopt : std::optional<Notes>(std::move(copies)),
        .labels = m_labels,
        .noteStyles = m_noteStyles,
        .printInfo = CodablePrintInfo(std::make_shared<PrintInfo>(*m_printInfo.value())),
        .stackIDs = {},
        .stackFinder = stackFinder,
        .stackNoteIDs = std::move(ids),
        .autoFittedIDs = IndexSet::fromRanges(std::move(autoFitted)),
        .uiDocumentSettings = frozenCopy(settings),
    });
}

const std::vector<IndexSet>& DataStoreSnapshot::stackIDs() const
{
    if (m_fields.stackFinder) {
        m_fields.stackIDs = m_fields.stackFinder->stackIDs(m_fields.stackNoteIDs);
        m_fields.stackFinder.reset();
        m_fields.stackNoteIDs = {};
    }
    return m_fields.stackIDs;
}

} // namespace tdr
