/*
 * Gives a print info its two stored forms. The XML form is written attribute by attribute from the
 * live settings, while the JSON form wraps a keyed archive in Base64 and is the one read back
 * here. The functions rely on the wrapped pointer not being null, which the constructors and
 * setValue ensure.
 */
#include "Classes/DataManager/DataStore/CodablePrintInfo.h"

#include "Extensions/JSONDecoding.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLWriter.h"
#include "Platform/DecodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PrintInfo.h"

namespace tdr {

namespace {

// An empty optional writes no attribute at all, so a choice that was not made stays distinct from
// one set to false or 0.
template <typename Value>
void attributeIfPresent(XMLWriter& writer, const char* name, const std::optional<Value>& value)
{
    if (value)
        writer.attribute(name, xmlString(*value));
}

} // namespace

QString PrintSettingsXML::orientationText(PrintInfo::Orientation orientation)
{
    return orientation == PrintInfo::Orientation::landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

QString PrintSettingsXML::paginationText(PrintInfo::PaginationMode mode)
{
    switch (mode) {
    case PrintInfo::PaginationMode::clip:
        return QStringLiteral("Clip");
    case PrintInfo::PaginationMode::fit:
        return QStringLiteral("Fit");
    // Covers the automatic mode and any value not named above, matching the fallback in
    // paginationMode.
    default:
        return QStringLiteral("Auto");
    }
}

// Lowering the text first makes "FIT" and "Fit" equal; unknown or empty text does not fail but
// means automatic.
PrintInfo::PaginationMode PrintSettingsXML::paginationMode(const QString& text)
{
    const QString lowered = text.toLower();
    if (lowered == QLatin1String("clip"))
        return PrintInfo::PaginationMode::clip;
    if (lowered == QLatin1String("fit"))
        return PrintInfo::PaginationMode::fit;
    return PrintInfo::PaginationMode::automatic;
}

CodablePrintInfo::CodablePrintInfo() : m_value(std::make_shared<PrintInfo>()) {}

CodablePrintInfo::CodablePrintInfo(std::shared_ptr<PrintInfo> value)
{
    setValue(std::move(value));
}

// Keeps m_value non-null: writeXml and encode dereference it without a check. Holders of the
// earlier print info keep that object, since only this wrapper's pointer changes.
void CodablePrintInfo::setValue(std::shared_ptr<PrintInfo> value)
{
    m_value = value ? std::move(value) : std::make_shared<PrintInfo>();
}

XMLElement CodablePrintInfo::asXml() const
{
    XMLTreeWriter writer;
    writeXml(writer);
    // The dereference needs an element to be there, which holds because writeXml starts one
    // unconditionally.
    return *writer.firstElement();
}

void CodablePrintInfo::writeXml(XMLWriter& writer) const
{
    namespace Names = PrintSettingsXML;
    const PrintInfo& info = *m_value;
    writer.startElement(Names::elementName);
    writer.attribute(Names::paperSize, xmlString(info.paperSize(), RoundingPrecision::oneMillionth));
    writer.attribute(Names::leftMargin, xmlString(info.leftMargin()));
    writer.attribute(Names::rightMargin, xmlString(info.rightMargin()));
    writer.attribute(Names::topMargin, xmlString(info.topMargin()));
    writer.attribute(Names::bottomMargin, xmlString(info.bottomMargin()));
    // A print info without a paper name is written as "Letter", so the attribute is present either
    // way; the actual dimensions are in the paper size.
    writer.attribute(Names::paperType, info.paperName().value_or(QStringLiteral("Letter")));
    writer.attribute(Names::orientation, PrintSettingsXML::orientationText(info.orientation()));
    writer.attribute(Names::horizontalPagination, PrintSettingsXML::paginationText(info.horizontalPagination()));
    writer.attribute(Names::verticalPagination, PrintSettingsXML::paginationText(info.verticalPagination()));
    writer.attribute(Names::scaleFactor, xmlString(info.scalingFactor()));
    writer.attribute(Names::horizontallyCentered, xmlString(info.isHorizontallyCentered()));
    writer.attribute(Names::verticallyCentered, xmlString(info.isVerticallyCentered()));
    const PrintInfo::Attributes& attributes = info.attributes();
    attributeIfPresent(writer, Names::collates, attributes.mustCollate);
    attributeIfPresent(writer, Names::reverseOrder, attributes.reversePageOrder);
    attributeIfPresent(writer, Names::printHeaderAndFooter, attributes.headerAndFooter);
    attributeIfPresent(writer, Names::pagesAcross, attributes.pagesAcross);
    attributeIfPresent(writer, Names::pagesDown, attributes.pagesDown);
    writer.endElement();
}

QJsonValue CodablePrintInfo::encode() const
{
    QString error;
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(*m_value, &error);
    if (!data)
        throw ArchiveError(error);
    // Base64 text is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(data->toBase64());
}

CodablePrintInfo CodablePrintInfo::decode(const QJsonValue& value)
{
    QString error;
    std::optional<PrintInfo> info = KeyedUnarchiver::unarchivedObject<PrintInfo>(json::dataFrom(value), &error);
    // The error is tested before the missing object, because an unreadable archive may give no
    // object either. Swapping the checks would report it as a DecodingError and drop the archive's
    // own message.
    if (!error.isEmpty())
        throw ArchiveError(error);
    if (!info)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Could not decode print info"));
    // The decoded print info is a new object, so it shares no later changes with the one that was
    // encoded.
    return CodablePrintInfo(std::make_shared<PrintInfo>(std::move(*info)));
}

} // namespace tdr
