// Note equality and the one-line description.
#include "Classes/Models/TDRNote.h"

namespace tdr {

bool operator==(const TDRNote& a, const TDRNote& b)
{
    if (a.m_uniqueID != b.m_uniqueID)
        return false;
    if (a.m_image.has_value() != b.m_image.has_value())
        return false;
    return !a.m_image || *a.m_image == *b.m_image;
}

QString TDRNote::description() const
{
    QString text = QStringLiteral("<TDRNote: 0x%1> (ID: %2) ")
                       .arg(quintptr(this), 0, 16)
                       .arg(m_uniqueID);
    if (m_itemType == NoteType::shape)
        text += QStringLiteral("[Background Shape]");
    else if (m_image)
        text += QStringLiteral("[Image]");
    else
        text += QStringLiteral("Text: ") + m_string.value_or(QString());
    return text;
}

} // namespace tdr
