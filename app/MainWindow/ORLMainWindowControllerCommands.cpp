// The window's menu commands: most are the coordinator's under the same action; the selection
// without shapes, the connection-label keys and the placement queries.
#include "MainWindow/ORLMainWindowController.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace tdr {

namespace {

using CoordinatorCommand = void (TDRCoordinator::*)(const void*);

// Pairs an action's name with the member function that performs it. The name must match, colon
// included, the text by which the command is sent, since actions are found by that string alone.
struct ForwardedCommand {
    const char* action;
    CoordinatorCommand command;
};

// The commands the coordinator performs as they come. The sender goes along unchanged.
const ForwardedCommand forwardedCommands[] = {
    {"addNewNote:", &TDRCoordinator::addNewNote},
    {"addNewBackgroundShape:", &TDRCoordinator::addNewBackgroundShape},
    {"addNewNoteFromContextualMenu:", &TDRCoordinator::addNewNoteFromContextualMenu},
    {"addNewBackgroundShapeFromContextualMenu:", &TDRCoordinator::addNewBackgroundShapeFromContextualMenu},
    {"paste:", &TDRCoordinator::paste},
    {"copyFromContextualMenu:", &TDRCoordinator::copyFromContextualMenu},
    {"pasteFromContextualMenu:", &TDRCoordinator::pasteFromContextualMenu},
    {"copyNoteStyle:", &TDRCoordinator::copyNoteStyle},
    {"pasteNoteStyle:", &TDRCoordinator::pasteNoteStyle},
    {"connectSelectedNotes:", &TDRCoordinator::connectSelectedNotes},
    {"connectAllSelectedNotes:", &TDRCoordinator::connectAllSelectedNotes},
    {"connectSelectedNotesWithArrow:", &TDRCoordinator::connectSelectedNotesWithArrow},
    {"removeArrowsFromSelectedNotes:", &TDRCoordinator::removeArrowsFromSelectedNotes},
    {"disconnectSelectedNotes:", &TDRCoordinator::disconnectSelectedNotes},
    {"selectNotesStackedBelow:", &TDRCoordinator::selectNotesStackedBelow},
    {"selectConnectedNotes:", &TDRCoordinator::selectConnectedNotes},
    {"selectShapesAndEnclosedNotes:", &TDRCoordinator::selectShapesAndEnclosedNotes},
    {"selectCurrentCluster:", &TDRCoordinator::selectCurrentCluster},
    {"bringToFront:", &TDRCoordinator::bringToFront},
    {"sendToBack:", &TDRCoordinator::sendToBack},
    {"splitNote:", &TDRCoordinator::splitNote},
    {"mergeSelectedNotes:", &TDRCoordinator::mergeSelectedNotes},
    {"underline:", &TDRCoordinator::underline},
    {"strikethrough:", &TDRCoordinator::strikethrough},
    {"alignNotesTextLeft:", &TDRCoordinator::alignNotesTextLeft},
    {"alignNotesTextCenter:", &TDRCoordinator::alignNotesTextCenter},
    {"alignNotesTextJustified:", &TDRCoordinator::alignNotesTextJustified},
    {"alignNotesTextRight:", &TDRCoordinator::alignNotesTextRight},
    {"increaseIndentLevel:", &TDRCoordinator::increaseIndentLevel},
    {"decreaseIndentLevel:", &TDRCoordinator::decreaseIndentLevel},
    {"removeIndents:", &TDRCoordinator::removeIndents},
    {"stackSelectedNotes:", &TDRCoordinator::stackSelectedNotes},
    {"centerInBackgroundShape:", &TDRCoordinator::centerInBackgroundShape},
    {"centerHorizontallyInBackgroundShape:", &TDRCoordinator::centerHorizontallyInBackgroundShape},
    {"centerVerticallyInBackgroundShape:", &TDRCoordinator::centerVerticallyInBackgroundShape},
    {"makeNotesSameWidth:", &TDRCoordinator::makeNotesSameWidth},
    {"makeNotesSameHeight:", &TDRCoordinator::makeNotesSameHeight},
    {"toggleRightToLeft:", &TDRCoordinator::toggleRightToLeft},
    {"clearTextColor:", &TDRCoordinator::clearTextColor},
    {"clearFillColor:", &TDRCoordinator::clearFillColor},
    {"clearBorderColor:", &TDRCoordinator::clearBorderColor},
    {"toggleFade:", &TDRCoordinator::toggleFade},
    {"toggleShadow:", &TDRCoordinator::toggleShadow},
    {"toggleStickyShape:", &TDRCoordinator::toggleStickyShape},
    {"copy:", &TDRCoordinator::copy},
    {"cut:", &TDRCoordinator::cut},
};

// The commands that read the sender's tag (or, for the colour panel's pick, its colour).
using TaggedCommand = void (TDRCoordinator::*)(const CommandSender*);
// A table of its own is needed because the member pointer types differ: these functions take a
// typed CommandSender pointer, those in the table above a const void*, and one pointer type can't
// hold both.
struct ForwardedTaggedCommand {
    const char* action;
    TaggedCommand command;
};
const ForwardedTaggedCommand forwardedTaggedCommands[] = {
    {"alignSelectedNotes:", &TDRCoordinator::alignSelectedNotes},
    {"distributeSelectedNotes:", &TDRCoordinator::distributeSelectedNotes},
    {"addConnectedNote:", &TDRCoordinator::addConnectedNote},
    {"addNewConnectedNoteFromContextualMenu:", &TDRCoordinator::addNewConnectedNoteFromContextualMenu},
};

using SenderCommand = void (TDRCoordinator::*)(const CommandSender&);
// These take the sender by reference, so it can't be null, and that again makes a separate pointer
// type and table.
struct ForwardedSenderCommand {
    const char* action;
    SenderCommand command;
};
const ForwardedSenderCommand forwardedSenderCommands[] = {
    {"changeFont:", &TDRCoordinator::changeFont},
    {"changeFontTrait:", &TDRCoordinator::changeFontTrait},
    {"changeColor:", &TDRCoordinator::changeColor},
    {"changeBorder:", &TDRCoordinator::changeBorder},
    {"changeBorderType:", &TDRCoordinator::changeBorderType},
};

// Repeats the name in the table above, because respondsToAction singles this action out. If one is
// renamed without the other, the selection test for fonts silently stops applying.
const QString changeFontAction = QStringLiteral("changeFont:");

} // namespace

