// The font commands on whole notes of the selection: bold and italic from the menus, the font
// manager's conversions, and the trait mask the menus tick their items by. A note keeps only the
// bold and italic traits of its runs, so any other part of a conversion is lost when it is stored.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"

#include "Classes/Coordinator/TDRCoordinatorAppearanceValues.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/FontManager.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/Responder.h"
#include "Platform/TDRLocalize.h"
#include "Platform/TextAttributes.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

// Lengths are summed over runs so that comparing one with the text's length tells whether the
// trait holds throughout: 6 bold characters out of 10 do not count as a bold note. A run that is
// both bold and italic adds to both sums.
struct TraitLengths {
    qsizetype bold = 0;
    qsizetype italic = 0;
};

// The total length of the runs whose font is bold, and of those whose font is italic; runs
// without a font count for neither.
TraitLengths traitLengths(const AttributedString& text)
{
    TraitLengths lengths;
    text.enumerateAttribute(AttributeName::font, text.wholeRange(),
                            [&lengths](const TextAttributes& value, NSRange range, bool&) {
                                if (!value.font)
                                    return;
                                if (NSFont::traitCheck(*value.font, NSFont::Trait::bold))
                                    lengths.bold += range.length;
                                if (NSFont::traitCheck(*value.font, NSFont::Trait::italic))
                                    lengths.italic += range.length;
                            });
    return lengths;
}

// The four trait actions are applied directly. Any other value, such as the 0 that changeFont
// passes, leaves the conversion to the shared font manager.
QFont convertedFont(const QFont& font, qint64 action)
{
    switch (action) {
    case NSFontManager::italicFontMask:
        return NSFont::traitApply(font, NSFont::Trait::italic);
    case NSFontManager::boldFontMask:
        return NSFont::traitApply(font, NSFont::Trait::bold);
    case TDRCoordinator::removeItalicFontAction:
        return NSFont::traitRemove(font, NSFont::Trait::italic);
    case TDRCoordinator::removeBoldFontAction:
        return NSFont::traitRemove(font, NSFont::Trait::bold);
    default:
        return FontManager::shared().convertFont(font);
    }
}

// Every font run converted by the action; a run without a font starts from the document font.
void convertFonts(AttributedString& text, qint64 action, const QFont& documentFont)
{
    // Only attributes change in the loop, so the length read here stays valid to the end.
    const qsizetype length = text.length();
    qsizetype position = 0;
    while (position < length) {
        NSRange run;
        const TextAttributes value =
            text.attribute(AttributeName::font, position, &run, NSRange{position, length - position});
        // An empty run would leave the position where it is and the loop would never end, so the
        // rest of the text is taken as one run.
        if (run.length <= 0)
            run = NSRange{position, length - position};
        text.addAttributes(TextAttributes{.font = convertedFont(value.font.value_or(documentFont), action)}, run);
        position = run.max();
    }
}

} // namespace

// A request from the font manager goes on only when its current action is adding a trait; senders
// of other kinds are not held to that.
void TDRCoordinator::changeFont(const CommandSender& sender)
{
    if (sender.kind == CommandSender::Kind::fontManager
        && FontManager::shared().currentFontAction() != FontManager::FontAction::addTrait)
        return;
    // Zero stands for no particular trait, so changeFontWithAction skips its switch from adding to
    // removing and convertedFont falls to its default case.
    changeFontWithAction(0);
}

// The menu item's tag is the action itself, so tags must be values that convertedFont knows. Other
// kinds of sender are ignored.
void TDRCoordinator::changeFontTrait(const CommandSender& sender)
{
    if (sender.kind == CommandSender::Kind::menuItem)
        changeFontWithAction(sender.tag);
}

