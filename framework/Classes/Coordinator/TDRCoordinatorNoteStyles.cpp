// Note styles on the board: which notes a style fits, the board's list of styles (added,
// redefined, imported, replaced as one step) and styles applied to notes.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"
#include "Classes/Coordinator/TDRCoordinatorStoredText.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QUuid>

namespace tdr {

namespace {

using Fit = TDRNote::NoteStyleThatFits;

bool isShape(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::shape; }
bool isTextNote(const TDRNote& note) { return !isShape(note) && !note.image(); }

// The indexes below the note count: those past it name nothing, however many they are.
IndexSet indexesOfNotesIn(const IndexSet& indexes, const DataStore& store)
{
    const qint64 count = qint64(store.notes().size());
    return count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
}

// Every style holding the shortcut keeps its place without one; the empty shortcut is nobody's.
void takeShortcutFromOthers(std::vector<NoteStyle>& styles, const QString& shortcut)
{
    if (shortcut.isEmpty())
        return;
    for (NoteStyle& style : styles) {
        if (style.keyboardShortcut() == shortcut)
            style.setKeyboardShortcut(QString());
    }
}

} // namespace

// ---- Which notes a style fits ---------------------------------------------------------------------------

bool TDRCoordinator::canApply(const NoteStyle& style, const IndexSet& toNotesAt) const
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!manager || !store || !manager->thoughtGroupView().isEditable() || toNotesAt.isEmpty())
        return false;
    const Fit fit = TDRNote::noteStyleType(style);
    if (fit == Fit::all)
        return true;
    for (qint64 index : indexesOfNotesIn(toNotesAt, *store)) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        if (isShape(*note)) {
            if (fit != Fit::backgroundShape && fit != Fit::textAndBackgroundShape)
                return false;
        } else if (note->image()) {
            return false;
        } else if (fit != Fit::text && fit != Fit::textAndBackgroundShape) {
            return false;
        }
    }
    return true;
}

// ---- The board's list of styles ---------------------------------------------------------------------------

void TDRCoordinator::addNoteStyle(const NoteStyle& style)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    std::vector<NoteStyle> styles = store->noteStyles();
    takeShortcutFromOthers(styles, style.keyboardShortcut());
    styles.push_back(style);
    setNoteStylesWithUndo(styles);
}

void TDRCoordinator::redefineNoteStyle(const QString& withUniqueID, const NoteStyle& using_)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::vector<NoteStyle>& current = store->noteStyles();
    std::optional<size_t> place;
    for (size_t position = 0; position < current.size(); ++position) {
        if (current[position].uniqueID() == withUniqueID)
            place = position;
    }
    if (!place)
        return;
    std::vector<NoteStyle> styles;
    for (const NoteStyle& style : current) {
        if (style.uniqueID() != withUniqueID)
            styles.push_back(style);
    }
    takeShortcutFromOthers(styles, using_.keyboardShortcut());
    // Several styles of that id all leave, so the last one's place may lie past the list now.
    styles.insert(styles.begin() + qsizetype(std::min(*place, styles.size())), using_);
    setNoteStylesWithUndo(styles);
}

void TDRCoordinator::importNoteStyles(const std::vector<NoteStyle>& styles, bool overwriteExisting)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || styles.empty())
        return;
    std::vector<NoteStyle> imported = overwriteExisting ? std::vector<NoteStyle>() : store->noteStyles();
    for (NoteStyle style : styles) {
        // An imported style never shares its unique id with one already there.
        style.setUniqueID(NoteStyle::uuidText(QUuid::createUuid()));
        imported.push_back(std::move(style));
    }
    const std::shared_ptr<UndoManager> undo = undoManager();
    setNoteStylesWithUndo(imported);
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Import Note Styles")));
}

// ---- Styles applied to notes ----------------------------------------------------------------------------

