#pragma once
// The data store's print settings: a handle on the board's print info with its two stored forms,
// the "PrintSettings" element of the document and a coded form for the data store's JSON record.
// The data store names it DataStore::CodablePrintInfo (an alias of this type).
//
// Copies share one print info: a printer job changes the document's print info in place, and
// every holder of the wrapper sees the change.
#include "Platform/PrintInfo.h"

#include <QJsonValue>
#include <QString>
#include <memory>

namespace tdr {

class XMLElement;
class XMLWriter;

// Names of the "PrintSettings" element and its attributes, shared by its writer and its reader.
namespace PrintSettingsXML {
inline constexpr char elementName[] = "PrintSettings";
inline constexpr char paperSize[] = "PaperSize";
inline constexpr char leftMargin[] = "LeftMargin";
inline constexpr char rightMargin[] = "RightMargin";
inline constexpr char topMargin[] = "TopMargin";
inline constexpr char bottomMargin[] = "BottomMargin";
inline constexpr char paperType[] = "PaperType";
inline constexpr char orientation[] = "Orientation";
inline constexpr char horizontalPagination[] = "HorizontalPagination";
inline constexpr char verticalPagination[] = "VerticalPagination";
inline constexpr char scaleFactor[] = "ScaleFactor";
inline constexpr char horizontallyCentered[] = "HorizontallyCentered";
inline constexpr char verticallyCentered[] = "VerticallyCentered";
inline constexpr char collates[] = "Collates";
inline constexpr char reverseOrder[] = "ReverseOrder";
inline constexpr char printHeaderAndFooter[] = "PrintHeaderAndFooter";
inline constexpr char pagesAcross[] = "PagesAcross";
inline constexpr char pagesDown[] = "PagesDown";

// "Landscape" or "Portrait".
QString orientationText(PrintInfo::Orientation orientation);
// "Clip", "Fit" or "Auto"; read back in any letter case, anything else as automatic.
QString paginationText(PrintInfo::PaginationMode mode);
PrintInfo::PaginationMode paginationMode(const QString& text);
} // namespace PrintSettingsXML

class CodablePrintInfo {
public:
    // A new print info with the default settings.
    CodablePrintInfo();
    // Wraps that print info itself, not a copy; a null pointer wraps a new default print info.
    explicit CodablePrintInfo(std::shared_ptr<PrintInfo> value);

    const std::shared_ptr<PrintInfo>& value() const { return m_value; }
    void setValue(std::shared_ptr<PrintInfo> value);

    // A new "PrintSettings" element: paper size, margins, paper name, orientation, pagination,
    // scale and centring always, then each print-panel choice the print info holds. Never fails.
    XMLElement asXml() const;
    // The same element written through the writer.
    void writeXml(XMLWriter& writer) const;

    // One JSON string: the Base64 text of the print info's keyed archive. encode() raises
    // ArchiveError when the print info cannot be archived. decode() raises DecodingError when the
    // value is not Base64 text or the archive holds no print info ("Could not decode print info",
    // data corrupted), and ArchiveError, unchanged, when the archive itself cannot be read.
    QJsonValue encode() const;
    static CodablePrintInfo decode(const QJsonValue& value);

private:
    std::shared_ptr<PrintInfo> m_value;
};

} // namespace tdr
