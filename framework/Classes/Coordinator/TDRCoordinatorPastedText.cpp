// Text pasted into the note editor brought into the shape notes hold: the document font at the
// note's size with bold and italic kept, underline, strikethrough and links kept, the note's text
// colour, one paragraph format with the note's alignment and indent.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedString.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"


namespace tdr {

namespace {

constexpr QChar formFeed = QChar(0x000C);

// Spaces (Unicode Zs) and the tab; line breaks and form feeds are not whitespace here.
bool isLeadingWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Only when the text holds both a form feed and a tab: the leading whitespace goes and every form
// feed becomes a space in place, each character keeping its own formatting.
void replaceFormFeeds(QTextEditTextView& editor)
{
    const QString text = editor.substring(NSRange{0, editor.length()});
    if (!text.contains(formFeed) || !text.contains(u'\t'))
        return;
    qsizetype start = 0;
    while (start < text.size() && isLeadingWhitespace(text.at(start)))
        ++start;
    // Text of whitespace only keeps it.
    const qsizetype removed = start < text.size() ? start : 0;
    if (removed > 0)
        editor.replaceCharacters(NSRange{0, removed}, AttributedString());
    for (qsizetype at = text.indexOf(formFeed, removed); at >= 0; at = text.indexOf(formFeed, at + 1)) {
        const qsizetype position = at - removed;
        editor.replaceCharacters(NSRange{position, 1},
                                 AttributedString(QStringLiteral(" "), editor.attributes(position)));
    }
}

} // namespace

void TDRCoordinator::noteEditorDidReadSelectionFromPasteboard(TDRThoughtGroupView& view, TDRNoteEditor& textView)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(view.editedNoteIndex()) : nullptr;
    if (!note)
        return;
    const QFont base = fontWithSize(defaultFont(), note->fontSize());
    const std::optional<Color> textColor = note->textColor();
    ParagraphStyle paragraph;
    paragraph.alignment = note->alignment();
    paragraph.firstLineHeadIndent = double(note->indentLevel() * TDRDataManager::defaultIndentLevel());
    paragraph.headIndent = paragraph.firstLineHeadIndent;

    {
        // Part of the paste's step: one undo takes the paste and its normalising back together.
        QTextEditTextView editor(textView);
        editor.joinPreviousStep();
        const NSRange whole{0, editor.length()};
        // Each character format is written afresh from what survives, so whatever else the source
        // set (backgrounds, raised text, spacing, outlines, pictures) is gone; a picture's
        // placeholder character stays.
        editor.changeCharacterAttributes(whole, [&](TextAttributes& each) {
            TextAttributes kept;
            kept.take(AttributeName::underlineStyle, each);
            kept.take(AttributeName::strikethroughStyle, each);
            kept.take(AttributeName::link, each);
            kept.take(AttributeName::originalFont, each);
            kept.foregroundColor = textColor;
            if (each.font) {
                QFont font = base;
                if (NSFont::traitCheck(*each.font, NSFont::Trait::bold))
                    font = NSFont::traitApply(font, NSFont::Trait::bold);
                if (NSFont::traitCheck(*each.font, NSFont::Trait::italic))
                    font = NSFont::traitApply(font, NSFont::Trait::italic);
                kept.font = font;
            }
            each = kept;
        });
        editor.addAttributes(TextAttributes{.paragraphStyle = paragraph}, whole);
        replaceFormFeeds(editor);
    }
}

} // namespace tdr
