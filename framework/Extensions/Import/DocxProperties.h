#pragma once
// The run and paragraph properties of a Word document ("w:rPr", "w:pPr") as format changes.
#include "Extensions/Import/FormatChanges.h"

namespace tdr {

class DocxNames;
class XMLElement;

CharacterFormatChanges docxRunProperties(const XMLElement& runProperties, const DocxNames& names);
ParagraphFormatChanges docxParagraphProperties(const XMLElement& paragraphProperties, const DocxNames& names);

} // namespace tdr
