#include "Platform/ThreadWait.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace tdr {

namespace {

// What one of the calls a thread may wait in takes: the argument holding a path or a file
// descriptor, if any.
enum class Subject { none, pathInFirst, pathInSecond, descriptorInFirst };

struct WaitingCall {
    long number;
    const char* name;
    Subject subject;
};

// The calls a thread is seen waiting in; others are named by their number.
const WaitingCall waitingCalls[] = {
    {SYS_read, "read", Subject::descriptorInFirst},
    {SYS_write, "write", Subject::descriptorInFirst},
    {SYS_pread64, "pread64", Subject::descriptorInFirst},
    {SYS_pwrite64, "pwrite64", Subject::descriptorInFirst},
    {SYS_readv, "readv", Subject::descriptorInFirst},
    {SYS_writev, "writev", Subject::descriptorInFirst},
#ifdef SYS_open
    {SYS_open, "open", Subject::pathInFirst},
#endif
    {SYS_openat, "openat", Subject::pathInSecond},
#ifdef SYS_openat2
    {SYS_openat2, "openat2", Subject::pathInSecond},
#endif
    {SYS_close, "close", Subject::descriptorInFirst},
    {SYS_fsync, "fsync", Subject::descriptorInFirst},
    {SYS_fdatasync, "fdatasync", Subject::descriptorInFirst},
    {SYS_flock, "flock", Subject::descriptorInFirst},
    {SYS_fcntl, "fcntl", Subject::descriptorInFirst},
    {SYS_ioctl, "ioctl", Subject::descriptorInFirst},
    {SYS_connect, "connect", Subject::descriptorInFirst},
    {SYS_accept4, "accept4", Subject::descriptorInFirst},
    {SYS_recvfrom, "recvfrom", Subject::descriptorInFirst},
    {SYS_recvmsg, "recvmsg", Subject::descriptorInFirst},
    {SYS_sendto, "sendto", Subject::descriptorInFirst},
    {SYS_sendmsg, "sendmsg", Subject::descriptorInFirst},
#ifdef SYS_poll
    {SYS_poll, "poll", Subject::none},
#endif
    {SYS_ppoll, "ppoll", Subject::none},
    {SYS_pselect6, "pselect6", Subject::none},
    {SYS_epoll_pwait, "epoll_pwait", Subject::none},
#ifdef SYS_epoll_wait
    {SYS_epoll_wait, "epoll_wait", Subject::none},
#endif
    {SYS_futex, "futex", Subject::none},
    {SYS_wait4, "wait4", Subject::none},
    {SYS_waitid, "waitid", Subject::none},
    {SYS_nanosleep, "nanosleep", Subject::none},
    {SYS_clock_nanosleep, "clock_nanosleep", Subject::none},
    {SYS_sync, "sync", Subject::none},
};

// The whole of a small /proc file, or nothing.
std::optional<std::string> readSmallFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::array<char, 1024> buffer{};
    ssize_t count;
    do
        count = ::read(descriptor, buffer.data(), buffer.size() - 1);
    while (count < 0 && errno == EINTR);
    ::close(descriptor);
    if (count < 0)
        return std::nullopt;
    return std::string(buffer.data(), size_t(count));
}

std::string taskFile(pid_t thread, const char* name)
{
    return "/proc/self/task/" + std::to_string(thread) + '/' + name;
}

// The call a thread is in: its number and its six arguments.
struct CallInProgress {
    long number = -1;
    std::array<unsigned long long, 6> arguments{};
};

// From /proc/…/syscall: "<number> <six arguments in hex> <stack> <address>" while the thread is
// in a call; "running", or "-1 …" outside any call, else.
std::optional<CallInProgress> callInProgress(const std::string& line)
{
    CallInProgress call;
    const char* cursor = line.c_str();
    char* end = nullptr;
    call.number = std::strtol(cursor, &end, 10);
    if (end == cursor || call.number < 0)
        return std::nullopt;
    for (unsigned long long& argument : call.arguments) {
        cursor = end;
        argument = std::strtoull(cursor, &end, 16);
        if (end == cursor)
            return std::nullopt;
    }
    return call;
}

