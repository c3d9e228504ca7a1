#pragma once
// A request, for the whole process, that the boards being read stop: the program is ending, and a
// large board would hold the end up for as long as its reading and first layout take. Made from a
// signal handler (async-signal-safe); asked, cheaply, by whatever thread reads or lays out a board
// (the document reader every piece of the file, the canvas's first layout every few thousand
// notes). A board whose reading stops is not opened: it had no changes to keep. A paint for the
// window asks it too, among a board's connection lines, and ends there: nobody will see it.
namespace tdr {

// Async-signal-safe. Stays made for the life of the process.
void requestReadingStop() noexcept;
// Any thread.
bool readingStopRequested() noexcept;

// For tests: the request withdrawn.
void withdrawReadingStopForTesting() noexcept;
// For tests: called on the reading thread each time a reader asks, before the answer is read;
// null calls nothing.
void setReadingStopQuestionForTesting(void (*asked)()) noexcept;

} // namespace tdr