// Fills the window's action table: a loop for each of the three command tables, then the few
// actions the window handles itself. A new coordinator command needs only a row in the table that
// fits its signature.
void ORLMainWindowController::addCommandActions()
{
    // Several commands add or remove notes without the coordinator telling the window, so the
    // footer's count is brought up to date after each.
    for (const ForwardedCommand& forwarded : forwardedCommands) {
        // The lambda takes a copy of this member pointer, so each action keeps its own command
        // after the loop has moved on. It also captures a bare this, so the registered actions
        // must not outlive the window.
        const CoordinatorCommand command = forwarded.command;
        addAction(QString::fromLatin1(forwarded.action), [this, command](const CommandSender& sender) {
            // The coordinator is looked up when the command runs, not when it is registered, so
            // actions may be added before it exists or stay in place after it is gone.
            if (m_coordinator)
                ((*m_coordinator).*command)(&sender);
            updateNotesCount();
        });
    }
    for (const ForwardedTaggedCommand& forwarded : forwardedTaggedCommands) {
        const TaggedCommand command = forwarded.command;
        addAction(QString::fromLatin1(forwarded.action), [this, command](const CommandSender& sender) {
            if (m_coordinator)
                ((*m_coordinator).*command)(&sender);
            // Also reached without a coordinator, since only the call above it is guarded.
            updateNotesCount();
        });
    }
    for (const ForwardedSenderCommand& forwarded : forwardedSenderCommands) {
        const SenderCommand command = forwarded.command;
        addAction(QString::fromLatin1(forwarded.action), [this, command](const CommandSender& sender) {
            if (m_coordinator)
                ((*m_coordinator).*command)(sender);
            updateNotesCount();
        });
    }
    // These three open the shared colour panel through changeNoteColor and leave the notes as they
    // are, so no count is refreshed. The colour picked there comes back separately as
    // "changeColor:", which the sender table above hands to the coordinator.
    addAction(QStringLiteral("changeTextColor:"), [this](const CommandSender& sender) { changeTextColor(sender); });
    addAction(QStringLiteral("changeFillColor:"), [this](const CommandSender& sender) { changeFillColor(sender); });
    addAction(QStringLiteral("changeBorderColor:"), [this](const CommandSender& sender) { changeBorderColor(sender); });
    // The document's print flow.
    addAction(QStringLiteral("printContent:"), [this](const CommandSender&) {
        // The document is asked for when the command runs; with none, printing does nothing.
        if (ORLMainDocument* document = mainDocument())
            document->printContent();
    });
}

