#pragma once
// Reading a document's "PrintSettings" element back into a print info.
#include <optional>

namespace tdr {

class PrintInfo;
class XMLElement;

// A new print info made from the element. It starts from the shared print info's print-panel
// choices, with every page setting at its default; each attribute present then sets its setting,
// in the order paper size, margins, paper name, orientation, pagination, scale, centring. An
// absent attribute leaves its setting alone; present but unreadable text sets the text forms'
// fallback (0.0, false, 0), except a paper size that is not usable (zero, negative, not finite
// or unreadable), which leaves the paper size alone so pagination never divides by it. Unknown
// attributes are ignored. Never fails in practice (the shared print info always has choices to
// start from) and logs nothing. TDRDataManager::printInfo(from:) forwards to it.
std::optional<PrintInfo> printInfo(const XMLElement& printSettings);

} // namespace tdr
