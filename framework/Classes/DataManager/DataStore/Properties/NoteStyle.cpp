/*
 * Gives a style its two separate identities and compares attribute values exactly. Making a style
 * and resetting one both draw two unrelated UUIDs, one kept as a UUID and one as text.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "Classes/Localization/TDRLocalize.h"

#include <QHashFunctions>

namespace tdr {

namespace {

// Optional sizes compare exactly: QSizeF's own == forgives small differences.
bool sameSize(const std::optional<QSizeF>& a, const std::optional<QSizeF>& b)
{
    // With one size absent the two differ; with both absent they are equal.
    if (!a || !b)
        return !a && !b;
    return a->width() == b->width() && a->height() == b->height();
}

} // namespace

// Written out field by field because a defaulted comparison would use the forgiving one for sizes.
// A field added to the record must be added here too, or differences in it go unnoticed.
bool operator==(const NoteStyle::Attributes& a, const NoteStyle::Attributes& b)
{
    return a.fontSize == b.fontSize && a.textColor == b.textColor && a.borderThickness == b.borderThickness
        && a.borderType == b.borderType && a.borderColor == b.borderColor && a.fillColor == b.fillColor
        && a.alignment == b.alignment && a.indentLevel == b.indentLevel && sameSize(a.size, b.size)
        && a.faded == b.faded && a.magnetic == b.magnetic && a.shadow == b.shadow && a.isBold == b.isBold
        && a.isItalic == b.isItalic && a.isUnderlined == b.isUnderlined && a.isStruckthrough == b.isStruckthrough;
}

NoteStyle::NoteStyle()
    : m_id(QUuid::createUuid()),
      m_name(TDRLocalize::string(QStringLiteral("Untitled Note Style"))),
      m_uniqueID(uuidText(QUuid::createUuid()))
{
}

NoteStyle::NoteStyle(const TDRNote&) : NoteStyle() {}

void NoteStyle::resetID()
{
    // From here on the style no longer equals copies made earlier, since equality looks at this
    // id.
    m_id = QUuid::createUuid();
    m_uniqueID = uuidText(QUuid::createUuid());
}

QString NoteStyle::uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

size_t qHash(const NoteStyle& style, size_t seed) noexcept
{
    return qHashMulti(seed, style.id(), style.uniqueID());
}

} // namespace tdr