// The text at `address` in this process's memory, read through /proc/self/mem so that memory
// no longer there is an error and not a crash; bounded to a path's longest.
std::optional<std::string> stringInOwnMemory(unsigned long long address)
{
    if (address == 0)
        return std::nullopt;
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0)
        return std::nullopt;
    std::vector<char> buffer(PATH_MAX);
    const ssize_t count = ::pread(memory, buffer.data(), buffer.size(), off_t(address));
    ::close(memory);
    if (count <= 0)
        return std::nullopt;
    const auto* terminator = static_cast<const char*>(std::memchr(buffer.data(), '\0', size_t(count)));
    if (!terminator)
        return std::nullopt;
    return std::string(buffer.data(), size_t(terminator - buffer.data()));
}

// What a file descriptor of this process is open on ("/home/…", "pipe:[5127]", "socket:[…]").
std::optional<std::string> descriptorTarget(unsigned long long descriptor)
{
    if (descriptor > unsigned(INT_MAX))
        return std::nullopt;
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    std::vector<char> buffer(PATH_MAX);
    const ssize_t count = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (count <= 0)
        return std::nullopt;
    return std::string(buffer.data(), size_t(count));
}

QString inQuotes(const std::string& text)
{
    return QStringLiteral("“") + QFile::decodeName(QByteArray::fromStdString(text)) + QStringLiteral("”");
}

QString describeCall(const CallInProgress& call, const std::string& callLine, pid_t thread)
{
    const WaitingCall* known = nullptr;
    for (const WaitingCall& candidate : waitingCalls)
        if (candidate.number == call.number)
            known = &candidate;
    if (!known)
        return QStringLiteral("system call %1").arg(call.number);
    QString description = QString::fromLatin1(known->name);
    std::optional<std::string> subject;
    switch (known->subject) {
    case Subject::none:
        break;
    case Subject::pathInFirst:
    case Subject::pathInSecond:
        subject = stringInOwnMemory(call.arguments[known->subject == Subject::pathInFirst ? 0 : 1]);
        // The path is only the call's while the thread is still in it: once it has gone on, the
        // memory read may hold anything.
        if (subject && readSmallFile(taskFile(thread, "syscall")) != callLine)
            subject.reset();
        break;
    case Subject::descriptorInFirst:
        subject = descriptorTarget(call.arguments[0]);
        break;
    }
    if (subject)
        description += QStringLiteral(" of ") + inQuotes(*subject);
    return description;
}

} // namespace

pid_t currentThreadId() { return pid_t(::syscall(SYS_gettid)); }

std::optional<ThreadActivity> threadActivity(pid_t thread)
{
    const std::optional<std::string> stat = readSmallFile(taskFile(thread, "stat"));
    if (!stat)
        return std::nullopt;
    // The name in parentheses may hold spaces and parentheses of its own; the fields after it do not.
    const size_t nameEnd = stat->rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    ThreadActivity activity;
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(stat->c_str() + nameEnd + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                    &activity.state, &userTicks, &systemTicks)
        != 3)
        return std::nullopt;
    activity.processorTicks = userTicks + systemTicks;
    return activity;
}

std::vector<pid_t> threadsOfProcess()
{
    std::vector<pid_t> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return threads;
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0)
            threads.push_back(pid_t(id));
    }
    ::closedir(tasks);
    return threads;
}

bool mayWaitForOwnThreads(pid_t thread)
{
    const std::optional<std::string> callLine = readSmallFile(taskFile(thread, "syscall"));
    if (!callLine)
        return true;
    const std::optional<CallInProgress> call = callInProgress(*callLine);
    if (!call)
        return false; // runs, or is between calls
    return call->number == SYS_futex
#ifdef SYS_futex_waitv
        || call->number == SYS_futex_waitv
#endif
        ;
}

QString describeThreadWait(pid_t thread)
{
    if (const std::optional<std::string> callLine = readSmallFile(taskFile(thread, "syscall"))) {
        if (const std::optional<CallInProgress> call = callInProgress(*callLine))
            return describeCall(*call, *callLine, thread);
        return QString();
    }
    // The system call is not told (a kernel without it, or a process others may not look into):
    // the kernel function the thread sleeps in, when the kernel names it.
    std::optional<std::string> kernelFunction = readSmallFile(taskFile(thread, "wchan"));
    if (!kernelFunction || kernelFunction->empty() || *kernelFunction == "0")
        return QString();
    while (!kernelFunction->empty() && kernelFunction->back() == '\n')
        kernelFunction->pop_back();
    return QStringLiteral("the kernel's ") + QString::fromStdString(*kernelFunction);
}

} // namespace tdr
