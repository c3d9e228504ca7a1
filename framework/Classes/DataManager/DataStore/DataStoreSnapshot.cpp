// Freezing the board for a save.
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/ShapeFitFinder.h"
#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/FreeThreads.h"
#include "Platform/PrintInfo.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace tdr {

namespace {

// A reading lists a document's styles by name; a session adds them at the end. The file keeps
// the order reading gives, so the same board is the same bytes however it came to be.
std::vector<NoteStyle> stylesInTheOrderReadingGives(std::vector<NoteStyle> styles)
{
    NoteStyle::sortByName(styles);
    return styles;
}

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

// Notes a thread takes at a time: neighbours in the store were mostly made together, so a slice
// reads memory that lies together.
constexpr size_t copySliceSize = 64;
constexpr size_t walkSliceSize = 1024;

bool holdsPattern(const TDRNote& note)
{
    const auto isPattern = [](const std::optional<Color>& color) { return color && color->isPattern(); };
    return isPattern(note.textColor()) || isPattern(note.borderColor()) || isPattern(note.fillColor());
}

// What the walk over the notes found of each, by index.
enum NoteFacts : std::uint8_t {
    isNote = 1,
    isShape = 2,    // a background shape, never a stack member
    askFrame = 4,   // no frame kept under these rules
    askFit = 8,     // a text note with no fit answer kept under these rules
    fitted = 16,    // a text note kept as fitted to its text
    askShape = 32,  // a shape, whose answer depends on what lies on it: found every time
};

} // namespace

