/*
 * Keeps libxml2 documents alive by counting the handles into them, and compares and builds
 * qualified names. A document must go through manage once before its handles are counted, since
 * the counts hang on its _private. A handle on an element is counted on the node and in the
 * document's storage: the storage decides when the document is freed, the node's count whether
 * dropNode may free a subtree or must park it in m_orphans. moveSubtree carries the counts along
 * when nodes change document.
 */
#include "Extensions/XMLStorage.h"

#include "Extensions/XMLElement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tdr {

namespace {
// An element node's `_private`: its handle count shifted left by one, and the orphan flag.
constexpr std::uintptr_t orphanFlag = 1;
// Three handles on an orphan read 7: halving gives 3, and counting in twos leaves the flag alone.
constexpr std::uintptr_t oneHandle = 2;

std::uintptr_t marksOf(xmlNodePtr node)
{
    return reinterpret_cast<std::uintptr_t>(node->_private);
}

void setMarks(xmlNodePtr node, std::uintptr_t marks)
{
    node->_private = reinterpret_cast<void*>(marks);
}

// Handles on the element nodes of a subtree, walked without recursion.
qsizetype handlesInSubtree(xmlNodePtr top)
{
    qsizetype handles = 0;
    xmlNodePtr node = top;
    while (node) {
        handles += qsizetype(marksOf(node) / oneHandle);
        xmlNodePtr next = node->children;
        while (next && next->type != XML_ELEMENT_NODE)
            next = next->next;
        if (!next) {
            // With no element below, climb until a node has an element sibling after it; stopping
            // at top keeps the walk out of top's own siblings.
            for (xmlNodePtr up = node; up && up != top && !next; up = up->parent) {
                next = up->next;
                while (next && next->type != XML_ELEMENT_NODE)
                    next = next->next;
            }
        }
        node = next;
    }
    return handles;
}
} // namespace

XMLStorage::~XMLStorage()
{
    // Orphans hang on no tree, so xmlFreeDoc would miss them; they go first because xmlFreeNode
    // looks into their document.
    for (xmlNodePtr orphan : m_orphans)
        xmlFreeNode(orphan);
    xmlFreeDoc(m_doc);
}

xmlDocPtr XMLStorage::newDocument()
{
    prepareXMLLibrary();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    manage(doc);
    return doc;
}

void XMLStorage::manage(xmlDocPtr doc)
{
    doc->_private = new XMLStorage(doc);
}

void XMLStorage::retain(xmlDocPtr doc)
{
    ++of(doc)->m_handles;
}

void XMLStorage::release(xmlDocPtr doc)
{
    XMLStorage* storage = of(doc);
    // Only a fall to zero deletes: a new document with no handle yet stays alive until one is
    // taken and released.
    if (--storage->m_handles == 0)
        delete storage;
}

void XMLStorage::retain(xmlNodePtr element)
{
    setMarks(element, marksOf(element) + oneHandle);
    retain(element->doc);
}

void XMLStorage::release(xmlNodePtr element)
{
    // The node is marked first: releasing the last handle frees the document and the node with it.
    setMarks(element, marksOf(element) - oneHandle);
    release(element->doc);
}

qsizetype XMLStorage::handleCount(xmlDocPtr doc)
{
    return of(doc)->m_handles;
}

void XMLStorage::releaseKeepingDocument(xmlDocPtr doc)
{
    --of(doc)->m_handles;
}

XMLElement XMLStorage::handle(xmlNodePtr element)
{
    return XMLElement(element);
}

void XMLStorage::retainDocument(xmlDocPtr doc)
{
    ++of(doc)->m_documentHandles;
    retain(doc);
}

void XMLStorage::releaseDocument(xmlDocPtr doc)
{
    // Lowered first, as release may delete the storage.
    --of(doc)->m_documentHandles;
    release(doc);
}

bool XMLStorage::hasDocumentHandle(xmlDocPtr doc)
{
    return of(doc)->m_documentHandles > 0;
}

void XMLStorage::adoptOrphan(xmlNodePtr node)
{
    // Listed twice, the node would be freed twice in the destructor.
    if (marksOf(node) & orphanFlag)
        return;
    setMarks(node, marksOf(node) | orphanFlag);
    of(node->doc)->m_orphans.push_back(node);
}

void XMLStorage::releaseOrphan(xmlNodePtr node)
{
    if (!(marksOf(node) & orphanFlag))
        return;
    setMarks(node, marksOf(node) & ~orphanFlag);
    std::vector<xmlNodePtr>& orphans = of(node->doc)->m_orphans;
    // The flag is set only while the node is listed, so find succeeds. Nothing is freed here: the
    // caller has to attach the node or free it.
    orphans.erase(std::find(orphans.begin(), orphans.end(), node));
}

