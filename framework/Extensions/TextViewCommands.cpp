/*
 * Carries out changes to a text view so that they can be undone, and reads the alignment at the
 * selection. Attribute changes and text replacements share one order: the view is asked first, the
 * storage changes only on a yes, and didChangeText follows. Naming the undo step comes last, and
 * plain replacement leaves it out. The four alignment commands differ only in the alignment and
 * the step name they hand to one shared function.
 */
#include "Extensions/TextViewCommands.h"

#include "Extensions/TextEditingView.h"
#include "Platform/Agnostic.h"
#include "Platform/TDRLocalize.h"

namespace tdr {

namespace {

void nameStep(TextEditingView& view, const QString& key, const QString& comment = QString())
{
    // While the view is undoing, the same change paths may run again, and the name is left as it
    // is then.
    if (key.isEmpty() || !view.hasUndoManager() || view.isUndoing())
        return;
    view.setUndoActionName(TDRLocalize::string(key, TDRLocalize::localizedStringsTable, comment));
}

} // namespace

bool undoableTextChange(TextEditingView& view, NSRange range, const std::optional<QString>& replacement,
                        const std::function<void()>& change, const QString& actionName)
{
    // A replacement of nullopt asks about attributes only; an empty string asks about deleting the
    // range. The change runs before this function returns and is not kept, so it may capture the
    // caller's locals by reference.
    if (!view.shouldChangeText(range, replacement))
        return false;
    change();
    view.didChangeText();
    nameStep(view, actionName);
    return true;
}

void alignNotesText(TextEditingView& view, NSTextAlignment alignment, const QString& undoText,
                    const QString& undoActionNameLocalizedComment)
{
    if (!view.hasTextStorage())
        return;
    const qsizetype length = view.length();
    if (view.isEditable() && length == 0) {
        Agnostic::refuseToComply();
        return;
    }
    const NSRange whole{0, length};
    // A view that is not editable is asked too; with no text there is nothing to align.
    if (!view.shouldChangeText(whole, std::nullopt) || length == 0)
        return;
    // The first character's style is copied whole and only its alignment changed, so settings of
    // later paragraphs, such as their line break mode, give way to the first one's.
    ParagraphStyle style = view.attributes(0).paragraphStyle.value_or(ParagraphStyle());
    style.alignment = alignment;
    view.addAttributes(TextAttributes{.paragraphStyle = style}, whole);
    view.didChangeText();
    nameStep(view, undoText, undoActionNameLocalizedComment);
}

void alignNotesTextLeft(TextEditingView& view)
{
    alignNotesText(view, NSTextAlignment::left, QStringLiteral("Align Note Left"));
}

void alignNotesTextCenter(TextEditingView& view)
{
    alignNotesText(view, NSTextAlignment::center, QStringLiteral("Center Text"));
}

void alignNotesTextJustified(TextEditingView& view)
{
    alignNotesText(view, NSTextAlignment::justified, QStringLiteral("Justify Text"));
}

void alignNotesTextRight(TextEditingView& view)
{
    alignNotesText(view, NSTextAlignment::right, QStringLiteral("Align Text Right"));
}

NSTextAlignment alignmentForSelection(const TextEditingView& view)
{
    if (const std::optional<ParagraphStyle>& style = view.typingAttributes().paragraphStyle)
        return style->alignment;
    NSTextAlignment alignment = NSTextAlignment::natural;
    // The search serves as a walk here: false moves on past a character without a paragraph style,
    // true stops at the first that has one. The answer travels through the captured variable, so
    // the returned bool is not needed.
    anySelectedCharacter(view, [&alignment](const TextAttributes& attributes) {
        if (!attributes.paragraphStyle)
            return false;
        alignment = attributes.paragraphStyle->alignment;
        return true;
    });
    return alignment;
}

bool undoableReplaceText(TextEditingView& view, NSRange range, const std::optional<AttributedString>& replacement)
{
    // No replacement becomes an empty text, so the view is asked about a deletion and not about an
    // attribute change.
    const AttributedString text = replacement.value_or(AttributedString());
    if (!view.shouldChangeText(range, text.string()))
        return false;
    if (!view.hasTextStorage())
        return false;
    view.replaceCharacters(range, text);
    view.didChangeText();
    return true;
}

} // namespace tdr
