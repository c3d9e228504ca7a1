/*
 * Turns the styles part of a Word document into formats that are ready to look up. The constructor
 * reads the document defaults, then collects every style that has an id with its own settings and
 * its parent's id, and passes the collection to resolvedStyles, which takes in the inherited
 * settings. The document defaults stay apart in m_defaults and are not mixed into the styles, so a
 * caller has to combine the two.
 */
#include "Extensions/Import/DocxStyles.h"

#include "Extensions/Import/DocxNames.h"
#include "Extensions/Import/DocxProperties.h"
#include "Extensions/XMLElement.h"

namespace tdr {

namespace {

// Serves styles and the two default wrappers alike, because each holds its "rPr" or "pPr" as a
// direct child.
StyleFormat propertiesOf(const XMLElement& element, const DocxNames& names)
{
    StyleFormat format;
    if (const std::optional<XMLElement> run = names.child(element, "rPr"))
        format.character = docxRunProperties(*run, names);
    if (const std::optional<XMLElement> paragraph = names.child(element, "pPr"))
        format.paragraph = docxParagraphProperties(*paragraph, names);
    return format;
}

} // namespace

DocxStyles::DocxStyles(const XMLElement& styles, const DocxNames& names)
{
    if (const std::optional<XMLElement> defaults = names.child(styles, "docDefaults")) {
        if (const std::optional<XMLElement> run = names.child(*defaults, "rPrDefault"))
            m_defaults.character = propertiesOf(*run, names).character;
        if (const std::optional<XMLElement> paragraph = names.child(*defaults, "pPrDefault"))
            m_defaults.paragraph = propertiesOf(*paragraph, names).paragraph;
    }
    QHash<QString, DeclaredStyle> declared;
    for (const XMLElement& element : names.children(styles, "style")) {
        const QString id = names.attribute(element, "styleId").value_or(QString());
        if (id.isEmpty())
            continue;
        DeclaredStyle style{propertiesOf(element, names), QString()};
        if (const std::optional<XMLElement> basedOn = names.child(element, "basedOn"))
            style.parent = names.attribute(*basedOn, "val").value_or(QString());
        // A repeated id replaces the earlier declaration.
        declared.insert(id, style);
        // Only a paragraph style can become the default; when several are marked, the last one
        // read wins.
        const std::optional<QString> isDefault = names.attribute(element, "default");
        if (names.attribute(element, "type") == QStringLiteral("paragraph")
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