// Every early return comes before the undo group is opened, and the loop only skips notes, so the
// group is always closed again. Keep new exits above the opening.
void TDRCoordinator::changeFontWithAction(qint64 action)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store)
        return;
    const IndexSet selection = appearance::indexesOnBoard(*store, canvas->selectedNoteIndexes());
    if (selection.isEmpty())
        return;
    // Heights and the stacks below are recorded before any font changes, because the later shift
    // is worked out against this earlier layout.
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(selection);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(selection);
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    ExactGeometryStep exact = ExactGeometryStep::begin(*this, undo, *store, selection);

    const QFont font = defaultFont();
    const std::optional<Color> textColor = defaultTextColor();
    const Color background = backgroundColor();
    const bool rightToLeft = usesRightToLeftTextDirection();
    // Once a note has the trait throughout, the trait is taken away from it and every later note.
    qint64 code = action;
    for (qint64 index : selection) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note || !appearance::isTextNote(*note))
            continue;
        AttributedString text = note->attributedString(font, textColor, background, false);
        // An empty text must be skipped before the trait test: its bold length of 0 would equal
        // its length of 0 and switch the action to removal for every later note.
        if (text.isEmpty())
            continue;
        // Asked before the fonts are converted, since the answer concerns the fit the note has
        // now. Only notes fitted to one line get a new width below.
        const bool fittedToOneLine =
            canvas->autoSizesNotes() && canvas->textValueIsAutoFittedToOneLineForNoteAtIndex(text, index);
        // With the bold action, an all-bold note followed by a plain one switches the code at the
        // first, so both end up without bold. In the opposite order the plain note gains bold
        // before the other loses it. After a switch neither test can match again.
        if (code >= 1) {
            const TraitLengths lengths = traitLengths(text);
            if (code == NSFontManager::italicFontMask && lengths.italic == text.length())
                code = removeItalicFontAction;
            else if (code == NSFontManager::boldFontMask && lengths.bold == text.length())
                code = removeBoldFontAction;
        }
        convertFonts(text, code, font);
        setAttributedString(text, index, false);
        if (!fittedToOneLine)
            continue;

        // The frame is read before setWidth, because its right edge and width anchor the new
        // position.
        const QRectF frame = canvas->rectOfNoteAtIndex(index);
        const double width = canvas->widthForNote(text, 0.0);
        NSTextAlignment alignment = note->alignment();
        // Natural alignment is resolved by the text direction first, so that the edge to hold
        // still is known.
        if (alignment == NSTextAlignment::natural)
            alignment = rightToLeft ? NSTextAlignment::right : NSTextAlignment::left;
        const QPointF position = note->position();
        // The aligned edge or centre stays in place. With a right edge at 300 and a new width of
        // 120, x becomes 180. A centred note at 100 that grows from 100 to 120 moves to 90,
        // keeping its centre at 150. Left-aligned notes keep their x.
        double x = position.x();
        if (alignment == NSTextAlignment::right)
            x = frame.right() - width;
        else if (alignment == NSTextAlignment::center)
            x = position.x() - (width - frame.width()) / 2.0;
        setWidth(width, QPointF(x, position.y()), index, 0.0, false);
    }

    reloadNotes(selection);
    // The stacks below move by the notes' new heights; only the notes moved are laid out again.
    const std::optional<std::vector<double>> differences = store->heightDifferences(heights);
    // Each difference belongs to the stack at the same place in the list, so nothing is moved
    // unless both lists have the same size.
    if (differences && !differences->empty() && differences->size() == stacks.size())
        adjustVerticalPositionsOfNotes(stacks, *differences, IndexSet());
    // Ended after the stacks have moved and while the undo group is still open, so it covers every
    // change of geometry made above.
    exact.end(*this, undo, *store, selection);
    if (undo) {
        undo->endUndoGrouping();
        setActionName(undo, ActionNameTest::undoOnly, TDRLocalize::string(QStringLiteral("Font Attributes")));
    }
    canvas->updateSelectedFont();
}

// A trait is reported only when every selected note has it throughout. Of three notes, two all
// bold and one partly bold give a count of 2 against 3, hence the unbold mask.
unsigned TDRCoordinator::fontTraitMaskForSelectedNotes() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    const IndexSet selection = canvas ? canvas->selectedNoteIndexes() : IndexSet();
    qint64 boldCount = 0;
    qint64 italicCount = 0;
    if (store) {
        const QFont font = defaultFont();
        const std::optional<Color> textColor = defaultTextColor();
        const Color background = backgroundColor();
        const bool rightToLeft = usesRightToLeftTextDirection();
        // Indexes past the board count against both, as any index without a note does.
        for (qint64 index : appearance::indexesOnBoard(*store, selection)) {
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            if (!note || !appearance::isTextNote(*note))
                continue;
            const AttributedString text = note->attributedString(font, textColor, background, rightToLeft);
            const TraitLengths lengths = traitLengths(text);
            // A text note without text counts as both bold and italic here, as 0 equals 0, so it
            // does not keep the menu items from being ticked.
            if (lengths.bold == text.length())
                ++boldCount;
            if (lengths.italic == text.length())
                ++italicCount;
        }
    }
    // The count is of the whole selection, so a selected note that is not a text note rules out
    // both traits. With nothing selected both counts match at 0 and the bold and italic masks are
    // returned.
    const qint64 count = selection.count();
    return (boldCount == count ? NSFontManager::boldFontMask : NSFontManager::unboldFontMask)
        | (italicCount == count ? NSFontManager::italicFontMask : NSFontManager::unitalicFontMask);
}

} // namespace tdr
