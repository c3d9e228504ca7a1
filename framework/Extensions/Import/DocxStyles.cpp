#include "Extensions/Import/DocxStyles.h"

#include "Extensions/Import/DocxProperties.h"
#include "Extensions/XMLElement.h"

namespace tdr {

namespace {

StyleFormat propertiesOf(const XMLElement& element)
{
    StyleFormat format;
    if (const std::optional<XMLElement> run = element.firstChildElement(u"w:rPr"))
        format.character = docxRunProperties(*run);
    if (const std::optional<XMLElement> paragraph = element.firstChildElement(u"w:pPr"))
        format.paragraph = docxParagraphProperties(*paragraph);
    return format;
}

} // namespace

DocxStyles::DocxStyles(const XMLElement& styles)
{
    if (const std::optional<XMLElement> defaults = styles.firstChildElement(u"w:docDefaults")) {
        if (const std::optional<XMLElement> run = defaults->firstChildElement(u"w:rPrDefault"))
            m_defaults.character = propertiesOf(*run).character;
        if (const std::optional<XMLElement> paragraph = defaults->firstChildElement(u"w:pPrDefault"))
            m_defaults.paragraph = propertiesOf(*paragraph).paragraph;
    }
    QHash<QString, DeclaredStyle> declared;
    for (const XMLElement& element : styles.childElements(u"w:style")) {
        const QString id = element.attribute(u"w:styleId").value_or(QString());
        if (id.isEmpty())
            continue;
        DeclaredStyle style{propertiesOf(element), QString()};
        if (const std::optional<XMLElement> basedOn = element.firstChildElement(u"w:basedOn"))
            style.parent = basedOn->attribute(u"w:val").value_or(QString());
        declared.insert(id, style);
        const std::optional<QString> isDefault = element.attribute(u"w:default");
        if (element.attribute(u"w:type") == QStringLiteral("paragraph")
            && (isDefault == QStringLiteral("1") || isDefault == QStringLiteral("true")))
            m_defaultParagraphStyle = id;
    }
    m_styles = resolvedStyles(declared);
}

const StyleFormat* DocxStyles::style(const QString& id) const
{
    const auto found = m_styles.constFind(id);
    return found == m_styles.cend() ? nullptr : &*found;
}

} // namespace tdr