// The notes' stored values by index, frozen for the writing thread, with what the file's geometry
// records are found from.
struct FrozenNotes {
    std::vector<TDRNote::Contents> byIndex; // for no note, none
    std::vector<std::uint8_t> facts;        // NoteFacts by index
    size_t noteCount = 0;
    std::vector<QRectF> frames; // the stored frames, by index
    bool rightToLeft = false;
    // The shapes' answers are found from the frames with the shapes in this drawing order; else
    // the canvas gave them (fittedShapes, by index) over the stack finder made then.
    std::optional<std::vector<qint64>> shapeDrawingOrder;
    IndexSet fittedShapes;
    std::shared_ptr<const StackFinder> stackFinder;
};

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
    // found while the rules stay. A shape's answer depends on what lies on it, so shapes are
    // answered every time; pictures are never fitted to text.
    const std::optional<QString> rules = layoutRules(canvas, settings);
    const bool answersHold = rules && rules == m_savedFitRules;
    m_savedFitRules.reset(); // until every note's answer is given under these rules

    // Any layout still waiting is done first (a canvas completes it before it answers for a
    // frame): laying out reads every note.
    const size_t count = m_notes.size();
    if (count > 0)
        canvas.rectOfNoteAtIndex(0);

    // The notes lie all over memory on a large board: free threads walk them with this one,
    // taking each note's contents and what the last save kept of it, and copy the labels after
    // them (indexes past the notes); nothing changes the board meanwhile. A note with a kept fit
    // answer is a text note (only those are given one, and any setter drops it), so only the
    // others are read further. Then this thread asks the canvas only what was not kept; the rest
    // (ids, stacks, the shapes' answers) is left to the thread that writes.
    auto frozen = std::make_shared<FrozenNotes>();
    frozen->byIndex.resize(count);
    frozen->facts.assign(count, 0);
    frozen->frames.resize(count);
    frozen->rightToLeft = rightToLeft();
    std::vector<QRectF>& frames = frozen->frames;
    std::vector<Label> labels(m_labels.size());
    runOnFreeThreads(count + labels.size(), walkSliceSize, [&](size_t first, size_t end) {
        if (end > count) { // labels
            const size_t from = std::max(first, count);
            std::copy(m_labels.begin() + std::ptrdiff_t(from - count), m_labels.begin() + std::ptrdiff_t(end - count),
                      labels.begin() + std::ptrdiff_t(from - count));
            end = from;
        }
        for (size_t index = first; index < end; ++index) {
            const TDRNote* note = m_notes[index].get();
            if (!note)
                continue;
            frozen->byIndex[index] = note->contents();
            std::uint8_t facts = isNote;
            const std::optional<QRectF>& keptFrame = note->savedFrame();
            if (answersHold && keptFrame)
                frames[index] = *keptFrame;
            else
                facts |= askFrame;
            const std::optional<bool> keptFit = answersHold ? note->savedFitAnswer() : std::nullopt;
            if (keptFit) {
                if (*keptFit)
                    facts |= fitted;
            } else {
                const bool shape = note->itemType() == TDRNote::NoteType::shape;
                if (shape)
                    facts |= isShape;
                if (!note->image() && note->uniqueID() >= 0)
                    facts |= shape ? askShape : askFit;
            }
            frozen->facts[index] = facts;
        }
    });

    // Text being typed in a note is saved, the note itself left as it is until the edit ends.
    bool carriesTextBeingEdited = false;
    if (const std::optional<TDRThoughtGroupViewInterface::TextBeingEdited> typed = canvas.textBeingEdited();
        typed && typed->index >= 0 && size_t(typed->index) < count && (frozen->facts[size_t(typed->index)] & isNote)) {
        TDRNote withTypedText(frozen->byIndex[size_t(typed->index)]);
        withTypedText.setStringAndAttributesInfo(typed->text);
        frozen->byIndex[size_t(typed->index)] = withTypedText.contents();
        carriesTextBeingEdited = true;
    }

    std::vector<qint64> shapes; // every shape, by index
    bool anyAskedShape = false;
    for (size_t index = 0; index < count; ++index) {
        std::uint8_t& facts = frozen->facts[index];
        if (!(facts & isNote))
            continue;
        ++frozen->noteCount;
        if (facts & askFrame) {
            frames[index] = canvas.storedRectOfNoteAtIndex(qint64(index));
            if (rules)
                m_notes[index]->keepSavedFrame(frames[index]);
        }
        if (facts & askFit) {
            const bool isFitted = canvas.isAutoFittedItemAtIndex(qint64(index));
            if (rules)
                m_notes[index]->keepSavedFitAnswer(isFitted);
            if (isFitted)
                facts |= fitted;
        }
        if (facts & isShape)
            shapes.push_back(qint64(index));
        anyAskedShape = anyAskedShape || (facts & askShape);
    }

    // A canvas that answers for shapes by the stored frames alone only gives their drawing order
    // (its items are widened by this store's stacks, which a store without a canvas does not
    // find); any other is asked here, inside a StackFinderScope over one finder over the stored
    // frames, which then serves the list of stacks too.
    if (anyAskedShape) {
        std::vector<IndexSet::Range> shapeRuns;
        for (const qint64 shape : shapes)
            shapeRuns.push_back({shape, shape});
        const IndexSet allShapes = IndexSet::fromRanges(std::move(shapeRuns));
        if (thoughtGroupView())
            frozen->shapeDrawingOrder = canvas.storedShapeDrawingOrder(allShapes);
        if (!frozen->shapeDrawingOrder) {
            std::vector<bool> members(count);
            std::vector<IndexSet::Range> asked;
            for (size_t index = 0; index < count; ++index) {
                members[index] = (frozen->facts[index] & isNote) && !(frozen->facts[index] & isShape);
                if (frozen->facts[index] & askShape)
                    asked.push_back({qint64(index), qint64(index)});
            }
            auto stackFinder = std::make_shared<StackFinder>(frames, members, frozen->rightToLeft);
            const StackFinderScope shapeSearches(*this, stackFinder);
            frozen->fittedShapes = canvas.autoFittedShapes(IndexSet::fromRanges(std::move(asked)), frames);
            frozen->stackFinder = std::move(stackFinder);
        }
    }

    m_savedFitRules = rules;

    const bool isEditable = canvas.isEditable();
    const bool hasNotes = frozen->noteCount > 0;

    return Snapshot(Snapshot::Fields{
        .documentID = idString(),
        .isEditable = isEditable,
        .notes = hasNotes ? std::move(frozen) : nullptr,
        .labels = std::move(labels),
        .noteStyles = stylesInTheOrderReadingGives(m_noteStyles),
        .printInfo = CodablePrintInfo(std::make_shared<PrintInfo>(*m_printInfo.value())),
        .stackIDs = {},
        .autoFittedIDs = {},
        .noteIDs = {},
        .recordsFound = false,
        .uiDocumentSettings = frozenCopy(settings),
        .carriesTextBeingEdited = carriesTextBeingEdited,
    });
}

