/*
 * Namespace URIs that the OpenDocument import code passes to the element and attribute helpers.
 * They are compared character by character with the URI a document declares, so a changed letter
 * would make matching elements go unnoticed.
 */
#pragma once
// The namespaces of OpenDocument text documents.

namespace tdr::odf {

inline constexpr const char* officeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr const char* textNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr const char* styleNamespace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr const char* tableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr const char* foNamespace = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr const char* svgNamespace = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr const char* xlinkNamespace = "http://www.w3.org/1999/xlink";

} // namespace tdr::odf
