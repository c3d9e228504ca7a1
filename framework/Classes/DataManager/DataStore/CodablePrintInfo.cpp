#include "Classes/DataManager/DataStore/CodablePrintInfo.h"

#include "Extensions/JSONDecoding.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"
#include "Platform/DecodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PrintInfo.h"

namespace tdr {

namespace {

QString orientationText(PrintInfo::Orientation orientation)
{
    return orientation == PrintInfo::Orientation::landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

QString paginationText(PrintInfo::PaginationMode mode)
{
    switch (mode) {
    case PrintInfo::PaginationMode::clip:
        return QStringLiteral("Clip");
    case PrintInfo::PaginationMode::fit:
        return QStringLiteral("Fit");
    default:
        return QStringLiteral("Auto");
    }
}

template <typename Value>
void setAttributeIfPresent(XMLElement& element, const char* name, const std::optional<Value>& value)
{
    if (value)
        element.setAttribute(name, xmlString(*value));
}

} // namespace

CodablePrintInfo::CodablePrintInfo() : m_value(std::make_shared<PrintInfo>()) {}

CodablePrintInfo::CodablePrintInfo(std::shared_ptr<PrintInfo> value)
{
    setValue(std::move(value));
}

void CodablePrintInfo::setValue(std::shared_ptr<PrintInfo> value)
{
    m_value = value ? std::move(value) : std::make_shared<PrintInfo>();
}

XMLElement CodablePrintInfo::asXml() const
{
    namespace Names = PrintSettingsXML;
    const PrintInfo& info = *m_value;
    XMLElement element(Names::elementName);
    element.setAttribute(Names::paperSize, xmlString(info.paperSize(), RoundingPrecision::oneMillionth));
    element.setAttribute(Names::leftMargin, xmlString(info.leftMargin()));
    element.setAttribute(Names::rightMargin, xmlString(info.rightMargin()));
    element.setAttribute(Names::topMargin, xmlString(info.topMargin()));
    element.setAttribute(Names::bottomMargin, xmlString(info.bottomMargin()));
    element.setAttribute(Names::paperType, info.paperName().value_or(QStringLiteral("Letter")));
    element.setAttribute(Names::orientation, orientationText(info.orientation()));
    element.setAttribute(Names::horizontalPagination, paginationText(info.horizontalPagination()));
    element.setAttribute(Names::verticalPagination, paginationText(info.verticalPagination()));
    element.setAttribute(Names::scaleFactor, xmlString(info.scalingFactor()));
    element.setAttribute(Names::horizontallyCentered, xmlString(info.isHorizontallyCentered()));
    element.setAttribute(Names::verticallyCentered, xmlString(info.isVerticallyCentered()));
    const PrintInfo::Attributes& attributes = info.attributes();
    setAttributeIfPresent(element, Names::collates, attributes.mustCollate);
    setAttributeIfPresent(element, Names::reverseOrder, attributes.reversePageOrder);
    setAttributeIfPresent(element, Names::printHeaderAndFooter, attributes.headerAndFooter);
    setAttributeIfPresent(element, Names::pagesAcross, attributes.pagesAcross);
    setAttributeIfPresent(element, Names::pagesDown, attributes.pagesDown);
    return element;
}

QJsonValue CodablePrintInfo::encode() const
{
    QString error;
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(*m_value, &error);
    if (!data)
        throw ArchiveError(error);
    return QString::fromLatin1(data->toBase64());
}

CodablePrintInfo CodablePrintInfo::decode(const QJsonValue& value)
{
    QString error;
    std::optional<PrintInfo> info = KeyedUnarchiver::unarchivedObject<PrintInfo>(json::dataFrom(value), &error);
    if (!error.isEmpty())
        throw ArchiveError(error);
    if (!info)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Could not decode print info"));
    return CodablePrintInfo(std::make_shared<PrintInfo>(std::move(*info)));
}

} // namespace tdr
