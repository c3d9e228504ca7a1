/*
 * Turns a PrintInfo into keyed-archive fields and back. encode() writes the required fields every
 * time, the paper name and print-panel choices only when present. decode() reads the required ones
 * through a FieldReader, which puts a zero value in place of a bad field and remembers the
 * failure; the optional ones come straight from the coder. The verdict falls once, after the last
 * field: a whole PrintInfo, or none with an error reported to the coder.
 */
#include "Platform/KeyedArchive.h"
#include "Platform/PrintInfo.h"

#include <cmath>

namespace tdr {

namespace {

// Shared by encode() and decode(), so both sides spell a field alike; changing a text here leaves
// that field unfound in archives already written.
const QString paperWidthKey = QStringLiteral("paperWidth");
const QString paperHeightKey = QStringLiteral("paperHeight");
const QString leftMarginKey = QStringLiteral("leftMargin");
const QString rightMarginKey = QStringLiteral("rightMargin");
const QString topMarginKey = QStringLiteral("topMargin");
const QString bottomMarginKey = QStringLiteral("bottomMargin");
const QString paperNameKey = QStringLiteral("paperName");
const QString orientationKey = QStringLiteral("orientation");
const QString horizontalPaginationKey = QStringLiteral("horizontalPagination");
const QString verticalPaginationKey = QStringLiteral("verticalPagination");
const QString scalingFactorKey = QStringLiteral("scalingFactor");
const QString horizontallyCenteredKey = QStringLiteral("horizontallyCentered");
const QString verticallyCenteredKey = QStringLiteral("verticallyCentered");
const QString mustCollateKey = QStringLiteral("mustCollate");
const QString reversePageOrderKey = QStringLiteral("reversePageOrder");
const QString headerAndFooterKey = QStringLiteral("headerAndFooter");
const QString pagesAcrossKey = QStringLiteral("pagesAcross");
const QString pagesDownKey = QStringLiteral("pagesDown");

// Writing nothing for an unset choice keeps it distinct from a stored false.
void encodeIfPresent(KeyedArchiver& archiver, const QString& key, const std::optional<bool>& value)
{
    if (value)
        archiver.encode(key, *value);
}

void encodeIfPresent(KeyedArchiver& archiver, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        archiver.encode(key, *value);
}

// Reads the fields in order and remembers whether any was missing or unusable, so decode() can
// refuse the whole archive with one reason.
class FieldReader {
public:
    explicit FieldReader(const KeyedUnarchiver& coder) : m_coder(coder) {}

    bool isComplete() const { return m_complete; }

    double finiteNumber(const QString& key)
    {
        const std::optional<double> value = m_coder.decodeDouble(key);
        // The 0.0 only lets decode() carry on; m_complete is what tells it from a stored 0. Sign
        // is not looked at here.
        if (!value || !std::isfinite(*value)) {
            m_complete = false;
            return 0.0;
        }
        return *value;
    }

    bool flag(const QString& key)
    {
        const std::optional<bool> value = m_coder.decodeBool(key);
        // Once false it stays false, whatever later fields hold. A stored false counts as present.
        m_complete = m_complete && value.has_value();
        return value.value_or(false);
    }

