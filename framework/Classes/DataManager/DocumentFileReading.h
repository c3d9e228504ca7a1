#pragma once
// How large a board's document file may be to be read at all.
#include <QtGlobal>

namespace tdr {

// A board file larger than this is refused by its size before any of it is read (every reader of
// a board file: opening, reopening at launch, kept changes, importing note styles), so a huge or
// endless file cannot keep the program busy for minutes and gigabytes only to fail. The generated
// board of 1,000,000 notes (bench/BoardFileReadingBench.cpp: formatted text of one to five
// sentences, shapes, connections, labels) is 448 MB, 448 bytes a note; the bound leaves it 2.4
// times that, as much as the pictures of one board may take decoded (pictureBudgetBytes).
inline constexpr qint64 maximumBoardFileBytes = qint64(1) << 30;

} // namespace tdr
