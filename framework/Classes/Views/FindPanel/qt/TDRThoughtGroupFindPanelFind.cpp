// The find command: one search of the target board with the panel's settings, and what it shows.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRThoughtGroupViewFindOperation.h"
#include "Platform/Agnostic.h"
#include "Platform/TDRLocalize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTextCursor>
#include <QVariantAnimation>

namespace tdr {

namespace {

// The find indicator: the match highlighted over its selection for a moment, fading away.
void showFindIndicator(QTextEdit& editor, NSRange range)
{
    // An extra selection is only painted over the text; neither the document nor the user's own
    // cursor changes.
    QTextEdit::ExtraSelection highlight;
    highlight.cursor = QTextCursor(editor.document());
    // The first call puts anchor and position together, the second moves only the position:
    // location 4 and length 3 give an anchor of 4 and a position of 7.
    highlight.cursor.setPosition(int(range.location));
    highlight.cursor.setPosition(int(range.max()), QTextCursor::KeepAnchor);
    // The editor owns the animation, so closing the editor midway ends the fade too; otherwise it
    // deletes itself when it stops.
    auto* fade = new QVariantAnimation(&editor);
    fade->setStartValue(255);
    fade->setEndValue(0);
    fade->setDuration(900);
    fade->setEasingCurve(QEasingCurve::InQuad);
    QPointer<QTextEdit> target(&editor);
    QObject::connect(fade, &QVariantAnimation::valueChanged, &editor, [target, highlight](const QVariant& value) {
        if (!target)
            return;
        QTextEdit::ExtraSelection shown = highlight;
        // The value is the alpha of the yellow. The InQuad curve keeps it strong at first: at 450
        // of 900 ms the progress is 0.5 squared, 0.25, so alpha is still about 191 of 255.
        shown.format.setBackground(QColor(255, 225, 0, value.toInt()));
        // Replaces the editor's whole list of extra selections, so each step supersedes the
        // previous one instead of adding to it.
        target->setExtraSelections({shown});
    });
    QObject::connect(fade, &QVariantAnimation::finished, &editor, [target] {
        if (target)
            target->setExtraSelections({});
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

bool TDRThoughtGroupFindPanel::ignoresCase() const
{
    // Without the check box the search respects case.
    return m_ignoreCaseButton && m_ignoreCaseButton->isChecked();
}

TDRThoughtGroupFindPanel::MatchingStrategy TDRThoughtGroupFindPanel::selectedMatchingStrategy() const
{
    // Contains is the fallback twice over: when there is no pop-up or no current item, and when
    // the item's number names no strategy.
    int tag = int(MatchingStrategy::contains);
    if (m_searchTypePopUp && m_searchTypePopUp->currentIndex() >= 0)
        tag = m_searchTypePopUp->currentData().toInt();
    return matchingStrategyFromRawValue(tag).value_or(MatchingStrategy::contains);
}

void TDRThoughtGroupFindPanel::setStatus(const QString& text)
{
    if (m_statusField)
        m_statusField->setText(text);
}

// Gathers settings and starting point, lets the find operation search, then moves the edit to the
// match. Apart from the return for a none find string, every outcome meets at the status step at
// the end.
bool TDRThoughtGroupFindPanel::find(Direction direction)
{
    // Cleared before anything else, so each path without a match, the early return included,
    // leaves it false for findNextAndOrderFindPanelOut.
    m_lastFindWasSuccessful = false;
    TDRThoughtGroupView* canvas = thoughtGroupView();
    // Kept from before the edit ends; the comparison further down needs the old count.
    const qint64 noteCount = canvas ? canvas->numberOfNotes() : 0;
    if (canvas && noteCount > 0) {
        StringCompareOptions options;
        if (direction == Direction::backwards)
            options |= StringCompareOption::backwards;
        if (ignoresCase())
            options |= StringCompareOption::caseInsensitive;
        const qint64 edited = canvas->editedNoteIndex();
        TDRNoteEditor* editor = canvas->noteEditor();
        const NSRange selection = edited >= 0 && editor ? noteEditorSelectedRange(*editor) : notFoundRange();
        const MatchingStrategy strategy = selectedMatchingStrategy();
        if (!m_findString)
            return false;

        // The order reads every note's exact height: a board still being measured is measured for it
        // first, which a search that matches nowhere need not wait for.
        TDRThoughtGroupView::FindOperation operation(*m_findString, edited, selection, options, strategy, {}, *canvas);
        std::optional<TDRThoughtGroupView::FindOperation::Result> result;
        if (!canvas->hasProvisionalLayout() || operation.anyNoteMayMatch()) {
            operation.notesInForwardSearchOrder = canvas->indexArrayOfNotesOrdered(canvas->allNoteIndexes());
            const std::vector<qint64>& order = operation.notesInForwardSearchOrder;
            // With no edit to continue from, the search starts at the first selected note, else at
            // the first in search order; -1 stands for an empty order.
            if (edited < 0) {
                const qint64 selected = canvas->firstSelectedNoteIndex();
                operation.startingNote = selected != -1 ? selected : (order.empty() ? -1 : order.front());
            }
            result = operation.result();
        }
        if (result) {
            m_lastFindWasSuccessful = true;
            qint64 index = result->index;
            if (edited >= 0) {
                // Ending the edit may remove the emptied note; a note that went away below the
                // match moves it one place down.
                canvas->endEditingByTakingFocus();
                // With 5 notes, note 1 edited and emptied and the match in note 3, the count drops
                // to 4 and the match is now note 2. A match in note 0 keeps its index.
                if (canvas->numberOfNotes() < noteCount && edited < index)
                    --index;
            }
            canvas->selectNoteIndexes(IndexSet(index), false);
            canvas->scrollNoteAtIndexToVisible(index);
            canvas->editNote(index, nullptr, true, false);
            // The range belongs to the matched note's text, so it is applied only if the editor
            // really opened on that note.
            if (TDRNoteEditor* found = canvas->noteEditor(); found && canvas->editedNoteIndex() == index) {
                setNoteEditorSelectedRange(*found, result->range);
                showFindIndicator(*found, result->range);
            }
            if (result->didWrap)
                showLoopNotificationPanel(direction);
        }
    }
    if (m_lastFindWasSuccessful) {
        // Clears a "Not found" left by an earlier search.
        setStatus(QString());
    } else {
        Agnostic::refuseToComply();
        setStatus(TDRLocalize::string(QStringLiteral("Not found"), TDRLocalize::localizedStringsTable,
                                      QStringLiteral("Status displayed in find panel when the find string is not found.")));
    }
    return m_lastFindWasSuccessful;
}

} // namespace tdr
