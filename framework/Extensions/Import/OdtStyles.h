#pragma once
// The paragraph and text styles of an OpenDocument text document, from "styles.xml" and the
// automatic styles of "content.xml", each with everything it inherits through
// "style:parent-style-name" already taken in.
#include "Extensions/Import/FormatChanges.h"

#include <QHash>
#include <QString>

struct _xmlNode;

namespace tdr {

class OdtStyles {
public:
    // Adds the font faces and styles below an "office:document-styles" or
    // "office:document-content" root; a later style of the same family and name replaces an
    // earlier one. Call resolve() after the last.
    void add(const _xmlNode* root);
    void resolve();

    // The default paragraph style ("style:default-style").
    const StyleFormat& defaultParagraphStyle() const { return m_default; }
    // A paragraph or text style by name; none when there is no such style.
    const StyleFormat* paragraphStyle(const QString& name) const;
    const StyleFormat* textStyle(const QString& name) const;

private:
    void addStyles(const _xmlNode* container);
    void addFontFaces(const _xmlNode* container);
    StyleFormat propertiesOf(const _xmlNode* style) const;

    QHash<QString, QString> m_fontFamilies; // font face name to family
    QHash<QString, DeclaredStyle> m_declaredParagraphStyles;
    QHash<QString, DeclaredStyle> m_declaredTextStyles;
    QHash<QString, StyleFormat> m_paragraphStyles;
    QHash<QString, StyleFormat> m_textStyles;
    StyleFormat m_default;
};

} // namespace tdr
