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

// The time one drop or paste of files may spend reading them (a binary Word document alone may
// take seconds); the files it has not read by then are linked (a drop) or named in an alert (a
// paste), unread.
inline constexpr int maximumFileReadingMilliseconds = 3000;
// The text one drop makes into notes, all together: dropped text (its bytes) or the text
// documents of a drop or a paste of files (each its size on disk or its characters, whichever is
// more). Laying out more takes seconds: 4 MiB of words take about 0.6 s, as one long word 1.1 s,
// and 16 MiB 2.3 s and 6.7 s (bench_OutsideInputBench). A drop of more is refused with an alert;
// the files past it are linked (a drop) or named (a paste), unread.
inline constexpr qint64 maximumDroppedTextBytes = qint64(4) << 20;
// The text of the notes one paste or drop brings, all together, in characters: the board's own
// notes, notes from another board, Draftwell's cards or note objects. A little under the bytes
// above, so laid out they cost no more; past it the whole is refused.
inline constexpr qsizetype maximumArrivingNoteCharacters = 4000000;
// The text of one paste, in bytes of the form read: plain text, RTF, a list of links, HTML or
// Markdown. Within it and the lines below, a paste onto the board or into the note editor ends in
// a few seconds (bench_OutsideInputBench, bench_NoteEditorPasteBench); past either the paste is
// refused whole (PastedTextBounds.h).
inline constexpr qsizetype maximumPastedTextBytes = qsizetype(4) << 20;
// The lines (paragraphs) of pasted or dropped text, each of which costs about what 40 characters
// cost. A final line break ends the last line and starts none.
inline constexpr qsizetype maximumPastedLineCount = 100000;
// What the note editor hands to Qt's HTML and Markdown readers: their bytes, their elements
// (paragraphs, list items, table cells; list items cost about the square of their number there),
// and among them pictures, each of which costs the length of the paragraph it stands in.
// Formatted text past any of them gives way to its plain text.
inline constexpr qsizetype maximumPastedFormattedTextBytes = qsizetype(512) << 10;
inline constexpr qsizetype maximumPastedFormattingElementCount = 4000;
inline constexpr qsizetype maximumPastedPictureCount = 32;

} // namespace tdr
