#pragma once
// Which way a find goes through the notes. The find panel class takes this type over as
// TDRThoughtGroupFindPanel::Direction.

namespace tdr {

enum class FindDirection { forwards, backwards };

} // namespace tdr