    // A raw value of 0 up to `last`.
    template <typename Enum>
    Enum enumeration(const QString& key, Enum last)
    {
        const std::optional<qint64> value = m_coder.decodeInteger(key);
        // With `last` = PaginationMode::clip (2), 2 passes while 3 and -1 fail. Comparing as
        // qint64 before the cast keeps a huge number from being narrowed into the range.
        if (!value || *value < 0 || *value > static_cast<qint64>(last)) {
            m_complete = false;
            return Enum{};
        }
        return static_cast<Enum>(*value);
    }

private:
    // A reference, so the reader must not outlive the coder.
    const KeyedUnarchiver& m_coder;
    bool m_complete = true;
};

} // namespace

QString PrintInfo::archiveClassName()
{
    return QStringLiteral("PrintInfo");
}

void PrintInfo::encode(KeyedArchiver& archiver) const
{
    archiver.encode(paperWidthKey, m_paperSize.width());
    archiver.encode(paperHeightKey, m_paperSize.height());
    archiver.encode(leftMarginKey, m_leftMargin);
    archiver.encode(rightMarginKey, m_rightMargin);
    archiver.encode(topMarginKey, m_topMargin);
    archiver.encode(bottomMarginKey, m_bottomMargin);
    if (m_paperName)
        archiver.encode(paperNameKey, *m_paperName);
    // The enumerators' numbers are part of the stored format: renumbering them would change what
    // existing archives mean.
    archiver.encode(orientationKey, static_cast<int>(m_orientation));
    archiver.encode(horizontalPaginationKey, static_cast<int>(m_horizontalPagination));
    archiver.encode(verticalPaginationKey, static_cast<int>(m_verticalPagination));
    archiver.encode(scalingFactorKey, m_scalingFactor);
    archiver.encode(horizontallyCenteredKey, m_horizontallyCentered);
    archiver.encode(verticallyCenteredKey, m_verticallyCentered);
    encodeIfPresent(archiver, mustCollateKey, m_attributes.mustCollate);
    encodeIfPresent(archiver, reversePageOrderKey, m_attributes.reversePageOrder);
    encodeIfPresent(archiver, headerAndFooterKey, m_attributes.headerAndFooter);
    encodeIfPresent(archiver, pagesAcrossKey, m_attributes.pagesAcross);
    encodeIfPresent(archiver, pagesDownKey, m_attributes.pagesDown);
}

std::optional<PrintInfo> PrintInfo::decode(const KeyedUnarchiver& coder)
{
    FieldReader read(coder);
    PrintInfo info;
    // Read in its own statement, since C++ does not fix the order in which arguments are evaluated
    // and the height could otherwise be read first.
    const double paperWidth = read.finiteNumber(paperWidthKey);
    info.m_paperSize = QSizeF(paperWidth, read.finiteNumber(paperHeightKey));
    info.m_leftMargin = read.finiteNumber(leftMarginKey);
    info.m_rightMargin = read.finiteNumber(rightMarginKey);
    info.m_topMargin = read.finiteNumber(topMarginKey);
    info.m_bottomMargin = read.finiteNumber(bottomMarginKey);
    // Bypasses the reader because a paper may have no name; none then replaces the default
    // "Letter".
    info.m_paperName = coder.decodeString(paperNameKey);
    info.m_orientation = read.enumeration(orientationKey, Orientation::landscape);
    info.m_horizontalPagination = read.enumeration(horizontalPaginationKey, PaginationMode::clip);
    info.m_verticalPagination = read.enumeration(verticalPaginationKey, PaginationMode::clip);
    info.m_scalingFactor = read.finiteNumber(scalingFactorKey);
    info.m_horizontallyCentered = read.flag(horizontallyCenteredKey);
    info.m_verticallyCentered = read.flag(verticallyCenteredKey);
    // Absence is a valid answer for these five as well, so they never touch isComplete().
    info.m_attributes.mustCollate = coder.decodeBool(mustCollateKey);
    info.m_attributes.reversePageOrder = coder.decodeBool(reversePageOrderKey);
    info.m_attributes.headerAndFooter = coder.decodeBool(headerAndFooterKey);
    info.m_attributes.pagesAcross = coder.decodeInteger(pagesAcrossKey);
    info.m_attributes.pagesDown = coder.decodeInteger(pagesDownKey);
    // The size needs its own check: a width of 0 is finite and passes the reader, yet pagination
    // could not divide by it.
    if (!read.isComplete() || !isUsablePaperSize(info.m_paperSize)) {
        coder.failWithError(QStringLiteral("The archived print info is incomplete or unusable."));
        return std::nullopt;
    }
    return info;
}

} // namespace tdr
