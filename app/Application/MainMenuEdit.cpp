// The Edit menu: undo, the clipboard, the selection, find, spelling, substitutions and speech.
#include "Application/MainMenuDefinitions.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

namespace tdr::mainmenu {

namespace {

using FindAction = TDRThoughtGroupFindPanel::FindAction;

// The canvas's find command; the tag picks what the find panel does.
MainMenuEntry findItem(const char* title, FindAction action, QKeySequence shortcut = {})
{
    // Every find command sends the same action, so the tag is all that tells Find Next from
    // Replace All. It is the number of the enum value, and whoever receives the action has to read
    // it as a FindAction again. The titles are read as UTF-8, which the ellipsis in "Find…" needs.
    return taggedItem("performThoughtGroupFindPanelAction:", title, static_cast<qint64>(action), shortcut);
}

} // namespace

// Entries appear in the order written, and each submenu's list is walked the same way when the
// menu is built. The check items carry no state here: they are merely marked as able to show a
// check, and validation decides whether it is on as the menu opens. Their tag stays 0, since each
// has an action of its own. Jump to Selection likewise sends its own action, although it stands
// among the find commands.
MainMenuDefinition editMenuDefinition()
{
    // Undo, Cut, Find and the other standard keys are taken from the desktop's scheme with no
    // fallback, unlike Close or Quit in the File menu, so a scheme that lacks one leaves that item
    // without a key. The keys spelled out, such as Ctrl+G for Find Next, are the same on every
    // desktop. A new key must not repeat one used elsewhere in the menu bar: Qt treats a shortcut
    // shared by two enabled actions of a window as ambiguous and triggers neither.
    return {QStringLiteral("Edit"),
            {
                {QStringLiteral("undo:"), QStringLiteral("Undo"), QKeySequence::Undo},
                {QStringLiteral("redo:"), QStringLiteral("Redo"), QKeySequence::Redo},
                separator(),
                item("cut:", "Cut", QKeySequence::Cut),
                item("copy:", "Copy", QKeySequence::Copy),
                item("paste:", "Paste", QKeySequence::Paste),
                // No key: the board's own Delete and Backspace reach it.
                item("delete:", "Delete"),
                separator(),
                item("selectAll:", "Select All", QKeySequence::SelectAll),
                item("deselectAll:", "Deselect All", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)),
                item("inverseSelection:", "Invert Selection"),
                separator(),
                item("selectNotesStackedBelow:", "Select Notes Stacked Below"),
                item("selectConnectedNotes:", "Select Connected Notes"),
                item("selectCurrentCluster:", "Select Cluster"),
                item("selectShapesAndEnclosedNotes:", "Select Shapes and Enclosed Notes"),
                separator(),
                submenu("Find",
                        {
                            findItem("Find…", FindAction::showFindPanel, QKeySequence::Find),
                            findItem("Find Next", FindAction::nextMatch, QKeySequence(Qt::CTRL | Qt::Key_G)),
                            findItem("Find Previous", FindAction::previousMatch,
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)),
                            findItem("Use Selection for Find", FindAction::setSearchString,
                                     QKeySequence(Qt::CTRL | Qt::Key_E)),
                            separator(),
                            findItem("Replace", FindAction::replace),
                            findItem("Replace and Find", FindAction::replaceAndFind),
                            findItem("Replace All", FindAction::replaceAll),
                            separator(),
                            item("centerSelectionInVisibleArea:", "Jump to Selection",
                                 QKeySequence(Qt::CTRL | Qt::Key_J)),
                        }),
                submenu("Spelling and Grammar",
                        {
                            item("showGuessPanel:", "Show Spelling and Grammar",
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Semicolon)),
                            item("checkSpelling:", "Check Document Now", QKeySequence(Qt::CTRL | Qt::Key_Semicolon)),
                            separator(),
                            checkItem("toggleSpellCheckEnabledInMainDocument:", "Check Spelling While Typing"),
                            checkItem("toggleGrammarCheckEnabledInMainDocument:", "Check Grammar With Spelling"),
                            checkItem("toggleSpellingCorrectionEnabledInMainDocument:",
                                      "Correct Spelling Automatically"),
                        }),
                submenu("Substitutions",
                        {
                            checkItem("toggleSmartCopyPasteEnabledInMainDocument:", "Smart Copy/Paste"),
                            checkItem("toggleSmartQuotesEnabledInMainDocument:", "Smart Quotes"),
                            checkItem("toggleSmartDashesEnabledInMainDocument:", "Smart Dashes"),
                            checkItem("toggleTextReplacementEnabledInMainDocument:", "Text Replacement"),
                        }),
                submenu("Speech",
                        {
                            item("startSpeaking:", "Start Speaking"),
                            item("stopSpeaking:", "Stop Speaking"),
                        }),
            }};
}

} // namespace tdr::mainmenu
