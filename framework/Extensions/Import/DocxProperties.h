#pragma once
// The run and paragraph properties of a Word document ("w:rPr", "w:pPr") as format changes.
#include "Extensions/Import/FormatChanges.h"

namespace tdr {

class XMLElement;

CharacterFormatChanges docxRunProperties(const XMLElement& runProperties);
ParagraphFormatChanges docxParagraphProperties(const XMLElement& paragraphProperties);

} // namespace tdr