void XMLStorage::dropNode(xmlNodePtr node)
{
    xmlUnlinkNode(node);
    // A node already on the orphan list stays there even without handles, or the list would keep a
    // pointer to freed memory.
    if (node->type == XML_ELEMENT_NODE && (handlesInSubtree(node) > 0 || (marksOf(node) & orphanFlag)))
        adoptOrphan(node);
    else
        xmlFreeNode(node);
}

void XMLStorage::moveSubtree(xmlNodePtr node, xmlNodePtr newParent)
{
    // Read before the move, which changes the node's doc; releaseOrphan needs the old one too.
    XMLStorage* source = of(node->doc);
    releaseOrphan(node);
    const qsizetype handles = handlesInSubtree(node);
    // The subtree takes its new document; namespaces declared outside it are declared again inside.
    if (newParent->type == XML_DOCUMENT_NODE)
        xmlDocSetRootElement(reinterpret_cast<xmlDocPtr>(newParent), node);
    else
        xmlAddChild(newParent, node);
    // Has to come before the old document may go, as the nodes can still point at namespaces
    // declared there.
    xmlReconciliateNs(newParent->doc, node);
    // With 5 handles on the old document and 2 of them in the subtree, 3 stay behind; had there
    // been only those 2, it is freed.
    of(newParent->doc)->m_handles += handles;
    source->m_handles -= handles;
    if (source->m_handles == 0)
        delete source;
}

void setXMLError(XMLError* error, const QString& message, int line, int column)
{
    if (error)
        *error = XMLError{message, line, column, false, QString()};
}

// ---- Names -----------------------------------------------------------------------------------

XMLName::XMLName(QAnyStringView name)
{
    name.visit([this](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            m_bytes.append(view.data(), view.size());
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (ascii) {
                m_bytes.append(view.data(), view.size());
            } else {
                const QByteArray utf8 = QString(view).toUtf8();
                m_bytes.append(utf8.constData(), utf8.size());
            }
        } else {
            const QByteArray utf8 = view.toUtf8();
            m_bytes.append(utf8.constData(), utf8.size());
        }
    });
    m_bytes.append('\0');
}

bool XMLName::matches(const xmlNs* ns, const xmlChar* localName) const
{
    const char* name = m_bytes.constData();
    const qsizetype length = size();
    if (ns && ns->prefix) {
        const size_t prefixLength = std::strlen(reinterpret_cast<const char*>(ns->prefix));
        // For prefix "a" and name "a:b", 1 is less than 3, so the byte at 1 can be read; it is the
        // colon, and "b" is left to compare. A node without a prefix is compared with the whole
        // name.
        if (qsizetype(prefixLength) >= length || name[prefixLength] != ':'
            || std::memcmp(name, ns->prefix, prefixLength) != 0)
            return false;
        name += prefixLength + 1;
    }
    return xmlStrEqual(BAD_CAST name, localName);
}

// A UTF-8 or ASCII Latin-1 name is only pointed at, so the caller's bytes must outlive this
// object.
XMLNameView::XMLNameView(QAnyStringView name)
{
    name.visit([this](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            m_data = view.data();
            m_size = view.size();
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            if (std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                m_data = view.data();
                m_size = view.size();
            } else {
                m_converted = QString(view).toUtf8();
            }
        } else {
            m_converted = view.toUtf8();
        }
    });
    // Still null after a conversion, whose bytes live in m_converted.
    if (!m_data) {
        m_data = m_converted.constData();
        m_size = m_converted.size();
    }
}

bool XMLNameView::matches(const xmlNs* ns, const xmlChar* localName) const
{
    const char* name = m_data;
    qsizetype length = m_size;
    if (ns && ns->prefix) {
        const qsizetype prefixLength = qsizetype(std::strlen(reinterpret_cast<const char*>(ns->prefix)));
        if (prefixLength >= length || name[prefixLength] != ':' || std::memcmp(name, ns->prefix, size_t(prefixLength)) != 0)
            return false;
        name += prefixLength + 1;
        length -= prefixLength + 1;
    }
    // Compared up to the node name's end: no byte past it is read.
    for (qsizetype i = 0; i < length; ++i) {
        if (localName[i] == 0 || localName[i] != static_cast<unsigned char>(name[i]))
            return false;
    }
    // The name "ab" passes the loop against "abc" and fails here on the "c".
    return localName[length] == 0;
}

QString qualifiedName(const xmlNs* ns, const xmlChar* localName)
{
    const QString local = QString::fromUtf8(reinterpret_cast<const char*>(localName));
    if (ns && ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(ns->prefix)) + QLatin1Char(':') + local;
    return local;
}

} // namespace tdr
