#pragma once
// The ending a signal asks for (TerminationSignal.h) runs on the main thread, so a main thread held
// in a call that does not return (opening a FIFO nobody writes to, a lock another process keeps)
// never hears the signal, and the program would stay. This watch, a thread of its own that the
// signal handler wakes, ends such a program: once the program has shown no sign of life for
// heldAllowance since the signal, it logs how long the main thread was held and in what, and ends
// the process at once (no destructor runs: any of them could wait on the same thing) with the
// status a signal's ending has. Nothing is saved from here, as the boards belong to the main
// thread; each keeps what its last save or autosave wrote.
//
// Signs of life: the main thread noting progress (each event delivered, each board kept while the
// program ends), using processor time, or doing disk work, which the kernel does not let anything
// cut short anyway; and, while the main thread waits on a lock or a condition (the ending waiting
// for a save under way on a thread of the pool), any other thread of the program doing the same.
// A program that waits for its own work, however long that takes, therefore always ends its own
// way and keeps every change; one that waits on something outside it ends all the same.
#include <chrono>

namespace tdr {

inline constexpr std::chrono::seconds heldAllowance{3};

// Starts the watch, asleep until a signal; once per process (later calls do nothing). On the main
// thread, before the handler that wakes it is installed.
void startHeldEndingWatch();

// From the signal handler: async-signal-safe. The first signal is the one the log names.
void wakeHeldEndingWatch(int signalNumber) noexcept;

// From the main thread while it works toward the end; cheap.
void noteMainThreadProgress() noexcept;

} // namespace tdr
