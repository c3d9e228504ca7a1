// Replace all: every accepted occurrence of the find string in the note texts of the scope and in
// the labels of the connections within it, written back in one call for the notes and one for the
// labels, inside one undo group named "Replace All".
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Extensions/FindMatching.h"
#include "Platform/Agnostic.h"
#include "Platform/FreeThreads.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QButtonGroup>
#include <QLineEdit>

#include <optional>
#include <vector>

namespace tdr {

namespace {

// Texts a thread takes at a time: a few hundred replace in well under a millisecond.
constexpr size_t textsReplacedTogether = 256;

// What one run searches with, read once.
struct ReplaceAllSettings {
    QString findString;
    StringCompareOptions options;
    bool loosePunctuation = true;
    MatchingStrategy strategy = MatchingStrategy::contains;
};

// Replaces the accepted occurrences in `buffer` (which first takes `text`), from the end towards
// the start, so the part still to search never moves and a replacement is never searched again.
// That part is the text's own: it is searched as the text, prepared once. Word ranges are judged
// in the buffer as it is then. Answers whether anything was replaced.
bool doReplace(const AttributedString& text, AttributedString& buffer, const ReplaceAllSettings& settings,
               const QString& replacement)
{
    buffer = text;
    bool replaced = false;
    forEachOccurrenceBackwards(text.string(), settings.findString, settings.options, settings.loosePunctuation,
                               [&](NSRange occurrence) {
                                   // Contains accepts every occurrence whatever its words.
                                   if (settings.strategy != MatchingStrategy::contains
                                       && !occurrenceFitsWordRange(occurrence, wordRange(buffer.string(), occurrence),
                                                                   settings.strategy))
                                       return;
                                   replaced = true;
                                   // The new characters take the attributes of the first replaced one.
                                   buffer.replaceCharacters(occurrence, replacement);
                               });
    return replaced;
}

} // namespace

void TDRThoughtGroupFindPanel::replaceAll(const ValidatedUserInterfaceItem*)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas || !canvas->isEditable() || !m_findString) {
        Agnostic::refuseToComply();
        return;
    }
    if (canvas->editedNoteIndex() != -1)
        canvas->endEditingByTakingFocus();

    // The scope is taken once the edit has ended: an emptied note it removed is not in it.
    const bool wholeDocument =
        !m_replaceAllScopeMatrix
        || m_replaceAllScopeMatrix->checkedId() == int(ReplacementScope::replaceAllScopeWholeDocument);
    const IndexSet scope = wholeDocument ? canvas->allNoteIndexes() : canvas->selectedNoteIndexes();
    if (scope.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    if (m_findTextField) {
        setFindString(m_findTextField->text());
        loadFindStringToPasteboard();
    }

    const bool richText = canvas->isRichText();
    ReplaceAllSettings settings;
    settings.findString = m_findString.value_or(QString());
    settings.loosePunctuation = shouldUseLoosePunctuationForFind(settings.findString);
    settings.options = StringCompareOption::backwards;
    if (ignoresCase())
        settings.options |= StringCompareOption::caseInsensitive;
    settings.strategy = selectedMatchingStrategy();
    const QString replacement = replaceText();

    const std::shared_ptr<UndoManager> undo = canvas->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = canvas->dataSource();
    const std::vector<Label> labels =
        source ? source->labelsForNotesAt(*canvas, scope).value_or(std::vector<Label>())
               : std::vector<Label>();

    // The texts are read here, from the data source; each is then replaced on its own, on this
    // thread and on free ones.
    std::vector<qint64> textIndexes;
    std::vector<AttributedString> texts;
    if (source) {
        for (const qint64 index : scope) {
            AttributedString text = richText ? source->attributedStringValueForNoteAtIndex(*canvas, index)
                                             : AttributedString(source->stringValueForNoteAtIndex(*canvas, index));
            if (text.isEmpty())
                continue;
            textIndexes.push_back(index);
            texts.push_back(std::move(text));
        }
    }
    std::vector<std::optional<AttributedString>> replaced(texts.size());
    runOnFreeThreads(texts.size(), textsReplacedTogether, [&](size_t first, size_t end) {
        AttributedString buffer; // one work buffer for every text of the slice
        for (size_t k = first; k < end; ++k) {
            if (doReplace(texts[k], buffer, settings, replacement))
                replaced[k] = buffer;
        }
    });
    std::vector<AttributedString> newTexts;
    QStringList newPlainTexts;
    IndexSet changedNotes;
    qint64 noteCount = 0;
    for (size_t k = 0; k < replaced.size(); ++k) {
        if (!replaced[k])
            continue;
        changedNotes.insert(textIndexes[k]);
        if (richText)
            newTexts.push_back(std::move(*replaced[k]));
        else
            newPlainTexts.append(replaced[k]->string());
        ++noteCount;
    }
    AttributedString buffer;
    std::vector<Label> newLabels;
    for (const Label& label : labels) {
        if (!doReplace(AttributedString(label.string()), buffer, settings, replacement))
            continue;
        newLabels.emplace_back(buffer.string(), label.connectedNoteIDs());
    }
    const auto labelCount = qint64(newLabels.size());

    if (noteCount > 0) {
        if (richText)
            source->setAttributedStringValues(*canvas, newTexts, changedNotes);
        else
            source->setStringValues(*canvas, newPlainTexts, changedNotes);
    }
    if (labelCount > 0)
        source->updateLabels(*canvas, newLabels);
    if (undo)
        undo->endUndoGrouping();

    if (noteCount + labelCount == 0) {
        Agnostic::refuseToComply();
        setStatus(TDRLocalize::string(QStringLiteral("Not found"), TDRLocalize::localizedStringsTable,
                                      QStringLiteral("Status displayed in find panel when the find string is not found.")));
        return;
    }
    const QString report = QString::number(noteCount + labelCount) + QStringLiteral(" replaced.\n(")
                         + QString::number(noteCount) + QStringLiteral(" notes.)");
    setStatus(TDRLocalize::string(report, TDRLocalize::localizedStringsTable,
                                  QStringLiteral("Status displayed in find panel when indicated number of matches are replaced.")));
    if (undo)
        undo->setActionName(TDRLocalize::string(QStringLiteral("Replace All")));
}

} // namespace tdr
