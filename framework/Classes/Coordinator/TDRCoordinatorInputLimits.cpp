// A paste or a drop that brings more than one may add is refused as a whole, before any note is
// made, with an alert that names the limit, and so are a paste, a drop or a command that would
// give the board more connections than a board holds; files a paste or a drop of files did not
// read are named in one alert, with why.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Extensions/ConnectionCount.h"
#include "Platform/DataSizeText.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PasteRefusal.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace tdr {

namespace {

struct RefusalTexts {
    const char* title;
    const char* message; // %1 what was brought, %2 the limit
    bool sizes = false;  // both are sizes in bytes, not counts
};

RefusalTexts refusalTexts(TDRCoordinator::RefusedInput what)
{
    using Input = TDRCoordinator::RefusedInput;
    switch (what) {
    case Input::pastedNotes:
        return {"The notes could not be pasted.", "The clipboard holds %1 notes, and one paste can add at most %2."};
    case Input::droppedNotes:
        return {"The notes could not be dropped.", "The drag holds %1 notes, and one drop can add at most %2."};
    case Input::droppedCards:
        return {"The cards could not be dropped.", "The drag holds %1 cards, and one drop can add at most %2."};
    case Input::pastedFiles:
        return {"The files could not be pasted.", "The clipboard holds %1 files, and one paste can add at most %2."};
    case Input::droppedFiles:
        return {"The files could not be dropped.", "The drag holds %1 files, and one drop can add at most %2."};
    case Input::pastedNotesText:
        return {"The notes could not be pasted.",
                "Their text holds %1 characters, and one paste can add at most %2."};
    case Input::droppedText:
        return {"The text could not be dropped.", "The drag holds %1 of text, and one drop can add at most %2.", true};
    case Input::droppedLines:
        return {"The text could not be dropped.",
                "The drag holds %1 lines of text, and one drop can add at most %2."};
    case Input::droppedNotesText:
        return {"The text could not be dropped.",
                "The drag holds %1 characters of text, and one drop can add at most %2."};
    case Input::connections:
        return {"The notes could not be connected.",
                "The board would hold %1 connections, and a board can hold at most %2."};
    case Input::pastedConnections:
        return {"The notes could not be pasted.",
                "With them the board would hold more than %1 connections, the most a board can hold."};
    case Input::droppedConnections:
        return {"The notes could not be dropped.",
                "With them the board would hold more than %1 connections, the most a board can hold."};
    }
    return {"", ""};
}

// The texts of a paste refused for a bound that names what it brought beside the limit (every
// bound but the HTML nesting depth).
RefusalTexts pasteRefusalTexts(PasteRefusal::Bound bound)
{
    using Bound = PasteRefusal::Bound;
    const char* const text = "The text could not be pasted.";
    switch (bound) {
    case Bound::textBytes:
        return {text, "The clipboard holds %1 of text, and one paste can add at most %2.", true};
    case Bound::textLines:
        return {text, "The clipboard holds %1 lines of text, and one paste can add at most %2."};
    case Bound::pictureBytes:
        return {"The picture could not be pasted.",
                "The clipboard holds a picture of %1, and one paste can read at most %2.", true};
    case Bound::notesBytes:
        return {"The notes could not be pasted.", "The clipboard holds %1 of notes, and one paste can read at most %2.",
                true};
    case Bound::linkCount:
        return {"The links could not be pasted.", "The clipboard holds %1 links, and one paste can add at most %2."};
    case Bound::formattedTextBytes:
        return {text, "The clipboard holds %1 of formatted text, and one paste can read at most %2.", true};
    case Bound::formattingElements:
        return {text, "Its formatting holds %1 elements, and one paste can read at most %2."};
    case Bound::formattedPictures:
        return {text, "Its formatting holds %1 pictures, and one paste can read at most %2."};
    case Bound::htmlNestingDepth:
        break;
    }
    return {"", ""};
}

// The alert's title and message, what was brought and the limit written as sizes or as counts.
std::pair<QString, QString> alertTexts(const RefusalTexts& texts, qint64 brought, qint64 limit)
{
    const QLocale locale;
    const auto shown = [&](qint64 number) { return texts.sizes ? dataSizeText(number) : locale.toString(number); };
    return {TDRLocalize::string(QString::fromLatin1(texts.title)),
            TDRLocalize::string(QString::fromLatin1(texts.message)).arg(shown(brought), shown(limit))};
}

} // namespace