// Decides in three steps: the action must be registered, the window must have its board unless it
// is being closed, and "changeFont:" must also have something to work on. Other registered actions
// get true without a look at the selection.
bool ORLMainWindowController::respondsToAction(const QString& action) const
{
    if (!ActionTable::respondsToAction(action))
        return false;
    // Without its board the window only closes.
    if ((m_awaitingBoard || m_droppedBoard) && action != QLatin1String("performClose:"))
        return false;
    if (action != changeFontAction)
        return true;
    // The order of the tests protects the pointers: the view is checked before its selection is
    // read, and the coordinator before it is asked. The empty selection is ruled out on its own,
    // since the "only images and shapes" question says little about no notes at all. A selected
    // image and shape refuse the font change; with a text note among them it is allowed.
    return m_thoughtGroupView && !m_thoughtGroupView->selectedNoteIndexes().isEmpty() && m_coordinator
        && !m_coordinator->selectedNotesContainOnlyImagesAndBackgroundShapes();
}

IndexSet ORLMainWindowController::selectedNoteIndexesExcludingBackgroundShapes() const
{
    if (!m_thoughtGroupView)
        return {};
    const IndexSet selection = m_thoughtGroupView->selectedNoteIndexes();
    const std::shared_ptr<DataStore> store = dataStore();
    // With no store the types can't be looked up, so the selection comes back unfiltered and may
    // still hold background shapes.
    if (selection.isEmpty() || !store)
        return selection;
    IndexSet result;
    for (const qint64 index : selection) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        // Only an index known to be a background shape is left out; one whose note is missing
        // stays in. From {1, 4, 6}, with a shape at 4 and no note at 6, the result is {1, 6}.
        if (!note || note->itemTypeInt() != TDRNote::backgroundShapeItemType)
            result.insert(index);
    }
    return result;
}

// ---- Connection-label keys --------------------------------------------------------------------------------

std::optional<QString> ORLMainWindowController::labelKeyForConnectionBetweenNotes(qint64 index, qint64 otherIndex) const
{
    // One index given twice names a single note, which makes no connection, so there is no key.
    if (index == otherIndex)
        return std::nullopt;
    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(index) : nullptr;
    const std::shared_ptr<TDRNote> other = store ? store->noteAt(otherIndex) : nullptr;
    // A key made from a missing note would name no connection.
    if (!note || !other)
        return std::nullopt;
    // The key is built from the notes' unique IDs and not from their indexes, which shift when
    // notes are inserted, removed or moved.
    return labelKeyForConnectionBetweenNoteIDs(note->uniqueID(), other->uniqueID());
}

// The smaller ID goes first, so the key does not depend on the order of the arguments: 12 and 5
// give "5,12", and so do 5 and 12. Any code that builds such keys by hand must keep this order and
// add no spaces, or its lookups will miss.
QString ORLMainWindowController::labelKeyForConnectionBetweenNoteIDs(qint64 uniqueID, qint64 otherUniqueID)
{
    return QStringLiteral("%1,%2").arg(std::min(uniqueID, otherUniqueID)).arg(std::max(uniqueID, otherUniqueID));
}

// The reverse of labelKeyForConnectionBetweenNoteIDs. The IDs come back as a set, so their order
// in the key is not kept: "12,5" is accepted and gives the same result as "5,12".
std::optional<IndexSet> ORLMainWindowController::noteIDsForLabelKey(const QString& key)
{
    // Empty parts are kept by the split, so "5," has two parts and is refused later as not a
    // number, while "5,12,9" has three and is refused at once.
    const QStringList parts = key.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    // The flags are needed because toLongLong returns 0 on failure, which would otherwise pass for
    // an ID of 0. A number too large for 64 bits fails the same way.
    bool firstIsNumber = false;
    bool secondIsNumber = false;
    const qint64 first = parts[0].toLongLong(&firstIsNumber);
    const qint64 second = parts[1].toLongLong(&secondIsNumber);
    // An index set holds no negative numbers.
    if (!firstIsNumber || !secondIsNumber || first < 0 || second < 0)
        return std::nullopt;
    // A key such as "7,7" passes the checks and gives a set with one member, so a caller that
    // needs two IDs has to check the count.
    IndexSet ids(first);
    ids.insert(second);
    return ids;
}

