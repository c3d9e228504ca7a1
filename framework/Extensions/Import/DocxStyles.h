#pragma once
// The styles of a Word document ("word/styles.xml"): the document defaults, and each style with
// everything it inherits through "w:basedOn" already taken in.
#include "Extensions/Import/FormatChanges.h"

#include <QHash>
#include <QString>

namespace tdr {

class DocxNames;
class XMLElement;

class DocxStyles {
public:
    DocxStyles() = default;
    // From the "w:styles" root element and its part's names; what it does not hold stays unset.
    DocxStyles(const XMLElement& styles, const DocxNames& names);

    const StyleFormat& defaults() const { return m_defaults; }
    // The style with that id; none when there is no such style.
    const StyleFormat* style(const QString& id) const;
    // The paragraph style of paragraphs that name none.
    const StyleFormat* defaultParagraphStyle() const { return style(m_defaultParagraphStyle); }

private:
    StyleFormat m_defaults;
    QHash<QString, StyleFormat> m_styles;
    QString m_defaultParagraphStyle;
};

} // namespace tdr
