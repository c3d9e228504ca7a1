#pragma once
// SIGTERM (the desktop ending the session, a service manager, `kill`), SIGHUP (the terminal the
// program was started from closing) and SIGINT (Ctrl+C in it) end the program as Quit does, with
// nobody to answer: ORLApplication::terminateUnattended ends the event loop and every
// loop nested in it, and the program keeps every change and exits with status 0. The handler only
// notes the signal and writes to a pipe that the main thread watches, so the signal is taken
// wherever the program is: idle, inside an alert's or a dialog's own loop, or while the launch
// still opens boards (once a loop runs); an event filter on the application takes it at the next
// event too, so a long batch of window events does not hold it up, and drops the painting that
// nobody will see once the ending has begun. A second signal changes nothing: the first one's ending is under way, and cutting
// it short could lose what it is writing. A signal ignored when the program started (`nohup`, a
// background job of a script) stays ignored. A main thread held where it cannot hear the signal
// does not keep the program alive: HeldEndingWatch.h ends it a few seconds later.
namespace tdr {

class ORLApplication;

// Installs the handler for the application's life; once per process (later calls do nothing).
void quitOnTerminationSignal(ORLApplication& application);

// Whether the application is ending, the ending begun now (ORLApplication::terminateUnattended)
// when a signal has come that no loop has taken yet. Cheap, and right from the moment the handler
// ran: work that runs outside any event loop (the launch opening boards) asks it between steps.
bool takePendingTerminationSignal(ORLApplication& application);

} // namespace tdr
