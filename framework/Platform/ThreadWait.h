#pragma once
// What a thread of this process is doing, as the kernel tells it (/proc/self/task/<id>): whether
// it runs, and what it waits in, to tell a process that waits on its own threads from one held
// outside it, and for a log line about a thread that does not move. Safe to call
// from any thread about any other thread of the process; nothing here stops or changes the thread
// looked at.
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace tdr {

// The calling thread's kernel id, for asking about it from another thread later.
pid_t currentThreadId();

struct ThreadActivity {
    // The kernel's letter: 'R' running, 'S' waiting for something that may never come, 'D' in
    // disk or device work that the kernel does not let anything interrupt, …
    char state = '?';
    // Processor time used so far, user and system, in the kernel's clock ticks.
    unsigned long long processorTicks = 0;
};
// None when the thread is gone or the system does not tell.
std::optional<ThreadActivity> threadActivity(pid_t thread);

// The kernel ids of every thread of this process, the caller's included; empty when the system
// does not tell.
std::vector<pid_t> threadsOfProcess();

// Whether what the thread waits in is something another thread of this process may end: a futex
// (a lock, a condition, a thread joined), or a wait the system does not name. False while it
// waits on something outside the process (a file, a pipe, a device, a socket, a timer), or runs.
bool mayWaitForOwnThreads(pid_t thread);

// What the thread waits in, as a person reads it: the system call and what it is about, such as
// "openat of “/tmp/pipe”" or "read of “pipe:[5127]”", the call's number when it has no name here,
// the kernel function it sleeps in when the system call cannot be read, and empty when nothing can
// be told (the thread is gone, or runs). A path is read from this process's own memory without
// trusting it: bounded, and only while the thread is still in the same call.
QString describeThreadWait(pid_t thread);

} // namespace tdr
