// Note equality and the one-line description.
#include "Classes/Models/TDRNote.h"

namespace tdr {

// Tells notes apart by ID and picture alone, so two with the same ID but different text are equal;
// the description adds the object's address.
bool operator==(const TDRNote& a, const TDRNote& b)
{
    if (a.d().uniqueID != b.d().uniqueID)
        return false;
    if (a.image().has_value() != b.image().has_value())
        return false;
    return !a.image() || *a.image() == *b.image();
}

QString TDRNote::description() const
{
    QString text = QStringLiteral("<TDRNote: 0x%1> (ID: %2) ")
                       .arg(quintptr(this), 0, 16)
                       .arg(d().uniqueID);
    // Shape is tested first, so a shape holding a picture still reads "[Background Shape]"; a note
    // without text ends after "Text: ".
    if (d().itemType == NoteType::shape)
        text += QStringLiteral("[Background Shape]");
    else if (image())
        text += QStringLiteral("[Image]");
    else
        text += QStringLiteral("Text: ") + d().string.value_or(QString());
    return text;
}

} // namespace tdr
