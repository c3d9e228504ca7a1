// The Format menu: font, text, colours, border, the notes' look and the note styles.
#include "Application/MainMenuDefinitions.h"

#include "Application/NoteStyleMenus.h"

namespace tdr::mainmenu {

namespace {

// Bold and Italic send the same action and differ only in the tag, so a tag has to stay with its
// title; Underline and Strikethrough have an action each. The QKeySequence standard keys follow
// the platform's binding, while the Ctrl combinations are fixed here.
std::vector<MainMenuEntry> fontEntries()
{
    // Bigger and Smaller use Ctrl with = and -. The View menu's zoom items use the same keys with
    // Ctrl+Alt, so the modifiers alone keep the two pairs apart.
    return {
        // The shared font panel; its changes come back as "changeFont:".
        item("orderFrontFontPanel:", "Show Fonts", QKeySequence(Qt::CTRL | Qt::Key_T)),
        separator(),
        // The tag is the trait's bit: 2 bold, 1 italic.
        checkItem("changeFontTrait:", "Bold", 2, QKeySequence::Bold),
        checkItem("changeFontTrait:", "Italic", 1, QKeySequence::Italic),
        checkItem("underline:", "Underline", 0, QKeySequence::Underline),
        checkItem("strikethrough:", "Strikethrough"),
        separator(),
        item("makeFontBigger:", "Bigger", QKeySequence(Qt::CTRL | Qt::Key_Equal)),
        item("makeFontSmaller:", "Smaller", QKeySequence(Qt::CTRL | Qt::Key_Minus)),
    };
}

// Each alignment has its own action, but the two direction items share "toggleRightToLeft:", so
// only the tag says which direction was picked.
std::vector<MainMenuEntry> textEntries()
{
    return {
        checkItem("alignNotesTextLeft:", "Align Left"),
        checkItem("alignNotesTextCenter:", "Center"),
        checkItem("alignNotesTextJustified:", "Justify"),
        checkItem("alignNotesTextRight:", "Align Right"),
        separator(),
        item("increaseIndentLevel:", "Increase Indent", QKeySequence(Qt::CTRL | Qt::Key_BracketRight)),
        item("decreaseIndentLevel:", "Decrease Indent", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)),
        item("removeIndents:", "Remove Indents"),
        separator(),
        // The tag is the board's direction: 0 left to right, 1 right to left.
        checkItem("toggleRightToLeft:", "Left to Right", 0),
        checkItem("toggleRightToLeft:", "Right to Left", 1),
    };
}

// "changeBorder:": the tag is the thickness in points, as the preferences offer it.
std::vector<MainMenuEntry> borderEntries()
{
    // "None" is tag 0 and stands apart from the loop below, with a separator between it and the
    // real thicknesses.
    std::vector<MainMenuEntry> entries{checkItem("changeBorder:", "None", 0), separator()};
    // Paired by index with the thicknesses below: a new size goes into both arrays at the same
    // position. The sizes skip 7, so the tag cannot be worked out from the index.
    static const char* const titles[] = {"1 pt", "2 pt", "3 pt", "4 pt", "5 pt", "6 pt", "8 pt"};
    static const qint64 thicknesses[] = {1, 2, 3, 4, 5, 6, 8};
    // The last pass, i = 6, adds "8 pt" with tag 8, not 7. The bound comes from the thicknesses
    // alone, so the titles must be at least as many.
    for (std::size_t i = 0; i < std::size(thicknesses); ++i)
        entries.push_back(checkItem("changeBorder:", titles[i], thicknesses[i]));
    return entries;
}

// "changeBorderType:": the tag is the border style.
std::vector<MainMenuEntry> borderStyleEntries()
{
    // The tags are written out, not taken from the position, so rows can be reordered as long as
    // each title keeps its number.
    return {
        checkItem("changeBorderType:", "Rounded", 0),
        checkItem("changeBorderType:", "Square", 1),
        checkItem("changeBorderType:", "Jagged", 2),
        checkItem("changeBorderType:", "Cloud", 3),
    };
}

} // namespace

MainMenuDefinition formatMenuDefinition()
{
    // The three named submenus get no entries here. updateNoteStyleMenus looks them up by these
    // name constants and fills none of them unless it finds all three.
    return {QStringLiteral("Format"),
            {
                submenu("Font", fontEntries()),
                submenu("Text", textEntries()),
                separator(),
                item("changeTextColor:", "Text Color…"),
                item("clearTextColor:", "Clear Text Color"),
                item("changeFillColor:", "Fill Color…"),
                item("clearFillColor:", "Clear Fill Color"),
                item("changeBorderColor:", "Border Color…"),
                item("clearBorderColor:", "Clear Border Color"),
                separator(),
                submenu("Border", borderEntries()),
                submenu("Border Style", borderStyleEntries()),
                checkItem("toggleFade:", "Faded"),
                checkItem("toggleShadow:", "Shadow"),
                separator(),
                // The note styles of the frontmost board (ORLAppDelegate::updateNoteStylesMenu).
                namedSubmenu("Apply Note Style", applyNoteStyleMenuName),
                item("copyNoteStyle:", "Copy Note Style", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)),
                item("pasteNoteStyle:", "Paste Note Style", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)),
                separator(),
                item("newNoteStyleFromSelection:", "New Note Style from Selection…"),
                namedSubmenu("Redefine Note Style", redefineNoteStyleMenuName),
                namedSubmenu("Delete Note Style", deleteNoteStyleMenuName),
                item("importNoteStyles:", "Import Note Styles…"),
            }};
}

} // namespace tdr::mainmenu