void TDRCoordinator::setStyleAttributes(const std::vector<NoteStyle>& styles,
                                        const std::optional<std::vector<AttributedString>>& attributedStrings,
                                        const IndexSet& forNotesAt)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || styles.empty() || forNotesAt.isEmpty())
        return;
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<UndoManager> undo = undoManager();
    // Texts go with the indexes one to one; a list that cannot pair them is left out.
    const std::vector<AttributedString>* texts =
        attributedStrings && qint64(attributedStrings->size()) == forNotesAt.count() ? &*attributedStrings : nullptr;
    // Indexes past the last note come last and name nothing, so the others keep their positions.
    const IndexSet indexes = indexesOfNotesIn(forNotesAt, *store);
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(indexes);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(indexes);

    const QFont font = defaultFont();
    const std::optional<Color> textColor = defaultTextColor();
    const Color background = backgroundColor();
    const bool rightToLeft = usesRightToLeftTextDirection();
    auto displayText = [&](TDRNote& note) { return note.attributedString(font, textColor, background, rightToLeft); };

    // Every part of each note's look as it is, paired with that note's own index.
    std::vector<NoteStyle> oldStyles;
    std::vector<AttributedString> oldTexts;
    std::vector<StoredText> oldStored;
    IndexSet styledIndexes;
    for (qint64 index : indexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        oldStyles.push_back(note->styleAttributes(true));
        if (texts)
            oldTexts.push_back(displayText(*note));
        oldStored.push_back(StoredText::of(*note));
        styledIndexes.insert(index);
    }
    std::optional<std::vector<AttributedString>> oldTextList;
    if (texts)
        oldTextList = std::move(oldTexts);
    // The old styles take back what the style set; a style's fonts over a text with runs of its
    // own (bold in part) are not taken back by a style, so the stored texts are put back after.
    const GeometryRestore restore = registerUndoRestoringGeometry(*this, undo, *store, styledIndexes, [oldStyles = std::move(oldStyles), oldTextList = std::move(oldTextList),
                        oldStored = std::move(oldStored), styledIndexes](TDRCoordinator& coordinator) {
        coordinator.setStyleAttributes(oldStyles, oldTextList, styledIndexes);
        const std::shared_ptr<DataStore> store = coordinator.dataStore();
        if (!store)
            return;
        size_t k = 0;
        for (qint64 index : styledIndexes) {
            if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
                oldStored[k].putOn(*note);
            ++k;
        }
        coordinator.reloadNotes(styledIndexes);
    });

    const bool stylePerIndex = qint64(styles.size()) == forNotesAt.count();
    const qint64 editedIndex = canvas ? canvas->editedNoteIndex() : -1;
    size_t k = 0;
    for (qint64 index : indexes) {
        const size_t slot = k++;
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        const NoteStyle& style = stylePerIndex ? styles[slot] : styles.front();
        const bool setsSize = style.includedAttributes().sizeSetting;
        // Decided on the note's look before the style: a one-line note fitted to its text stays so.
        const bool fitWidth = !setsSize && isTextNote(*note) && canvas && canvas->autoSizesNotes()
            && canvas->isSingleLineAutoFittedNote(index);

        if (texts) {
            note->setStyle(style, false);
            if (isTextNote(*note))
                note->setStringAndAttributesInfo((*texts)[slot]);
        } else {
            note->setStyle(style, true);
        }

        if (canvas && index == editedIndex) {
            if (setsSize)
                agnosticMakeFirstResponder(canvas->asWidget()); // ends the edit
            else
                canvas->reloadNoteEditorTextFormatting();
        }

        if (fitWidth) {
            const AttributedString text = texts ? (*texts)[slot] : displayText(*note);
            const double width = canvas->widthForNote(text, 0.0);
            const QRectF rect = canvas->rectOfNoteAtIndex(index); // as laid out before the style
            NSTextAlignment alignment = note->alignment();
            if (alignment == NSTextAlignment::natural)
                alignment = rightToLeft ? NSTextAlignment::right : NSTextAlignment::left;
            QPointF position = note->position();
            if (alignment == NSTextAlignment::right)
                position.setX(rect.right() - width);
            else if (alignment == NSTextAlignment::center)
                position.setX(position.x() - (width - rect.width()) / 2.0);
            note->setPosition(position);
            note->setWidth(width);
        }
    }

    // A style changes its own notes' rectangles only: the rest of the board stays as laid out,
    // and of the stacks below them only those that move are laid out again.
    reloadNotes(styledIndexes);
    adjustVerticalPositionsOfStackedNotes(stacks, heights, IndexSet());
    restore.joinStacksBelow(*store, styledIndexes);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(forNotesAt)}});
}

void TDRCoordinator::applyStyle(const NoteStyle& style, TDRNote& to)
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const bool fitWidth = !style.includedAttributes().sizeSetting && isTextNote(to) && canvas && canvas->autoSizesNotes();
    to.setStyle(style, true);
    if (fitWidth && to.string()) {
        const AttributedString text =
            to.attributedString(defaultFont(), defaultTextColor(), backgroundColor(), usesRightToLeftTextDirection());
        to.setWidth(canvas->widthForNote(text, 0.0));
    }
}

} // namespace tdr