// ---- Placement queries and questions about the selection --------------------------------------------------

QPointF ORLMainWindowController::positionForNewNote() const
{
    // Without a coordinator the answer is (0, 0), which looks like any other position; a caller
    // can't tell it from a real one.
    return m_coordinator ? m_coordinator->positionForNewNote() : QPointF();
}

QPointF ORLMainWindowController::positionForNewNote(QSizeF size, const QRectF& in, bool centerVertically) const
{
    return m_coordinator ? m_coordinator->positionForNewNote(size, in, centerVertically) : QPointF();
}

QPointF ORLMainWindowController::positionForNewNoteWithSize(QSizeF size) const
{
    if (!m_thoughtGroupView)
        return {};
    // Places the note within the part of the view visible at the time of the call, so the answer
    // changes as the user scrolls. Don't keep it for later use.
    return positionForNewNote(size, m_thoughtGroupView->visibleRect(), false);
}

QPointF ORLMainWindowController::positionForNewNoteInBackgroundShape(qint64 at) const
{
    return m_coordinator ? m_coordinator->positionForNewNoteInBackgroundShape(at) : QPointF();
}

QPointF ORLMainWindowController::positionForNewBackgroundNote(QSizeF size) const
{
    return m_coordinator ? m_coordinator->positionForNewBackgroundNote(size) : QPointF();
}

QPointF ORLMainWindowController::positionForNewBackgroundShape() const
{
    return m_coordinator ? m_coordinator->positionForNewBackgroundShape() : QPointF();
}

QPointF ORLMainWindowController::adjustedPositionForNewConnectedNote(QPointF position, qint64 direction,
                                                                    bool* didChangePosition) const
{
    if (!m_coordinator) {
        // Here the out flag is written even without a coordinator, so a caller that passed one can
        // read it without setting it first. A null pointer means the flag is not wanted.
        if (didChangePosition)
            *didChangePosition = false;
        return position;
    }
    return m_coordinator->adjustedPositionForNewConnectedNoteWithPosition(position, direction, didChangePosition);
}

bool ORLMainWindowController::selectedNotesContainOnlyImages() const
{
    // False also covers a missing coordinator, so it does not prove that the selection holds
    // something other than images. The selection questions below answer the same way.
    return m_coordinator && m_coordinator->selectedNotesContainOnlyImages();
}

bool ORLMainWindowController::selectedNotesContainOnlyBackgroundShapes() const
{
    return m_coordinator && m_coordinator->selectedNotesContainOnlyBackgroundShapes();
}

bool ORLMainWindowController::selectedNotesContainAnyBackgroundShapes() const
{
    return m_coordinator && m_coordinator->selectedNotesContainAnyBackgroundShapes();
}

bool ORLMainWindowController::selectedNotesContainOnlyImagesAndBackgroundShapes() const
{
    // Negating this result would turn a missing coordinator into true. That is why
    // respondsToAction tests the coordinator itself instead of writing "not" before this method.
    return m_coordinator && m_coordinator->selectedNotesContainOnlyImagesAndBackgroundShapes();
}

bool ORLMainWindowController::selectedNotesContainAnyImagesOrBackgroundShapes() const
{
    return m_coordinator && m_coordinator->selectedNotesContainAnyImagesOrBackgroundShapes();
}

bool ORLMainWindowController::canAddConnectedNote() const
{
    return m_coordinator && m_coordinator->canAddConnectedNote();
}

bool ORLMainWindowController::notesContainOnlyImagesAndBackgroundShapes(const IndexSet& indexes) const
{
    // Asks about the indexes passed in and not about the current selection, so it also serves for
    // notes that are not selected.
    return m_coordinator && m_coordinator->notesContainOnlyImagesAndBackgroundShapes(indexes);
}

} // namespace tdr
