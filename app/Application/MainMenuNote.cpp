// The Note menu: new notes and shapes, connections, split and merge, order and arrangement.
#include "Application/MainMenuDefinitions.h"

namespace tdr::mainmenu {

namespace {

// "addConnectedNote:": the tag gives the side of the selection, plus 4 for an arrow to the new note.
std::vector<MainMenuEntry> connectedNoteEntries()
{
    return {
        taggedItem("addConnectedNote:", "To the Left", 0),
        taggedItem("addConnectedNote:", "To the Right", 1),
        taggedItem("addConnectedNote:", "Above", 2),
        taggedItem("addConnectedNote:", "Below", 3),
        separator(),
        taggedItem("addConnectedNote:", "To the Left, Pointed To", 4),
        taggedItem("addConnectedNote:", "To the Right, Pointed To", 5),
        taggedItem("addConnectedNote:", "Above, Pointed To", 6),
        taggedItem("addConnectedNote:", "Below, Pointed To", 7),
    };
}

// "alignSelectedNotes:": the tag is the first selected note's edge or centre line the others take.
std::vector<MainMenuEntry> alignEntries()
{
    return {
        taggedItem("alignSelectedNotes:", "Left Edges", 0),
        taggedItem("alignSelectedNotes:", "Right Edges", 1),
        taggedItem("alignSelectedNotes:", "Top Edges", 2),
        taggedItem("alignSelectedNotes:", "Bottom Edges", 3),
        taggedItem("alignSelectedNotes:", "Horizontal Centers", 4),
        taggedItem("alignSelectedNotes:", "Vertical Centers", 5),
    };
}

// "distributeSelectedNotes:": tag 0 spreads the notes across, 1 down.
std::vector<MainMenuEntry> distributeEntries()
{
    return {
        taggedItem("distributeSelectedNotes:", "Horizontally", 0),
        taggedItem("distributeSelectedNotes:", "Vertically", 1),
    };
}

} // namespace

MainMenuDefinition noteMenuDefinition()
{
    // The two "New" titles are the ones their validation gives with nothing selected.
    return {QStringLiteral("Note"),
            {
                item("addNewNote:", "New Note", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
                submenu("New Connected Note", connectedNoteEntries()),
                item("addNewBackgroundShape:", "New Background Shape", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)),
                separator(),
                item("connectSelectedNotes:", "Connect", QKeySequence(Qt::CTRL | Qt::Key_K)),
                item("connectSelectedNotesWithArrow:", "Connect with Arrow", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)),
                item("connectAllSelectedNotes:", "Connect All"),
                item("removeArrowsFromSelectedNotes:", "Remove Arrows"),
                item("disconnectSelectedNotes:", "Disconnect", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)),
                item("addOrEditLabelForSelectedNotes:", "Add or Edit Label…"),
                separator(),
                item("splitNote:", "Split Note"),
                item("mergeSelectedNotes:", "Merge Notes"),
                item("stackSelectedNotes:", "Stack Notes"),
                separator(),
                item("bringToFront:", "Bring To Front"),
                item("sendToBack:", "Send To Back"),
                separator(),
                item("autoFitSelectedNotes:", "Fit to Text"),
                item("makeNotesSameWidth:", "Make Same Width"),
                item("makeNotesSameHeight:", "Make Same Height"),
                submenu("Align Notes", alignEntries()),
                submenu("Distribute Notes", distributeEntries()),
                separator(),
                item("centerInBackgroundShape:", "Center in Background Shape"),
                item("centerHorizontallyInBackgroundShape:", "Center Horizontally in Background Shape"),
                item("centerVerticallyInBackgroundShape:", "Center Vertically in Background Shape"),
                checkItem("toggleStickyShape:", "Sticky Background Shape"),
            }};
}

} // namespace tdr::mainmenu
