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

// The rules a text note's fit answer is given under; none when the canvas keeps no answers.
std::optional<QString> fitRules(const TDRThoughtGroupViewInterface& canvas, const DocumentUISettings& settings)
{
    const std::optional<QString> canvasRules = canvas.textNoteFitRules();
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

// The copies a save has to make (of the notes changed since the last save: every note the first
// time), made ahead of the walk on this thread and free threads together. A note whose copy fails
// here, or that holds a pattern colour (whose picture travels through the archive), is left to the
// walk, which copies it on this thread and reports what fails.
std::vector<std::shared_ptr<TDRNote>> copiesMadeAhead(const DataStore::Notes& notes)
{
    std::vector<std::shared_ptr<TDRNote>> copies(notes.size());
    runOnFreeThreads(notes.size(), copySliceSize, [&](size_t first, size_t end) {
        for (size_t index = first; index < end; ++index) {
            const TDRNote* note = notes[index].get();
            if (!note || note->savedCopy() || holdsPattern(*note))
                continue;
            try {
                copies[index] = archiveRoundTripCopy(*note);
            } catch (const std::exception&) {
            }
        }
    });
    return copies;
}

} // namespace

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRDataManager& dataManager) const
{
    return snapshot(dataManager.thoughtGroupView(), *dataManager.documentUISettings());
}

std::optional<DataStore::Snapshot> DataStore::snapshot(const TDRThoughtGroupViewInterface& canvas,
                                                       const DocumentUISettings& settings) const
{
    // A text note's fit answer depends on nothing but the note and the rules, so an unchanged
    // note keeps the one the last save got (with its copy) while the rules stay. A shape's depends
    // on what lies on it, so shapes are asked every time; pictures are never fitted to text.
    const std::optional<QString> rules = fitRules(canvas, settings);
    const bool answersHold = rules && rules == m_savedFitRules;
    m_savedFitRules.reset(); // until every note's answer is given under these rules

    std::vector<std::shared_ptr<TDRNote>> copiedAhead = copiesMadeAhead(m_notes);

    // One walk over the notes takes what the save needs of each: a large board's notes lie all
    // over memory, and every further walk would wait on each of them again.
    Notes copies;
    copies.reserve(m_notes.size());
    std::vector<qint64> ids;            // by index, for the stacks
    std::vector<bool> canBeStackMember; // by index
    ids.reserve(m_notes.size());
    canBeStackMember.reserve(m_notes.size());
    std::vector<qint64> shapes;
    std::vector<IndexSet::Range> autoFitted;
    try {
        for (size_t index = 0; index < m_notes.size(); ++index) {
            TDRNote* note = m_notes[index].get();
            const bool isShape = note && note->itemType() == TDRNote::NoteType::shape;
            ids.push_back(note ? note->uniqueID() : StackFinder::noNote);
            canBeStackMember.push_back(note && !isShape);
            if (!note)
                continue;
            // A note unchanged since the last save gives the copy that save made and kept on it:
            // a later save copies only what changed.
            if (!note->savedCopy())
                note->keepSavedCopy(copiedAhead[index] ? std::move(copiedAhead[index]) : archiveRoundTripCopy(*note));
            copies.push_back(note->savedCopy());
            if (note->image() || note->uniqueID() < 0)
                continue;
            if (isShape) {
                shapes.push_back(qint64(index));
                continue;
            }
            std::optional<bool> fitted = answersHold ? note->savedFitAnswer() : std::nullopt;
            if (!fitted) {
                fitted = canvas.isAutoFittedItemAtIndex(qint64(index));
                if (rules)
                    note->keepSavedFitAnswer(*fitted);
            }
            if (*fitted)
                autoFitted.push_back({note->uniqueID(), note->uniqueID()});
        }
    } catch (const std::exception& error) {
        // ArchiveError: what() is the description.
        logger.error(QString::fromUtf8(error.what()));
        return std::nullopt;
    }

    m_savedFitRules = rules;

    // Stacks are found on the store's own canvas, laid out by now: one finder over its frames as
    // they are now serves the items on every shape here, and the list of stacks, which is left to
    // the writing.
    std::shared_ptr<StackFinder> stackFinder;
    std::vector<IndexSet> stackIDs;
    if (const TDRThoughtGroupViewInterface* stackCanvas = thoughtGroupView()) {
        std::vector<QRectF> frames;
        frames.reserve(m_notes.size());
        for (size_t index = 0; index < m_notes.size(); ++index)
            frames.push_back(stackCanvas->rectOfNoteAtIndex(qint64(index)).normalized());
        stackFinder = std::make_shared<StackFinder>(std::move(frames), canBeStackMember, rightToLeft());
    } else {
        stackIDs = allStackIDs(); // none, and the missing canvas logged
    }
    {
        const StackFinderScope shapeSearches(*this, stackFinder);
        for (const qint64 shape : shapes) {
            if (canvas.isAutoFittedItemAtIndex(shape)) {
                const qint64 id = ids[size_t(shape)];
                autoFitted.push_back({id, id});
            }
        }
    }

    const bool isEditable = canvas.isEditable();

    return Snapshot(Snapshot::Fields{
        .documentID = idString(),
        .isEditable = isEditable,
        .notes = copies.empty() ? std::nullopt : std::optional<Notes>(std::move(copies)),
        .labels = m_labels,
        .noteStyles = m_noteStyles,
        .printInfo = CodablePrintInfo(std::make_shared<PrintInfo>(*m_printInfo.value())),
        .stackIDs = std::move(stackIDs),
        .stackFinder = stackFinder,
        .stackNoteIDs = stackFinder ? std::move(ids) : std::vector<qint64>(),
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