bool TDRCoordinator::refusesOverLimit(RefusedInput what, qsizetype count, qsizetype limit)
{
    if (count <= limit)
        return false;
    const auto [title, message] = alertTexts(refusalTexts(what), count, limit);
    ++m_inputRefusals;
    tellRefusal(title, message);
    return true;
}

void TDRCoordinator::tellRefusal(const QString& title, const QString& message)
{
    if (const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate())
        delegate->alertRefusal(*this, title, message);
    else
        logger.warning(title + QLatin1Char(' ') + message);
}

void TDRCoordinator::tellUnreadFiles(const char* title, const std::vector<UnreadFile>& files)
{
    ++m_inputRefusals;
    tellRefusal(TDRLocalize::string(QString::fromLatin1(title)), unreadFilesMessage(files));
}

void TDRCoordinator::alertPasteRefusal(const PasteRefusal& refusal)
{
    // Past the nesting limit the depth is not counted further: the limit alone is named.
    const auto [title, message] = refusal.bound == PasteRefusal::Bound::htmlNestingDepth
        ? std::pair(TDRLocalize::string(QStringLiteral("The text could not be pasted.")),
                    TDRLocalize::string(QStringLiteral("Its formatting nests more than %1 levels deep, the most one paste can read."))
                        .arg(QLocale().toString(refusal.limit)))
        : alertTexts(pasteRefusalTexts(refusal.bound), refusal.brought, refusal.limit);
    ++m_inputRefusals;
    tellRefusal(title, message);
}

void TDRCoordinator::noteEditorDidRefusePaste(TDRThoughtGroupView&, TDRNoteEditor&, const PasteRefusal& refusal)
{
    alertPasteRefusal(refusal);
}

bool TDRCoordinator::refusesTooManyPastedNotes(const QByteArray& data)
{
    std::optional<qsizetype> count = TDRNotesTransportItem::noteCountOfJSONData(data);
    if (!count)
        count = TDRNotesTransportItem::noteCountOfArchivedDict(data);
    return count && refusesOverLimit(RefusedInput::pastedNotes, *count, maximumPastedNoteCount);
}

qint64 TDRCoordinator::connectionsOfBoard() const
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return 0;
    qint64 ends = 0;
    for (const std::shared_ptr<TDRNote>& note : store->notes())
        if (note)
            ends += note->connectedNoteIDs().count();
    return ends / 2;
}

bool TDRCoordinator::refusesTooManyArrivingConnections(const std::vector<std::shared_ptr<TDRNote>>& notes,
                                                       RefusedInput what)
{
    // Counted among the arriving notes by the ids they came with, as the renumbering keeps them.
    if (std::all_of(notes.begin(), notes.end(),
                    [](const auto& note) { return !note || note->connectedNoteIDs().isEmpty(); }))
        return false;
    std::vector<ConnectionEnds> ends;
    ends.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes)
        if (note)
            ends.push_back({note->uniqueID(), &note->connectedNoteIDs()});
    if (!connectionsExceed(ends, maximumBoardConnections - connectionsOfBoard()))
        return false;
    // What they bring is not counted past the room left: the bound alone is named.
    const RefusalTexts texts = refusalTexts(what);
    ++m_inputRefusals;
    tellRefusal(
        TDRLocalize::string(QString::fromLatin1(texts.title)),
        TDRLocalize::string(QString::fromLatin1(texts.message)).arg(QLocale().toString(maximumBoardConnections)));
    return true;
}

bool TDRCoordinator::refusesTooMuchNoteText(const std::vector<std::shared_ptr<TDRNote>>& notes, RefusedInput what)
{
    qsizetype text = 0;
    for (const std::shared_ptr<TDRNote>& note : notes)
        if (note)
            text += note->string().value_or(QString()).size();
    return refusesOverLimit(what, text, maximumArrivingNoteCharacters);
}

} // namespace tdr
