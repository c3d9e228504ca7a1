// A style's values taken from a note on a board.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/SimpleLogger.h"
#include "Protocols/TDRThoughtGroupViewInterface.h"

namespace tdr {

// Only the values are gathered here; which groups of them a style includes is held in
// IncludedAttributes, which the caller has to set separately.
NoteStyle::Attributes NoteStyle::Attributes::from(const TDRNote& note, const DataStore& dataStore)
{
    Attributes values;
    values.fontSize = note.fontSize();
    values.textColor = note.textColor();
    values.borderThickness = note.borderThickness();
    values.borderType = note.borderType();
    values.borderColor = note.borderColor();
    values.fillColor = note.fillColor();
    values.alignment = note.alignment();
    values.indentLevel = note.indentLevel();

    // The canvas finds a note's frame by its index, so the index must be known before the size can
    // be read.
    const std::optional<qint64> index = dataStore.index(note);
    // A note without an index gives a partial result: font size, colours, border, alignment and
    // indent are already filled in, while size, fading, magnetism, shadow and the four text traits
    // keep their constructed state.
    if (!index) {
        logger.error(QStringLiteral("Could not determine note index"));
        return values;
    }
    // Without a canvas there is no frame to take the size from.
    if (const TDRThoughtGroupViewInterface* canvas = dataStore.thoughtGroupView())
        values.size = canvas->rectOfNoteAtIndex(*index).size();
    values.faded = note.isFaded();
    values.magnetic = note.isStickyShape();
    values.shadow = note.hasShadow();
    values.isBold = note.isBold();
    values.isItalic = note.isItalic();
    values.isUnderlined = note.isUnderlined();
    values.isStruckthrough = note.isStruckthrough();
    return values;
}

} // namespace tdr
