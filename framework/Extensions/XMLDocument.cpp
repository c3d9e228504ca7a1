#include "Extensions/XMLDocument.h"

#include "Extensions/FileReading.h"
#include "Extensions/XMLStorage.h"

#include <QFile>

#include <libxml/tree.h>

namespace tdr {

XMLDocument::XMLDocument(_xmlDoc* doc)
    : m_doc(doc)
{
    XMLStorage::retainDocument(m_doc);
}

namespace {
// The document holds nothing but this element: it can serve as the new document as it is.
bool isSoleContent(xmlNodePtr root)
{
    xmlDocPtr doc = root->doc;
    return root->parent == reinterpret_cast<xmlNodePtr>(doc) && doc->children == root && !root->next && !root->prev;
}

void resetDeclaration(xmlDocPtr doc)
{
    xmlFree(const_cast<xmlChar*>(doc->version));
    doc->version = xmlStrdup(BAD_CAST "1.0");
    doc->standalone = -1;
}
} // namespace

XMLDocument::XMLDocument(XMLElement rootElement)
{
    xmlNodePtr root = rootElement.m_node;
    // With no other handle on its document, nothing can tell taking the element from copying it.
    if (root && XMLStorage::handleCount(root->doc) == 1 && isSoleContent(root)) {
        *this = adoptingRootElement(std::move(rootElement));
        return;
    }
    m_doc = XMLStorage::newDocument();
    XMLStorage::retainDocument(m_doc);
    if (!root)
        return; // a moved-from handle: an empty document
    if (xmlNodePtr copy = xmlDocCopyNode(root, m_doc, 1))
        xmlDocSetRootElement(m_doc, copy);
}

XMLDocument XMLDocument::adoptingRootElement(XMLElement rootElement)
{
    xmlNodePtr root = rootElement.m_node;
    // A document that no XMLDocument names yet can become the new document as it is.
    if (root && isSoleContent(root) && !XMLStorage::hasDocumentHandle(root->doc)) {
        resetDeclaration(root->doc);
        return XMLDocument(root->doc);
    }
    XMLDocument document(XMLStorage::newDocument());
    if (root) {
        xmlUnlinkNode(root);
        XMLStorage::moveSubtree(root, reinterpret_cast<xmlNodePtr>(document.m_doc));
    }
    return document;
}

std::optional<XMLDocument> XMLDocument::fromData(const QByteArray& data, XMLError* error)
{
    xmlDocPtr doc = parseXMLDocument(data.constData(), data.size(), error);
    if (!doc)
        return std::nullopt;
    return XMLDocument(doc);
}

std::optional<XMLDocument> XMLDocument::fromData(const QByteArray& data, const XMLStreamedChildren& streamed,
                                                 XMLError* error)
{
    xmlDocPtr doc = parseXMLDocument(data.constData(), data.size(), error, false, &streamed);
    if (!doc)
        return std::nullopt;
    return XMLDocument(doc);
}

std::optional<qsizetype> XMLDocument::mostChildElementsAtDepth(const QByteArray& data, int depth)
{
    return tdr::mostChildElementsAtDepth(data.constData(), data.size(), depth);
}

std::optional<XMLDocument> XMLDocument::fromFile(const QString& path, qint64 maximumBytes, XMLError* error)
{
    QString reason;
    const std::optional<QByteArray> data = readRegularFile(path, reason, maximumBytes);
    if (!data) {
        setXMLError(error, QStringLiteral("Could not read the file ") + path + QStringLiteral(": ") + reason);
        return std::nullopt;
    }
    return fromData(*data, error);
}

std::optional<XMLDocument> XMLDocument::fromFile(const QString& path, const XMLStreamedChildren& streamed,
                                                 qint64 maximumBytes, XMLError* error)
{
    QString reason;
    QFile file;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, maximumBytes);
    if (!opened) {
        setXMLError(error, QStringLiteral("Could not read the file ") + path + QStringLiteral(": ") + reason);
        if (error) {
            error->fileUnread = true;
            error->fileReason = reason;
        }
        return std::nullopt;
    }
    return fromOpenedFile(file, *opened, path, streamed, error);
}

std::optional<XMLDocument> XMLDocument::fromOpenedFile(QFile& file, const OpenedFileStatus& opened, const QString& path,
                                                       const XMLStreamedChildren& streamed, XMLError* error)
{
    // No more than the file said it holds when the bound passed it.
    const qint64 statedBytes = opened.size;
    qint64 total = 0;
    bool holdsMore = false;
    bool ended = false;
    const XMLReadFunction read = [&](char* buffer, int capacity) {
        // A byte past the size tells a file that holds more than it says, or grew since.
        const qint64 left = statedBytes - total;
        const qint64 piece = file.read(buffer, left < capacity ? left + 1 : capacity);
        if (piece < 0)
            return -1;
        ended = piece == 0;
        total += piece;
        holdsMore = total > statedBytes;
        return holdsMore ? -1 : int(piece);
    };
    xmlDocPtr doc = parseXMLDocument(read, error, &streamed);
    // What the parser left after the document is still the file's: read to its end, every byte
    // handed on, and its size checked as the parser's pieces are.
    if (doc && streamed.bytesRead) {
        char rest[16384];
        while (!ended && !holdsMore) {
            const int piece = read(rest, int(sizeof rest));
            if (piece <= 0)
                break;
            streamed.bytesRead(rest, piece);
        }
    }
    QString reason;
    if (file.error() != QFileDevice::NoError)
        reason = file.errorString();
    else if (!isUnchangedSinceOpened(file, opened, reason))
        ; // the reason says how
    else if (holdsMore)
        reason = moreThanItsSizeReason(statedBytes);
    // Ended short of its size with nothing changed: what was read is not what the size said.
    else if (ended && total < statedBytes)
        reason = changedWhileReadReason();
    if (!reason.isEmpty()) {
        if (doc)
            XMLDocument discarded(doc); // its only handle, so it goes
        setXMLError(error, QStringLiteral("Could not read the file ") + path + QStringLiteral(": ") + reason);
        if (error) {
            error->fileUnread = true;
            error->fileReason = reason;
        }
        return std::nullopt;
    }
    if (!doc)
        return std::nullopt;
    return XMLDocument(doc);
}

XMLDocument::XMLDocument(const XMLDocument& other)
    : m_doc(other.m_doc)
{
    if (m_doc)
        XMLStorage::retainDocument(m_doc);
}

XMLDocument& XMLDocument::operator=(const XMLDocument& other)
{
    if (other.m_doc)
        XMLStorage::retainDocument(other.m_doc);
    if (m_doc)
        XMLStorage::releaseDocument(m_doc);
    m_doc = other.m_doc;
    return *this;
}

XMLDocument& XMLDocument::operator=(XMLDocument&& other) noexcept
{
    if (this != &other) {
        if (m_doc)
            XMLStorage::releaseDocument(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
    }
    return *this;
}

XMLDocument::~XMLDocument()
{
    if (m_doc)
        XMLStorage::releaseDocument(m_doc);
}

std::optional<XMLElement> XMLDocument::rootElement() const
{
    if (xmlNodePtr root = xmlDocGetRootElement(m_doc))
        return XMLElement(root);
    return std::nullopt;
}

QByteArray XMLDocument::xmlDataWithPrettyPrint() const
{
    return serializeXML(reinterpret_cast<xmlNodePtr>(m_doc), true);
}

QByteArray XMLDocument::compactXmlData() const
{
    return serializeXML(reinterpret_cast<xmlNodePtr>(m_doc), false);
}

} // namespace tdr
