#pragma once
// SIGTERM (the session ending, a service manager, `kill`) ends the program as the desktop ending
// the session does: the event loop returns, and every open board keeps its changes without
// asking before the program exits with status 0. The handler only writes to a pipe that the main
// thread watches; a second SIGTERM, once the first has been taken, ends the program at once.
namespace tdr {

class ORLApplication;

// Installs the handler for the application's life; once per process (later calls do nothing).
void quitOnTerminationSignal(ORLApplication& application);

} // namespace tdr
