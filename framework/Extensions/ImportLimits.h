#pragma once
// What one paste, drop or import takes in from outside at most. Each is checked before anything is
// read or made: a file by its size on disk, a clipboard item or a drag by how many notes, cards
// or files it names. Past a count the whole paste or drop is refused, with an alert that names
// the limit; a file past its size is not read.
#include <QtGlobal>

namespace tdr {

// A text document read into notes: one imported, dropped or pasted file, or an RTFD package's text.
inline constexpr qint64 maximumImportedTextFileBytes = qint64(16) << 20;

// The notes of one paste or drop of notes (a clipboard item or a drag from another board).
inline constexpr qsizetype maximumPastedNoteCount = 20000;
// Draftwell's cards, or its note objects, in one drop.
inline constexpr qsizetype maximumDroppedCardCount = 20000;
// The files one drop or paste names.
inline constexpr qsizetype maximumDroppedFileCount = 1000;

} // namespace tdr
