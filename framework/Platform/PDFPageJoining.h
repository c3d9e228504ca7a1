#pragma once
// Joins pages of PDF documents made by Qt's PDF writer into one document: the pages named, in the
// order named, each with what it uses (its contents, fonts, pictures, graphics states), under the
// first document's information (title, creator, date). A PDF job that writes its pages into
// several writers at once, so that each compresses its pages on a thread of its own, makes its one
// file this way.
//
// Only what that writer makes is understood: one cross-reference table at the end, every object
// written out in the file (no object streams), a catalog that holds the page tree alone (and
// perhaps an empty dictionary of names) and a page tree of pages only. Anything else gives none,
// and the caller prints into one writer instead. Objects are copied byte for byte, streams
// untouched, under new numbers; pages not named, and what they alone use, are left out.
#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

namespace tdr {

struct PDFPageReference {
    std::size_t document = 0; // into the documents joined
    int page = 0; // from 0, in that document's page tree
};

std::optional<QByteArray> joinPDFPages(const std::vector<QByteArray>& documents,
                                       const std::vector<PDFPageReference>& pages);

} // namespace tdr
