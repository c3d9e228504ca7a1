// RTF and RTFD of the chosen notes, made from the joined text of stringInfo by our own writers.
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/RTF/RTFDWriter.h"
#include "Platform/FileWrapper.h"
#include "Platform/TDRLocalize.h"

namespace tdr {

// Each export runs the chosen notes through stringInfo and hands the result to a writer; when no
// attributed text comes back (no index chosen, an empty board or no data source) the answer is
// nullopt and no writer runs. rtfData swaps images for the localized word, as its writer is given
// no attachments, while the RTFD path keeps them. rtfdData serializes the package that
// rtfdFileWrapper builds, and the two FromNotesAtIndexes functions forward to rtfData and
// rtfdFileWrapper.
std::optional<QByteArray> rtfData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& separator,
                                  const std::optional<RTFDocumentAttributes>& documentAttributes)
{
    const NotesStringInfo info = stringInfo(canvas, fromNotesAt, separator, TDRLocalize::string(QStringLiteral("Image")));
    if (!info.attributed)
        return std::nullopt;
    return RTFWriter::write(*info.attributed, documentAttributes.value_or(RTFDocumentAttributes()));
}

std::optional<QByteArray> rtfdData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& separator,
                                  const RTFDocumentAttributes& documentAttributes)
{
    const std::optional<FileWrapper> package = rtfdFileWrapper(canvas, fromNotesAt, separator, documentAttributes);
    if (!package)
        return std::nullopt;
    return package->serializedRepresentation();
}

std::optional<FileWrapper> rtfdFileWrapper(
    const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& separator,
    const std::optional<RTFDocumentAttributes>& documentAttributes)
{
    const NotesStringInfo info = stringInfo(canvas, fromNotesAt, separator, std::nullopt);
    // Tests for a missing text, not an empty one: chosen notes that yield nothing, such as
    // background shapes alone, still give a package.
    if (!info.attributed)
        return std::nullopt;
    return RTFDWriter::write(*info.attributed, info.attachments, documentAttributes.value_or(RTFDocumentAttributes()));
}

std::optional<QByteArray> RTFDataFromNotesAtIndexes(
    const TDRThoughtGroupView& canvas, const IndexSet& indexes, const std::optional<QString>& separator,
    const std::optional<RTFDocumentAttributes>& documentAttributes)
{
    // An absent separator becomes the empty one, which stringInfo reads as one line feed; passed
    // on as nullopt it would run the notes together, "AB" instead of "A" and "B" on two lines.
    return rtfData(canvas, indexes, separator.value_or(QString()), documentAttributes);
}

std::optional<FileWrapper> RTFDFileWrapperFromNotesAtIndexes(
    const TDRThoughtGroupView& canvas, const IndexSet& indexes, const std::optional<QString>& separator,
    const std::optional<RTFDocumentAttributes>& documentAttributes)
{
    return rtfdFileWrapper(canvas, indexes, separator.value_or(QString()), documentAttributes);
}

} // namespace tdr
