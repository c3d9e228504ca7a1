#pragma once
// XML elements of the older files the application's helpers read and write: a font, the expanded
// items of an outline, and print settings. Texts go through the XML layer (and its XML-valid
// filter); numbers use the helpers' own text forms (HXValueTextForms.h), in the C locale.
#include "Extensions/XMLElement.h"

#include <QFont>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace tdr {

class PrintInfo;

// <Font Name="…" Size="…"/> (the element named `name`, "Font" when none): the font's family with
// the characters XML forbids removed and its size by HXStringFromFloat; "Helvetica" and 12 for
// no font.
XMLElement HXXMLElementFromFont(const std::optional<QFont>& font, const std::optional<QString>& name = std::nullopt);
// With both "Name" and "Size": the installed family of that name at that size (0 counts as 12),
// none when no such family is installed. Without the element or either attribute: the user's
// standard font at its own size.
std::optional<QFont> HXFontFromXMLElement(const std::optional<XMLElement>& element);

// <ExpandedState><ItemID>3</ItemID>…</ExpandedState> (named `name`, "ExpandedState" when none):
// one child per number of the list, in order; entries that are not numbers are skipped.
XMLElement HXXMLElementFromOutlineExpandedState(const QVariantList& itemIDs,
                                                const std::optional<QString>& name = std::nullopt);
// The integer of each child element that has text, in order; empty for no element.
std::vector<qint64> HXOutlineExpandedStateFromXMLElement(const std::optional<XMLElement>& element);

// <PrintSettings …/> (named `name`, "PrintSettings" when none) with the print info's paper size,
// margins, paper name ("Letter" when none), orientation, pagination, scale, centring, and each
// print-panel choice it has; no attributes without a print info.
XMLElement HXXMLElementFromPrintInfo(const PrintInfo* printInfo, const std::optional<QString>& name = std::nullopt);
// A print info starting from the shared one, each attribute present setting its value; a paper
// size no page can be laid out on, and numbers that are not finite, leave the shared value. No
// element: the shared print info.
PrintInfo HXPrintInfoFromXMLElement(const std::optional<XMLElement>& element);

} // namespace tdr
