#pragma once
// libxml2 called directly: the baseline the XML layer and the document reader and writer are
// measured against.
#include <QByteArray>

#include <libxml/tree.h>

// The document as indented UTF-8 text, as libxml2 writes it by itself.
inline QByteArray serialisedWithLibXml2(xmlDocPtr doc)
{
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", 1);
    QByteArray bytes(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return bytes;
}
