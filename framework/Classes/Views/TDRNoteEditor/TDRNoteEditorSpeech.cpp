// Reading the note editor's text aloud.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Platform/SpeechSynthesizer.h"

namespace tdr {

// Speaks the selection, or the whole text when nothing is selected. Empty text never reaches the
// synthesizer, so speech already under way is left alone.
void TDRNoteEditor::startSpeaking(const ValidatedUserInterfaceItem*)
{
    const QString text = noteEditorString(*this);
    const NSRange selection = noteEditorSelectedRange(*this);
    const QString spoken = selection.length > 0 ? text.mid(selection.location, selection.length) : text;
    if (!spoken.isEmpty())
        SpeechSynthesizer::shared().startSpeaking(spoken);
}

// The synthesizer is shared, so this does not check which editor started the speech.
void TDRNoteEditor::stopSpeaking(const ValidatedUserInterfaceItem*) { SpeechSynthesizer::shared().stopSpeaking(); }

} // namespace tdr
