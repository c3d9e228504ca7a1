/*
 * Settles which of Word's two XML vocabularies a part uses and answers name lookups within it.
 * DocxNames::of compares the root's namespace with both main URIs and stores the matching pair;
 * the other methods compare with what was stored. An object made for a transitional part therefore
 * finds nothing in a strict one, so each part needs names taken from its own root.
 */
#include "Extensions/Import/DocxNames.h"

namespace tdr {

namespace {

struct Namespaces {
    const char* main;
    const char* relationships;
};

constexpr Namespaces transitional{"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships"};
constexpr Namespaces strict{"http://purl.oclc.org/ooxml/wordprocessingml/main",
                            "http://purl.oclc.org/ooxml/officeDocument/relationships"};

} // namespace

std::optional<DocxNames> DocxNames::of(const XMLElement& root)
{
    const QString uri = root.namespaceURI();
    for (const Namespaces& kind : {transitional, strict})
        if (uri == QLatin1String(kind.main))
            return DocxNames(kind.main, kind.relationships);
    return std::nullopt;
}

// The empty result lets callers compare plain names without a namespace test of their own: a
// drawing's "p" comes back empty and is not taken for a paragraph.
QString DocxNames::localName(const XMLElement& element) const
{
    return element.namespaceURI() == QLatin1String(m_main) ? element.localName() : QString();
}

bool DocxNames::is(const XMLElement& element, QAnyStringView localName) const
{
    return element.isNamed(QUtf8StringView(m_main), localName);
}

std::optional<XMLElement> DocxNames::child(const XMLElement& element, QAnyStringView localName) const
{
    return element.firstChildElement(QUtf8StringView(m_main), localName);
}

std::vector<XMLElement> DocxNames::children(const XMLElement& element, QAnyStringView localName) const
{
    std::vector<XMLElement> result;
    element.enumerateChildElements([&](const XMLElement& child) {
        if (is(child, localName))
            result.push_back(child);
    });
    return result;
}

std::optional<QString> DocxNames::attribute(const XMLElement& element, QAnyStringView localName) const
{
    return element.attribute(QUtf8StringView(m_main), localName);
}

std::optional<QString> DocxNames::relationshipID(const XMLElement& element) const
{
    // "r:id" lies in the relationships namespace, so a lookup through attribute(), which uses the
    // main one, would miss it.
    return element.attribute(QUtf8StringView(m_relationships), "id");
}

} // namespace tdr
