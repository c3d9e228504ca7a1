/*
 * Gathers font faces and styles from the document roots given to add(), then has resolve() turn
 * the declared styles into the tables that paragraphStyle() and textStyle() search. Until
 * resolve() has run, those two lookups find nothing, while the default paragraph style is there as
 * soon as add() has met it.
 */
#include "Extensions/Import/OdtStyles.h"

#include "Extensions/Import/MixedContentXML.h"
#include "Extensions/Import/OdfNames.h"
#include "Extensions/Import/OdtProperties.h"

#include <libxml/tree.h>

namespace tdr {

using namespace odf;

void OdtStyles::add(const _xmlNode* root)
{
    // A null root gives no children and adds nothing. Children are taken in document order, and
    // propertiesOf() reads text properties with the font families gathered so far, so font faces
    // must come before the styles that name them.
    for (const xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (isElement(child, officeNamespace, "font-face-decls"))
            addFontFaces(child);
        else if (isElement(child, officeNamespace, "styles") || isElement(child, officeNamespace, "automatic-styles"))
            addStyles(child);
    }
}

void OdtStyles::addFontFaces(const _xmlNode* container)
{
    for (const xmlNode* face = container->children; face; face = face->next) {
        if (!isElement(face, styleNamespace, "font-face"))
            continue;
        const std::optional<QString> name = attributeValue(face, styleNamespace, "name");
        const std::optional<QString> family = attributeValue(face, svgNamespace, "font-family");
        // A face lacking either attribute is left out; a later face of the same name replaces the
        // earlier one.
        if (name && family)
            m_fontFamilies.insert(*name, odfFontFamily(*family));
    }
}

StyleFormat OdtStyles::propertiesOf(const _xmlNode* style) const
{
    StyleFormat result;
    for (const xmlNode* child = style->children; child; child = child->next) {
        if (isElement(child, styleNamespace, "text-properties"))
            result.character = odtTextProperties(child, m_fontFamilies);
        else if (isElement(child, styleNamespace, "paragraph-properties"))
            result.paragraph = odtParagraphProperties(child);
    }
    return result;
}

void OdtStyles::addStyles(const _xmlNode* container)
{
    for (const xmlNode* element = container->children; element; element = element->next) {
        const QString family = attributeValue(element, styleNamespace, "family").value_or(QString());
        // A default style has no place in the tables searched by name, so it is dealt with here,
        // and those of families other than paragraph are passed over.
        if (isElement(element, styleNamespace, "default-style")) {
            if (family == QLatin1String("paragraph"))
                m_default = propertiesOf(element);
            continue;
        }
        if (!isElement(element, styleNamespace, "style"))
            continue;
        const QString name = attributeValue(element, styleNamespace, "name").value_or(QString());
        // The parent is kept by name only, so a style may precede its parent or come from a
        // different root; resolve() follows the link later.
        const DeclaredStyle style{propertiesOf(element),
                             attributeValue(element, styleNamespace, "parent-style-name").value_or(QString())};
        if (family == QLatin1String("paragraph"))
            m_declaredParagraphStyles.insert(name, style);
        else if (family == QLatin1String("text"))
            m_declaredTextStyles.insert(name, style);
    }
}

// The declared styles are kept, so calling this again after a further add() rebuilds both tables
// in full. Pointers handed out before then must not be used afterwards.
void OdtStyles::resolve()
{
    m_paragraphStyles = resolvedStyles(m_declaredParagraphStyles);
    m_textStyles = resolvedStyles(m_declaredTextStyles);
}

// The pointer leads into the resolved table and stays good only until the next resolve() or the
// end of this object.
const StyleFormat* OdtStyles::paragraphStyle(const QString& name) const
{
    const auto found = m_paragraphStyles.constFind(name);
    return found == m_paragraphStyles.cend() ? nullptr : &*found;
}

const StyleFormat* OdtStyles::textStyle(const QString& name) const
{
    const auto found = m_textStyles.constFind(name);
    return found == m_textStyles.cend() ? nullptr : &*found;
}

} // namespace tdr
