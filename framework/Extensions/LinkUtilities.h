#pragma once
// Links in note text: whether a text is one link and which URL it names, a percent-escaped form
// for URLs, and the cleaned text the look-up command uses.
#include "Platform/NSRange.h"

#include <QString>
#include <optional>

class QUrl;

namespace tdr {

// Finds links in text; stands in for the platform's link data detector. A link is one of:
//  - a URL with a scheme and "//": "https://example.com/a?b#c", "ftp://host/file";
//  - "mailto:" followed by an e-mail address;
//  - an e-mail address: "someone@example.com" (a host of two or more labels, the last letters only);
//  - a web address without a scheme: a host starting "www.", or a host whose last label is a
//    two-letter country code or a common generic top-level domain (com, org, net, edu, gov, info,
//    io, app, dev and a few more), with an optional port and path: "example.org:8080/notes".
// A link never starts inside a word, an address or a path, and never contains white space or
// < > ". Trailing punctuation (. , ; : ! ? ' ") and closing brackets without an opening one in the
// link are left out of it, as in "see example.com." or "(www.example.com)".
class LinkDetector {
public:
    // The first link in `text`, or {NSNotFound, 0}.
    NSRange rangeOfFirstMatch(const QString& text) const;
};

// The URL parsed from the text as written, when the whole text is one link and the parser accepts
// it; otherwise none. A link without a scheme ("www.example.com") gives a URL without a scheme.
std::optional<QUrl> asValidURL(const QString& text);

// True exactly when asValidURL gives a URL.
bool isURL(const QString& text);

// The text with every byte that cannot stand in a URL percent-escaped (UTF-8, upper-case hex);
// the empty text comes back unchanged.
QString percentEscapedURLString(const QString& text);

// The text with form feeds as line feeds and attachment characters (U+FFFC) removed; empty when
// no letter, mark or digit is left.
QString drawingString(const QString& text);

} // namespace tdr
