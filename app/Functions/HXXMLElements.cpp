/*
 * Converts a font, the expanded rows of an outline and print settings to XML elements and back.
 * Writers start from an element whose name the caller may override, then add attributes or
 * children; readers take an optional element and do not look at its name. For print settings,
 * reading starts from the shared print info and replaces a value only where an attribute is
 * present, so a partial element is enough. Numbers, sizes and Booleans are parsed by the helpers
 * of HXValueTextForms, which settle malformed text before it arrives here.
 */
#include "Functions/HXXMLElements.h"

#include "Classes/DataManager/DataStore/CodablePrintInfo.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/XMLValidText.h"
#include "Functions/HXNumberText.h"
#include "Functions/HXValueTextForms.h"
#include "Platform/PrintInfo.h"

#include <cmath>

namespace tdr {

namespace {

QString elementName(const std::optional<QString>& name, const char* fallback)
{
    return name && !name->isEmpty() ? *name : QString::fromLatin1(fallback);
}

// Calls `apply` with the attribute's text when the element has the attribute.
template <typename Apply>
void ifPresent(const XMLElement& element, const char* attribute, Apply apply)
{
    // An absent attribute leaves the caller's value untouched; one that is present goes to apply
    // whatever its text, so apply must cope with malformed text.
    if (const std::optional<QString> text = element.attribute(QLatin1StringView(attribute)))
        apply(*text);
}

// A number read for a setting that must stay finite.
template <typename Set>
void setFinite(const XMLElement& element, const char* attribute, Set set)
{
    ifPresent(element, attribute, [&](const QString& text) {
        const double value = HXFloatFromXMLStringValue(text);
        if (std::isfinite(value))
            set(value);
    });
}

namespace Names = PrintSettingsXML;
using PrintSettingsXML::paginationMode;
using PrintSettingsXML::paginationText;

} // namespace

XMLElement HXXMLElementFromFont(const std::optional<QFont>& font, const std::optional<QString>& name)
{
    XMLElement element(elementName(name, "Font"));
    // Only the family and size are stored, so weight and slant do not survive a round trip.
    element.setAttribute(u"Name", font ? validXMLString(font->family()) : QStringLiteral("Helvetica"));
    element.setAttribute(u"Size", font ? HXStringFromFloat(float(fontSize(*font))) : QStringLiteral("12"));
    return element;
}

std::optional<QFont> HXFontFromXMLElement(const std::optional<XMLElement>& element)
{
    const std::optional<QString> name = element ? element->attribute(u"Name") : std::nullopt;
    const std::optional<QString> size = element ? element->attribute(u"Size") : std::nullopt;
    if (!name || !size)
        return NSFont::defaultFont();
    const std::optional<QString> family = installedFontFamily(*name);
    // No substitute is chosen for a family that is not installed, so callers must be ready for
    // none even when the element is well formed.
    if (!family)
        return std::nullopt;
    const double points = HXFloatFromXMLStringValue(*size);
    // Empty or unreadable size text also reads as 0 and so ends as 12 points.
    return fontWithSize(QFont(*family), points == 0.0 ? 12.0 : points);
}

XMLElement HXXMLElementFromOutlineExpandedState(const QVariantList& itemIDs, const std::optional<QString>& name)
{
    XMLElement element(elementName(name, "ExpandedState"));
    for (const QVariant& item : itemIDs) {
        bool isNumber = false;
        const qint64 value = item.toLongLong(&isNumber);
        const int type = item.metaType().id();
        // The conversion alone is too generous: QVariant turns the string "12" into 12 and true
        // into 1 and reports success for both. The type test keeps such entries out; a double
        // still passes and is stored as an integer.
        if (!isNumber || type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::Bool)
            continue;
        element.addChildElement(u"ItemID", HXXMLStringValueFromInteger(value));
    }
    return element;
}

std::vector<qint64> HXOutlineExpandedStateFromXMLElement(const std::optional<XMLElement>& element)
{
    std::vector<qint64> items;
    if (!element)
        return items;
    element->enumerateChildElements([&](const XMLElement& child) {
        const QString text = child.stringValue();
        // The child's name is not checked, so any child with text counts. Text without a number,
        // such as "abc", adds 0 and is not skipped.
        if (!text.isEmpty())
            items.push_back(HXIntegerFromXMLStringValue(text));
    });
    return items;
}

XMLElement HXXMLElementFromPrintInfo(const PrintInfo* printInfo, const std::optional<QString>& name)
{
    XMLElement element(elementName(name, Names::elementName));
    // The bare element is still returned, so the caller can add it without a test; it reads back
    // as the shared print info.
    if (!printInfo)
        return element;
    const PrintInfo& info = *printInfo;
    element.setAttribute(Names::paperSize, HXXMLStringValueFromSize(info.paperSize()));
    element.setAttribute(Names::leftMargin, HXStringFromFloat(float(info.leftMargin())));
    element.setAttribute(Names::rightMargin, HXStringFromFloat(float(info.rightMargin())));
    element.setAttribute(Names::topMargin, HXStringFromFloat(float(info.topMargin())));
    element.setAttribute(Names::bottomMargin, HXStringFromFloat(float(info.bottomMargin())));
    element.setAttribute(Names::paperType, info.paperName().value_or(QStringLiteral("Letter")));
    element.setAttribute(Names::orientation, PrintSettingsXML::orientationText(info.orientation()));
    element.setAttribute(Names::horizontalPagination, paginationText(info.horizontalPagination()));
    element.setAttribute(Names::verticalPagination, paginationText(info.verticalPagination()));
    element.setAttribute(Names::scaleFactor, HXStringFromFloat(float(info.scalingFactor())));
    element.setAttribute(Names::horizontallyCentered, HXXMLStringValueFromBool(info.isHorizontallyCentered()));
    element.setAttribute(Names::verticallyCentered, HXXMLStringValueFromBool(info.isVerticallyCentered()));
    const PrintInfo::Attributes& choices = info.attributes();
    // These choices are optional. An unset one writes no attribute, which keeps "not chosen" apart
    // from "No"; on reading, the shared print info then supplies it.
    if (choices.mustCollate)
        element.setAttribute(Names::collates, HXXMLStringValueFromBool(*choices.mustCollate));
    if (choices.reversePageOrder)
        element.setAttribute(Names::reverseOrder, HXXMLStringValueFromBool(*choices.reversePageOrder));
    if (choices.headerAndFooter)
        element.setAttribute(Names::printHeaderAndFooter, HXXMLStringValueFromBool(*choices.headerAndFooter));
    if (choices.pagesAcross)
        element.setAttribute(Names::pagesAcross, HXXMLStringValueFromInteger(qint32(*choices.pagesAcross)));
    if (choices.pagesDown)
        element.setAttribute(Names::pagesDown, HXXMLStringValueFromInteger(qint32(*choices.pagesDown)));
    return element;
}

PrintInfo HXPrintInfoFromXMLElement(const std::optional<XMLElement>& element)
{
    PrintInfo info = PrintInfo::shared();
    if (!element)
        return info;
    const XMLElement& settings = *element;
    // The choices are edited in a separate copy and handed back in one call below; without
    // setAttributes none of these changes would reach info.
    PrintInfo::Attributes choices = info.attributes();
    // A present attribute decides the value even when it is not "Yes": "No", "true" and empty text
    // all give false, overriding a shared true.
    ifPresent(settings, Names::collates, [&](const QString& text) { choices.mustCollate = HXBoolFromXMLStringValue(text); });
    ifPresent(settings, Names::reverseOrder,
              [&](const QString& text) { choices.reversePageOrder = HXBoolFromXMLStringValue(text); });
    ifPresent(settings, Names::printHeaderAndFooter,
              [&](const QString& text) { choices.headerAndFooter = HXBoolFromXMLStringValue(text); });
    ifPresent(settings, Names::pagesAcross, [&](const QString& text) { choices.pagesAcross = HXIntegerFromXMLStringValue(text); });
    ifPresent(settings, Names::pagesDown, [&](const QString& text) { choices.pagesDown = HXIntegerFromXMLStringValue(text); });
    info.setAttributes(choices);

    ifPresent(settings, Names::paperSize, [&](const QString& text) {
        // Text without exactly two parts reads as 0 by 0, so the check also keeps malformed text
        // from replacing the shared size.
        const QSizeF size = HXSizeFromXMLStringValue(text);
        if (PrintInfo::isUsablePaperSize(size))
            info.setPaperSize(size);
    });
    setFinite(settings, Names::leftMargin, [&](double value) { info.setLeftMargin(value); });
    setFinite(settings, Names::rightMargin, [&](double value) { info.setRightMargin(value); });
    setFinite(settings, Names::topMargin, [&](double value) { info.setTopMargin(value); });
    setFinite(settings, Names::bottomMargin, [&](double value) { info.setBottomMargin(value); });
    ifPresent(settings, Names::paperType, [&](const QString& text) { info.setPaperName(text); });
    ifPresent(settings, Names::orientation, [&](const QString& text) {
        // Case does not matter for "landscape", and every other text means portrait, so a misspelt
        // value overrides a shared landscape setting.
        info.setOrientation(text.toLower() == QLatin1String("landscape") ? PrintInfo::Orientation::landscape
                                                                         : PrintInfo::Orientation::portrait);
    });
    ifPresent(settings, Names::horizontalPagination,
              [&](const QString& text) { info.setHorizontalPagination(paginationMode(text)); });
    ifPresent(settings, Names::verticalPagination,
              [&](const QString& text) { info.setVerticalPagination(paginationMode(text)); });
    setFinite(settings, Names::scaleFactor, [&](double value) { info.setScalingFactor(value); });
    // The two centring directions are independent: an element that names only one leaves the other
    // as the shared print info has it.
    ifPresent(settings, Names::horizontallyCentered,
              [&](const QString& text) { info.setHorizontallyCentered(HXBoolFromXMLStringValue(text)); });
    ifPresent(settings, Names::verticallyCentered,
              [&](const QString& text) { info.setVerticallyCentered(HXBoolFromXMLStringValue(text)); });
    return info;
}

} // namespace tdr
