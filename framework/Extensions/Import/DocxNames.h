#pragma once
// The names of a Word document's XML, matched by namespace and local name: a document may bind the
// WordprocessingML namespace to any prefix ("w", "ns0") or make it the default namespace. Both the
// transitional and the strict namespaces are Word's.
#include "Extensions/XMLElement.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tdr {

class DocxNames {
public:
    // The names of the part whose root element this is; none when the root is in neither of
    // Word's namespaces.
    static std::optional<DocxNames> of(const XMLElement& root);

    // The element's local name when it is in Word's namespace; empty for any other element.
    QString localName(const XMLElement& element) const;
    bool is(const XMLElement& element, QAnyStringView localName) const;
    // The first direct child of that name in Word's namespace, and all of them.
    std::optional<XMLElement> child(const XMLElement& element, QAnyStringView localName) const;
    std::vector<XMLElement> children(const XMLElement& element, QAnyStringView localName) const;
    // An attribute in Word's namespace ("w:val" is attribute(element, "val")).
    std::optional<QString> attribute(const XMLElement& element, QAnyStringView localName) const;
    // The relationship an element names ("r:id"), in the relationships namespace of the same kind.
    std::optional<QString> relationshipID(const XMLElement& element) const;

private:
    DocxNames(const char* main, const char* relationships) : m_main(main), m_relationships(relationships) {}

    QByteArray m_main;
    QByteArray m_relationships;
};

} // namespace tdr
