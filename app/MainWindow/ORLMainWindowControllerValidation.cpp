// When the window's commands may be chosen, and the titles and check marks their menu items
// show, read from the canvas's selection and lock, the selected notes and the coordinator.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRNoteStyleClipboard.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/ColorPanel.h"
#include "Platform/Pasteboard.h"
#include "Support/AppLocalize.h"

#include <QHash>

namespace tdr {

namespace {

using State = ValidatedUserInterfaceItem::State;

// What the rules read, taken once per item.
struct Board {
    // The four references are borrowed. validateCommand builds a Board on its stack and holds the
    // store's shared pointer until the rule has returned, so a Board must not be kept beyond that
    // call.
    ORLMainWindowController& controller;
    TDRThoughtGroupView& canvas;
    TDRCoordinator& coordinator;
    DataStore& store;
    bool editable;
    IndexSet selection;
    // The count of the selection above. Rules test it before they dereference selection.first(),
    // which has no value to give for an empty selection.
    qint64 n;
    // The note at the canvas's first selected index; null when none.
    std::shared_ptr<TDRNote> first;

    bool isShape(const TDRNote& note) const { return note.itemTypeInt() == TDRNote::backgroundShapeItemType; }
    // No selection is passed here or in onlyImages, so the coordinator answers from the selection
    // it sees itself, not from the copy held in this Board.
    bool onlyImagesAndShapes() const { return coordinator.selectedNotesContainOnlyImagesAndBackgroundShapes(); }
    bool onlyImages() const { return coordinator.selectedNotesContainOnlyImages(); }
    // The text-format commands: an editable board with some text note selected.
    bool formatsText() const { return editable && n >= 1 && !onlyImagesAndShapes(); }
    // Stops at the first note that passes. An index for which the store returns no note is
    // skipped, so the test can take its note by reference without a null check.
    template <typename Test>
    bool someSelectedNote(Test&& test) const
    {
        for (const qint64 index : selection)
            if (const std::shared_ptr<TDRNote> note = store.noteAt(index); note && test(*note))
                return true;
        // Also the answer for an empty selection, so a rule built on this alone stays false when
        // nothing is selected.
        return false;
    }
};

void setState(ValidatedUserInterfaceItem& item, bool on) { item.state = on ? State::on : State::off; }

// The title is the English text and doubles as the key for appLocalized, so a changed wording here
// needs the same change in the translations.
void setMenuTitle(ValidatedUserInterfaceItem& item, const char* title)
{
    // A sender that is not a menu item keeps its own title.
    if (item.isMenuItem)
        item.title = appLocalized(title);
}

// A check mark on a menu item while the first selected note has the flag.
template <typename Flag>
bool markFirstNote(const Board& board, ValidatedUserInterfaceItem& item, Flag flag, bool enabled)
{
    // With nothing selected this writes off rather than leaving the old mark. The null check
    // covers a first index for which the store has no note.
    if (item.isMenuItem)
        setState(item, board.n > 0 && board.first && flag(*board.first));
    // The caller's answer is handed back unchanged, so a rule can mark and answer in one
    // statement. The mark is set even when the command is disabled, and a locked board still shows
    // the note's state.
    return enabled;
}

bool alignmentIs(const Board& board, NSTextAlignment wanted)
{
    if (board.n == 0 || !board.first)
        return false;
    // Natural alignment has no menu item of its own, so it is resolved to the side the text starts
    // from. For a natural first note on a right-to-left board, the right item matches and the left
    // one does not; without this step none of the four would be marked.
    NSTextAlignment alignment = board.first->alignment();
    if (alignment == NSTextAlignment::natural)
        alignment = board.controller.usesRightToLeftTextDirectionAsRestored() ? NSTextAlignment::right
                                                                              : NSTextAlignment::left;
    return alignment == wanted;
}

// The mark and the answer come from different places: the mark follows the first selected note,
// while the answer needs an editable board and a selection that is more than images and shapes.
bool markAlignment(const Board& board, ValidatedUserInterfaceItem& item, NSTextAlignment alignment)
{
    if (item.isMenuItem)
        setState(item, alignmentIs(board, alignment));
    return board.formatsText();
}

// With one note, it has a connection; with more, a connection joins two of them.
bool canDisconnect(const Board& board)
{
    // Past this test the selection has at least one index, which makes the dereference of first()
    // below valid.
    if (!board.editable || board.n < 1)
        return false;
    // For a single note the other end of the connection need not be selected, so the test below
    // for pairs within the selection would be the wrong one.
    if (board.n == 1) {
        const std::shared_ptr<TDRNote> note = board.store.noteAt(*board.selection.first());
        return note && !note->connectedNoteIDs().isEmpty();
    }
    // Connections are kept as note IDs while the selection holds indexes, so the selection is
    // translated first. With IDs 4, 7 and 9 selected, note 4 connected to 12 and note 7 to 9, note
    // 4 finds no match but note 7 does, and the answer is true.
    const IndexSet selectedIDs = board.store.uniqueIDsOfNotes(board.selection);
    return board.someSelectedNote([&](const TDRNote& note) { return note.connectedNoteIDs().intersects(selectedIDs); });
}

// Every note of the set lies in one background shape: the selection without its shapes, or the
// whole selection when only shapes are selected.
bool liesInOneShape(const Board& board)
{
    if (!board.editable || board.n < 1)
        return false;
    // Selected shapes are left out so that a shape selected along with its notes does not have to
    // lie in a shape itself. With shape 2 and notes 5 and 6 selected, the set is 5 and 6.
    IndexSet set = board.controller.selectedNoteIndexesExcludingBackgroundShapes();
    if (set.isEmpty())
        set = board.selection;
    // The set cannot be empty here: the selection has at least one index and replaces an empty
    // set. The first note's shape becomes the one the others must share; a negative index means
    // that no shape encloses it.
    const qint64 shape = board.canvas.indexOfBackgroundShapeEnclosingNote(*set.first());
    if (shape < 0)
        return false;
    // One note in another shape, or in none, is enough to refuse. If note 5 lies in shape 2 and
    // note 6 in shape 3, there is no single shape to centre in.
    for (const qint64 index : set)
        if (board.canvas.indexOfBackgroundShapeEnclosingNote(index) != shape)
            return false;
    return true;
}

// The edited note can be cut at the editor's caret or selection: the editor has the window's
// focus, and the cut leaves text on both sides.
bool canSplit(const Board& board)
{
    // The pointer may be null, and an editor alone is not enough: a note must also be under edit,
    // which a non-negative edited index tells.
    TDRNoteEditor* editor = board.canvas.noteEditor();
    if (!board.editable || !editor || board.canvas.editedNoteIndex() < 0)
        return false;
    const DocumentWindow* window = board.controller.windowIfLoaded();
    // The window's own focus widget is asked, not the application's. A window remembers it while
    // it is inactive, so opening a menu does not by itself turn the command off.
    if (!window || window->focusWidget() != editor)
        return false;
    QTextEditTextView view(*editor);
    const qsizetype length = view.length();
    const NSRange selected = view.selectedRange();
    // In a text of length 10, a caret at 4 passes, since 4 > 0 and 4 + 0 < 10. A caret at 0 or 10
    // fails, and so does a selection of 6 from 4, because 4 + 6 reaches the end.
    return length > 0 && selected.location > 0 && selected.location + selected.length < length;
}

using Rule = bool (*)(const Board&, ValidatedUserInterfaceItem&);

// Maps an action's name to the function that validates it. The rules are lambdas without captures,
// so they convert to plain function pointers; whatever they need must come through the Board or
// the item.
const QHash<QString, Rule>& rules()
{
    // Built on the first call and constant from then on, so the iterators that validateCommand
    // takes from it stay valid.
    static const QHash<QString, Rule> table = [] {
        QHash<QString, Rule> r;
        // Registers one rule under several names. Inserting replaces an earlier entry, so an
        // action listed twice would keep the later rule.
        const auto add = [&r](std::initializer_list<const char*> actions, Rule rule) {
            for (const char* action : actions)
                r.insert(QString::fromLatin1(action), rule);
        };
        add({"addNewNote:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            // The conditional binds more loosely than the tests before it: no selection or a shape
            // first gives the plain title, and a note first gives the stacked one. The title is
            // set on a locked board too.
            setMenuTitle(item, b.n == 0 || (b.first && b.isShape(*b.first)) ? "New Note" : "New Stacked Note");
            return b.editable;
        });
        add({"addNewNoteFromContextualMenu:", "deleteNoteStyle:", "importNoteStyles:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable; });
        add({"addNewBackgroundShape:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            setMenuTitle(item, b.n > 0 ? "New Background Shape Around Selection" : "New Background Shape");
            return b.editable;
        });
        add({"addNewBackgroundShapeFromContextualMenu:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            const std::optional<QPointF>& location = b.coordinator.contextualMenuLocation();
            // A selection alone is not enough: the menu must have been opened on one of the
            // selected notes. With notes 3 and 4 selected and the menu opened on note 8, the plain
            // title is shown.
            const bool onSelection = b.n > 0 && location && b.selection.contains(b.canvas.indexOfNoteAtPoint(*location));
            setMenuTitle(item, onSelection ? "Background Shape Around Selection" : "Background Shape");
            return b.editable;
        });
        add({"addNewConnectedNoteFromContextualMenu:", "addConnectedNote:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.coordinator.canAddConnectedNote(); });
        add({"connectSelectedNotes:", "connectAllSelectedNotes:", "alignSelectedNotes:", "connectSelectedNotesWithArrow:",
             "removeArrowsFromSelectedNotes:", "makeNotesSameWidth:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n >= 2; });
        // A single shape anywhere in the selection turns stacking off.
        add({"stackSelectedNotes:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.editable && b.n >= 2 && !b.coordinator.notesContainBackgroundShapes(b.selection);
        });
        add({"disconnectSelectedNotes:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return canDisconnect(b); });
        add({"addOrEditLabelForSelectedNotes:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n == 2; });
        // Three is the least that leaves a note between the two outer ones.
        add({"distributeSelectedNotes:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n >= 3; });
        add({"centerInBackgroundShape:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            // Index 0 is a valid shape, hence the comparison with zero rather than a test for a
            // nonzero value.
            return b.editable && b.n == 1 && b.canvas.indexOfBackgroundShapeEnclosingNote(*b.selection.first()) >= 0;
        });
        add({"centerHorizontallyInBackgroundShape:", "centerVerticallyInBackgroundShape:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return liesInOneShape(b); });
        // This and the two selecting rules after it do not ask whether the board is editable, so
        // they stay available on a locked one.
        add({"selectNotesStackedBelow:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            if (b.n < 1 || b.coordinator.notesContainBackgroundShapes(b.selection))
                return false;
            for (const qint64 index : b.selection)
                if (!b.store.indexesOfNotesStackedBelowNote(index).isEmpty())
                    return true;
            return false;
        });
        add({"selectConnectedNotes:", "selectCurrentCluster:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.n >= 1 && b.someSelectedNote([](const TDRNote& note) { return !note.connectedNoteIDs().isEmpty(); });
        });
        add({"selectShapesAndEnclosedNotes:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.n >= 1 && b.coordinator.selectedNotesContainOnlyBackgroundShapes();
        });
        add({"bringToFront:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            // One note among shapes is enough for the notes' title; the shapes' title needs a
            // selection without any other kind of note.
            const bool someNote = b.someSelectedNote([&b](const TDRNote& note) { return !b.isShape(note); });
            setMenuTitle(item, someNote ? "Bring To Front" : "Bring Forward");
            return b.editable && b.n >= 1;
        });
        add({"sendToBack:", "clearBorderColor:", "applyDefaultNoteStyle:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n >= 1; });
        add({"changeFontTrait:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            // Tag 2 is the bold item, tag 1 the italic one: each bit is also the trait's mask.
            if (item.isMenuItem && (item.tag == NSFontManager::boldFontMask || item.tag == NSFontManager::italicFontMask))
                setState(item, (b.coordinator.fontTraitMaskForSelectedNotes() & unsigned(item.tag)) != 0);
            // Applies to every tag, including those that get no mark above and keep the state they
            // came with.
            return b.formatsText();
        });
        add({"changeFont:", "increaseIndentLevel:", "decreaseIndentLevel:", "removeIndents:",
             "changeTextColor:", "clearTextColor:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.formatsText(); });
        add({"underline:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            return markFirstNote(b, item, [](const TDRNote& note) { return note.isUnderlined(); }, b.formatsText());
        });
        add({"strikethrough:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            return markFirstNote(b, item, [](const TDRNote& note) { return note.isStruckthrough(); }, b.formatsText());
        });
        add({"alignNotesTextLeft:"},
            [](const Board& b, ValidatedUserInterfaceItem& item) { return markAlignment(b, item, NSTextAlignment::left); });
        add({"alignNotesTextCenter:"},
            [](const Board& b, ValidatedUserInterfaceItem& item) { return markAlignment(b, item, NSTextAlignment::center); });
        add({"alignNotesTextJustified:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            return markAlignment(b, item, NSTextAlignment::justified);
        });
        add({"alignNotesTextRight:"},
            [](const Board& b, ValidatedUserInterfaceItem& item) { return markAlignment(b, item, NSTextAlignment::right); });
        add({"makeNotesSameHeight:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.editable && b.n >= 2 && b.onlyImagesAndShapes();
        });
        add({"toggleRightToLeft:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            if (item.isMenuItem) {
                const bool rightToLeft = b.controller.usesRightToLeftTextDirection();
                // The two items form a pair: tag 1 stands for right to left and tag 0 for left to
                // right. On a left-to-right board tag 0 is on and tag 1 off; another tag would be
                // off in both directions.
                setState(item, (item.tag == 1 && rightToLeft) || (item.tag == 0 && !rightToLeft));
            }
            return b.editable;
        });
        add({"changeFillColor:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            // Comes before the panel test, so an open panel does not enable the command when no
            // note is selected.
            if (b.n < 1)
                return false;
            // While the panel is open a fill can be picked even where the command could not open it.
            if (ColorPanel::sharedExists() && ColorPanel::shared().isVisible())
                return true;
            // An edited index of -1 means that no note is being edited. Clearing the fill, in the
            // next rule, has no such condition.
            return b.editable && b.canvas.editedNoteIndex() == -1 && !b.onlyImages();
        });
        add({"clearFillColor:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n >= 1 && !b.onlyImages(); });
        add({"changeBorder:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            if (b.n < 1)
                return false;
            // The item's tag is the thickness it stands for, compared with the first selected
            // note's alone. A mixed selection therefore shows the mark of its first note.
            if (item.isMenuItem)
                setState(item, b.first && b.first->borderThickness() == item.tag);
            return b.editable;
        });
        add({"changeBorderType:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            if (b.n < 1)
                return false;
            if (item.isMenuItem) {
                // A selection of images alone is shown as type 1 whatever the notes hold, and the
                // command is disabled for it below.
                if (b.onlyImages())
                    setState(item, item.tag == 1);
                else
                    setState(item, b.first && qint64(b.first->borderType()) == item.tag);
            }
            return b.editable && !b.onlyImages();
        });
        add({"changeBorderColor:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.editable && b.n >= 1 && b.canvas.editedNoteIndex() == -1;
        });
        add({"toggleFade:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            // Senders other than menu items need no selection here, unlike the menu item, which
            // must have at least one note.
            if (!item.isMenuItem)
                return b.editable;
            return markFirstNote(b, item, [](const TDRNote& note) { return note.isFaded(); }, b.n >= 1 && b.editable);
        });
        add({"toggleShadow:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            // Marked for every sender, not only menu items.
            setState(item, b.n > 0 && b.first && b.first->hasShadow());
            return b.n >= 1 && b.editable;
        });
        add({"toggleStickyShape:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            return markFirstNote(b, item, [](const TDRNote& note) { return note.isStickyShape(); },
                                 b.n >= 1 && b.editable && b.coordinator.selectedNotesContainOnlyBackgroundShapes());
        });
        add({"copy:", "copyFromContextualMenu:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return b.n >= 1; });
        add({"cut:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return b.n >= 1 && b.editable; });
        add({"copyNoteStyle:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return b.n == 1; });
        add({"paste:", "pasteFromContextualMenu:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            // Asks just whether the pasteboard offers one of the accepted types; the data itself
            // is not read during validation.
            return b.editable && Pasteboard::general().availableType(TDRCoordinator::allowedPasteTypes()).has_value();
        });
        add({"pasteNoteStyle:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            if (!b.editable || b.n < 1)
                return false;
            const Pasteboard pasteboard = Pasteboard::general();
            // The type is checked before the style is read, so the dictionary is built only when
            // the pasteboard claims to hold a style.
            if (!pasteboard.availableType({PasteboardType::TDRNoteStyle()}))
                return false;
            return b.coordinator.canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(noteStyleDictionary(pasteboard));
        });
        add({"newNoteStyleFromSelection:", "redefineNoteStyleFromSelection:"},
            [](const Board& b, ValidatedUserInterfaceItem&) { return b.editable && b.n == 1; });
        add({"applyNoteStyle:"}, [](const Board& b, ValidatedUserInterfaceItem& item) {
            const QVariant& style = item.representedObject;
            // The type is tested explicitly because toMap() returns an empty map for a value it
            // cannot convert, which could not be told from an empty style. Anything but a map
            // reaches the coordinator as no style.
            const bool isStyle = style.typeId() == QMetaType::QVariantMap;
            return b.coordinator.canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(
                isStyle ? std::optional<QVariantMap>(style.toMap()) : std::nullopt);
        });
        add({"splitNote:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return canSplit(b); });
        add({"mergeSelectedNotes:"}, [](const Board& b, ValidatedUserInterfaceItem&) {
            return b.editable && b.n >= 2 && !b.coordinator.selectedNotesContainAnyImagesOrBackgroundShapes();
        });
        // Depends on the whole board, not on the selection or the lock.
        add({"printContent:"}, [](const Board& b, ValidatedUserInterfaceItem&) { return !b.store.notes().empty(); });
        return r;
    }();
    return table;
}

} // namespace

bool ORLMainWindowController::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    // The order matters: when the action table refuses the item, the rule does not run, and its
    // title and mark stay as they were.
    return ActionTable::validateUserInterfaceItem(item) && validateCommand(item);
}

bool ORLMainWindowController::validateCommand(ValidatedUserInterfaceItem& item)
{
    // An action without an entry is allowed, since the action table has already accepted it. A new
    // command therefore needs a rule only if its availability, title or mark depends on the board.
    const auto rule = rules().constFind(item.action);
    if (rule == rules().cend())
        return true;
    const std::shared_ptr<DataStore> store = dataStore();
    // A board not yet wired offers nothing to act on.
    if (!m_thoughtGroupView || !m_coordinator || !store)
        return false;
    // Read once, so that the selection and its count in the Board agree with each other.
    const IndexSet selection = m_thoughtGroupView->selectedNoteIndexes();
    // Designated initialisers must follow the order in which Board declares its members, so a new
    // member goes in the same place in both.
    const Board board{.controller = *this,
                      .canvas = *m_thoughtGroupView,
                      .coordinator = *m_coordinator,
                      .store = *store,
                      .editable = m_thoughtGroupView->isEditable(),
                      .selection = selection,
                      .n = selection.count(),
                      .first = store->noteAt(m_thoughtGroupView->firstSelectedNoteIndex())};
    // The rule may change the item's title and state as well as answer, which is why the item is
    // passed on by non-const reference.
    return (*rule)(board, item);
}

} // namespace tdr