std::optional<DataStoreSnapshot::Notes> DataStoreSnapshot::notes() const
{
    if (!m_fields.notes)
        return std::nullopt;
    const FrozenNotes& frozen = *m_fields.notes;
    const size_t count = frozen.byIndex.size();
    // Copied on free threads, except the notes holding a pattern colour (whose picture travels
    // through the archive) and any whose copy failed (the copy made again here reports why).
    std::vector<std::shared_ptr<TDRNote>> copyAt(count);
    std::vector<std::uint8_t> leftHere(count, 0);
    runOnFreeThreads(count, copySliceSize, [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index) {
            if (!(frozen.facts[index] & isNote))
                continue;
            const TDRNote note(frozen.byIndex[index]);
            if (holdsPattern(note)) {
                leftHere[index] = 1;
                continue;
            }
            try {
                copyAt[index] = archiveRoundTripCopy(note);
            } catch (const std::exception&) {
                leftHere[index] = 1;
            }
        }
    });
    Notes copies;
    copies.reserve(frozen.noteCount);
    for (size_t index = 0; index < count; ++index) {
        if (leftHere[index])
            copyAt[index] = archiveRoundTripCopy(TDRNote(frozen.byIndex[index]));
        if (copyAt[index])
            copies.push_back(std::move(copyAt[index]));
    }
    return copies;
}

size_t DataStoreSnapshot::notePlaceCount() const { return m_fields.notes ? m_fields.notes->byIndex.size() : 0; }

bool DataStoreSnapshot::copiedOnWritingThread(size_t place) const
{
    if (!m_fields.notes || !(m_fields.notes->facts[place] & isNote))
        return false;
    return holdsPattern(TDRNote(m_fields.notes->byIndex[place]));
}

std::shared_ptr<TDRNote> DataStoreSnapshot::noteCopy(size_t place) const
{
    if (!m_fields.notes || !(m_fields.notes->facts[place] & isNote))
        return nullptr;
    return archiveRoundTripCopy(TDRNote(m_fields.notes->byIndex[place]));
}

namespace {

// The background shapes asked about that are fitted to their items (BackgroundShapeFit.h), found
// from the frozen frames, with the stacks the finder finds over the same frames.
IndexSet shapesFittedAsStored(const FrozenNotes& frozen, const std::vector<qint64>& drawingOrder, const StackFinder& finder)
{
    const size_t count = frozen.frames.size();
    std::vector<std::uint8_t> kinds(count, 0);
    std::vector<IndexSet::Range> asked;
    for (size_t index = 0; index < count; ++index) {
        const std::uint8_t facts = frozen.facts[index];
        if (facts & isNote)
            kinds[index] = ShapeFitFinder::note | (facts & isShape ? ShapeFitFinder::shape : 0);
        if (facts & askShape)
            asked.push_back({qint64(index), qint64(index)});
    }
    return ShapeFitFinder(frozen.frames, kinds, drawingOrder, finder).fitted(IndexSet::fromRanges(std::move(asked)));
}

} // namespace

void DataStoreSnapshot::findRecords() const
{
    if (m_fields.recordsFound)
        return;
    m_fields.recordsFound = true;
    if (!m_fields.notes)
        return;
    const FrozenNotes& frozen = *m_fields.notes;
    const size_t count = frozen.byIndex.size();
    std::vector<qint64> ids(count, StackFinder::noNote);
    runOnFreeThreads(count, walkSliceSize, [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index) {
            if (frozen.facts[index] & isNote)
                ids[index] = TDRNote(frozen.byIndex[index]).uniqueID();
        }
    });
    std::shared_ptr<const StackFinder> finder = frozen.stackFinder;
    if (!finder) {
        std::vector<bool> members(count);
        for (size_t index = 0; index < count; ++index)
            members[index] = (frozen.facts[index] & isNote) && !(frozen.facts[index] & isShape);
        finder = std::make_shared<const StackFinder>(frozen.frames, members, frozen.rightToLeft);
    }
    const IndexSet fittedShapes =
        frozen.shapeDrawingOrder ? shapesFittedAsStored(frozen, *frozen.shapeDrawingOrder, *finder) : frozen.fittedShapes;
    std::vector<IndexSet::Range> autoFitted;
    for (size_t index = 0; index < count; ++index) {
        if (frozen.facts[index] & fitted)
            autoFitted.push_back({ids[index], ids[index]});
    }
    for (const IndexSet::Index shape : fittedShapes)
        autoFitted.push_back({ids[size_t(shape)], ids[size_t(shape)]});
    m_fields.autoFittedIDs = IndexSet::fromRanges(std::move(autoFitted));
    m_fields.stackIDs = finder->stackIDs(ids);
    m_fields.noteIDs = std::move(ids);
}

const std::vector<qint64>& DataStoreSnapshot::noteIDs() const
{
    findRecords();
    return m_fields.noteIDs;
}

const std::vector<IndexSet>& DataStoreSnapshot::stackIDs() const
{
    findRecords();
    return m_fields.stackIDs;
}

const IndexSet& DataStoreSnapshot::autoFittedIDs() const
{
    findRecords();
    return m_fields.autoFittedIDs;
}

} // namespace tdr
