#include "Classes/DataManager/PrintSettingsReading.h"

#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"
#include "Platform/PaperName.h"
#include "Platform/PrintInfo.h"

namespace tdr {

namespace {

namespace Names = PrintSettingsXML;

// Calls apply with the attribute's text read as a T, when the element has the attribute.
template <typename T, typename Apply>
void readAttribute(const XMLElement& element, const char* name, Apply&& apply)
{
    if (const std::optional<QString> text = element.attribute(name))
        apply(fromString<T>(*text).value_or(T{}));
}

PrintInfo::Attributes printPanelChoices(const XMLElement& element)
{
    PrintInfo::Attributes attributes = PrintInfo::shared().attributes();
    readAttribute<bool>(element, Names::collates, [&](bool value) { attributes.mustCollate = value; });
    readAttribute<bool>(element, Names::reverseOrder, [&](bool value) { attributes.reversePageOrder = value; });
    readAttribute<bool>(element, Names::printHeaderAndFooter, [&](bool value) { attributes.headerAndFooter = value; });
    readAttribute<long long>(element, Names::pagesAcross, [&](qint64 value) { attributes.pagesAcross = value; });
    readAttribute<long long>(element, Names::pagesDown, [&](qint64 value) { attributes.pagesDown = value; });
    return attributes;
}

} // namespace

std::optional<PrintInfo> printInfo(const XMLElement& printSettings)
{
    PrintInfo info;
    info.setAttributes(printPanelChoices(printSettings));

    bool paperSizeGiven = false;
    readAttribute<QSizeF>(printSettings, Names::paperSize, [&](const QSizeF& size) {
        paperSizeGiven = PrintInfo::isUsablePaperSize(size);
        if (paperSizeGiven)
            info.setPaperSize(size);
    });
    // Non-finite margins and scales already read as the fallback 0.0.
    readAttribute<double>(printSettings, Names::leftMargin, [&](double margin) { info.setLeftMargin(margin); });
    readAttribute<double>(printSettings, Names::rightMargin, [&](double margin) { info.setRightMargin(margin); });
    readAttribute<double>(printSettings, Names::topMargin, [&](double margin) { info.setTopMargin(margin); });
    readAttribute<double>(printSettings, Names::bottomMargin, [&](double margin) { info.setBottomMargin(margin); });
    readAttribute<QString>(printSettings, Names::paperType, [&](const QString& name) {
        // A standard paper by either of its names (an earlier version wrote Qt's display name,
        // "Letter / ANSI A") is kept by its short one; it gives the size a file leaves out.
        const std::optional<StandardPaper> paper = standardPaperNamed(name);
        info.setPaperName(paper ? paper->name : name);
        if (paper && !paperSizeGiven)
            info.setPaperSize(paper->size);
    });
    readAttribute<QString>(printSettings, Names::orientation, [&](const QString& text) {
        const bool landscape = text.toLower() == QLatin1String("landscape");
        info.setOrientation(landscape ? PrintInfo::Orientation::landscape : PrintInfo::Orientation::portrait);
        // The paper size is the paper as it lies: landscape lays an upright paper on its side.
        if (const QSizeF paper = info.paperSize(); landscape && paper.width() < paper.height())
            info.setPaperSize(paper.transposed());
    });
    readAttribute<QString>(printSettings, Names::horizontalPagination,
                           [&](const QString& text) { info.setHorizontalPagination(PrintSettingsXML::paginationMode(text)); });
    readAttribute<QString>(printSettings, Names::verticalPagination,
                           [&](const QString& text) { info.setVerticalPagination(PrintSettingsXML::paginationMode(text)); });
    readAttribute<double>(printSettings, Names::scaleFactor, [&](double factor) { info.setScalingFactor(factor); });
    readAttribute<bool>(printSettings, Names::horizontallyCentered,
                        [&](bool centered) { info.setHorizontallyCentered(centered); });
    readAttribute<bool>(printSettings, Names::verticallyCentered,
                        [&](bool centered) { info.setVerticallyCentered(centered); });
    return info;
}

} // namespace tdr
