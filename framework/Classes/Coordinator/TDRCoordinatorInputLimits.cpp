// A paste or a drop that brings more than one may add is refused as a whole, before any note is
// made, with an alert that names the limit; files a paste or a drop of files did not read are
// named in one alert, with why.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Extensions/DataSizeText.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/PasteRefusal.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"

#include <QLocale>

#include <utility>

namespace tdr {

namespace {

struct RefusalTexts {
    const char* title;
    const char* message; // %1 the count brought, %2 the limit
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
        return {"The notes could not be pasted.", "Their text takes %1, and one paste can add at most %2."};
    case Input::droppedText:
        return {"The text could not be dropped.", "The drag holds %1 of text, and one drop can add at most %2."};
    }
    return {"", ""};
}

} // namespace

bool TDRCoordinator::refusesOverLimit(RefusedInput what, qsizetype count, qsizetype limit)
{
    if (count <= limit)
        return false;
    const RefusalTexts texts = refusalTexts(what);
    const QString title = TDRLocalize::string(QString::fromLatin1(texts.title));
    const QLocale locale;
    const auto shown = [&](qsizetype number) {
        return what == RefusedInput::droppedText || what == RefusedInput::pastedNotesText ? dataSizeText(number)
                                                                                           : locale.toString(qint64(number));
    };
    const QString message = TDRLocalize::string(QString::fromLatin1(texts.message)).arg(shown(count), shown(limit));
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
    using Bound = PasteRefusal::Bound;
    const QLocale locale;
    // %1 what the clipboard held, %2 the limit: a size or a count.
    const auto texts = [&](const char* title, const char* message, bool sizes) {
        const QString brought = sizes ? dataSizeText(refusal.brought) : locale.toString(refusal.brought);
        const QString limit = sizes ? dataSizeText(refusal.limit) : locale.toString(refusal.limit);
        return std::pair(TDRLocalize::string(QString::fromLatin1(title)),
                         TDRLocalize::string(QString::fromLatin1(message)).arg(brought, limit));
    };
    const char* const text = "The text could not be pasted.";
    std::pair<QString, QString> alert;
    switch (refusal.bound) {
    case Bound::textBytes:
        alert = texts(text, "The clipboard holds %1 of text, and one paste can add at most %2.", true);
        break;
    case Bound::textLines:
        alert = texts(text, "The clipboard holds %1 lines of text, and one paste can add at most %2.", false);
        break;
    case Bound::pictureBytes:
        alert = texts("The picture could not be pasted.",
                      "The clipboard holds a picture of %1, and one paste can read at most %2.", true);
        break;
    case Bound::notesBytes:
        alert = texts("The notes could not be pasted.",
                      "The clipboard holds %1 of notes, and one paste can read at most %2.", true);
        break;
    case Bound::linkCount:
        alert = texts("The links could not be pasted.",
                      "The clipboard holds %1 links, and one paste can add at most %2.", false);
        break;
    case Bound::htmlNestingDepth:
        // Past the limit the depth is not counted further: the limit alone is named.
        alert = {TDRLocalize::string(QString::fromLatin1(text)),
                 TDRLocalize::string(QStringLiteral("Its formatting nests more than %1 levels deep, the most one paste can read."))
                     .arg(locale.toString(refusal.limit))};
        break;
    case Bound::formattedTextBytes:
        alert = texts(text, "The clipboard holds %1 of formatted text, and one paste can read at most %2.", true);
        break;
    case Bound::formattingElements:
        alert = texts(text, "Its formatting holds %1 elements, and one paste can read at most %2.", false);
        break;
    case Bound::formattedPictures:
        alert = texts(text, "Its formatting holds %1 pictures, and one paste can read at most %2.", false);
        break;
    }
    ++m_inputRefusals;
    tellRefusal(alert.first, alert.second);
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

bool TDRCoordinator::refusesTooMuchNoteText(const std::vector<std::shared_ptr<TDRNote>>& notes, RefusedInput what,
                                            qsizetype limit)
{
    qsizetype text = 0;
    for (const std::shared_ptr<TDRNote>& note : notes)
        if (note)
            text += note->string().value_or(QString()).size();
    return refusesOverLimit(what, text, limit);
}

} // namespace tdr
