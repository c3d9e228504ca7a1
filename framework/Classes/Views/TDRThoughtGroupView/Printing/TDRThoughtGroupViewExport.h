#pragma once
// The canvas's text exports of chosen notes: one string a note, the joined rich and plain text,
// RTF and RTFD. They read the board only through the canvas (its data source, note kinds,
// rich-text switch and default note attributes) and change nothing; the notes are taken in
// cluster order (indexArrayOfNotesOrdered).
//
// Free functions over the canvas rather than members, so the canvas's header (included by most
// of the program) stays as it is; TDRThoughtGroupView::stringInfo is the first of them with the
// pictures' files left out.
#include "Extensions/RTF/RTFWriter.h"
#include "Platform/AttributedString.h"
#include "Platform/IndexSet.h"

#include <QStringList>
#include <optional>

namespace tdr {

class FileWrapper;
class TDRThoughtGroupView;
class XMLElement;
struct TDRItemNode;

// The chosen notes joined: background shapes left out; pictures in the rich half only, as an
// attachment character standing for a file (named by the data source, else "image_N.ext" with N
// counting from 0 in each call) or as the substitute text without attributes. Between two pieces
// really added: nothing (no separator), a line feed (empty separator), or "\n" S "\n" with S
// centred. Both halves are none for an empty choice, an empty board or no data source.
struct NotesStringInfo {
    std::optional<AttributedString> attributed;
    std::optional<QString> plain;
    TextAttachments attachments; // in `attributed`
};
NotesStringInfo stringInfo(const TDRThoughtGroupView& canvas, const IndexSet& forNotesAt,
                           const std::optional<QString>& separator, const std::optional<QString>& substituteImagesWithText);

// The same with no separator and no substitute text.
struct NotesPlainStringInfo {
    std::optional<AttributedString> attributed;
    std::optional<QString> plainText;
};
NotesPlainStringInfo stringInfo(const TDRThoughtGroupView& canvas, const IndexSet& forNotesAt);

// The plain text of each chosen text note, one entry a note (empty texts too).
QStringList strings(const TDRThoughtGroupView& canvas, const IndexSet& forNotesAt);

// The text list: the texts of strings(), one line feed between two and none after the last, in
// UTF-8; none for an empty choice.
std::optional<QByteArray> textListData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt);
// The application's form.
std::optional<QByteArray> textListDataFromNotesAtIndexes(const TDRThoughtGroupView& canvas, const IndexSet& indexes);

// OPML 1.0 of the chosen notes' tree (strings only), pretty-printed: a head with the title and
// the creation date, a body with one outline a top-level item. Background shapes become outlines
// titled "Shape", "Shape 1", … in document order (the renderer's exportShapeNumber, reset here),
// holding the outlines of their notes; a shape with nothing on it gives nothing and takes no
// number. With the notes field, a note's text is its 50-character title and "_note" its whole
// text. Every value passes the XML-valid filter. An empty choice gives an empty body.
std::optional<QByteArray> opmlData(TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& title,
                                   bool addNotesField);
// The application's form.
std::optional<QByteArray> opmDataFromNotesAtIndexes(TDRThoughtGroupView& canvas, const IndexSet& indexes,
                                                    const QString& title, bool addNotesField);
// The outline of one item of the tree; none for an empty group or a note without text.
std::optional<XMLElement> opmlElementForItem(TDRThoughtGroupView& canvas, const TDRItemNode& item, bool addNotesField);

// RTF of the joined text, each picture replaced by the localised word "Image"; RTFD with the
// pictures as files, as a folder or as our flat form of it (the clipboard's RTFD). None when
// stringInfo gives none. Missing document attributes are empty.
std::optional<QByteArray> rtfData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& separator,
                                  const std::optional<RTFDocumentAttributes>& documentAttributes);
std::optional<QByteArray> rtfdData(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt, const QString& separator,
                                   const RTFDocumentAttributes& documentAttributes);
std::optional<FileWrapper> rtfdFileWrapper(const TDRThoughtGroupView& canvas, const IndexSet& fromNotesAt,
                                           const QString& separator,
                                           const std::optional<RTFDocumentAttributes>& documentAttributes);
// The application's forms: a missing separator is empty.
std::optional<QByteArray> RTFDataFromNotesAtIndexes(const TDRThoughtGroupView& canvas, const IndexSet& indexes,
                                                    const std::optional<QString>& separator,
                                                    const std::optional<RTFDocumentAttributes>& documentAttributes);
std::optional<FileWrapper> RTFDFileWrapperFromNotesAtIndexes(const TDRThoughtGroupView& canvas, const IndexSet& indexes,
                                                             const std::optional<QString>& separator,
                                                             const std::optional<RTFDocumentAttributes>& documentAttributes);

} // namespace tdr
