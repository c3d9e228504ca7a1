#pragma once
// The peak resident memory of this process, measured from a point on: the kernel's high-water
// mark (VmHWM) is set back to what is resident now, so a figure read later is the peak since then.
#include <QFile>

#include <algorithm>

namespace tdrbench {

// Resident kilobytes at their highest since the last reset (or since the process began), of this
// process's own address space: getrusage's ru_maxrss would not do, since a program started by
// another carries that one's peak over into its own.
inline long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Sets the high-water mark back to what is resident now.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The most memory any one of a benchmark's steps took: begin() before each step and end() after
// it, both while the timing is paused.
class PeakGrowth {
public:
    void begin()
    {
        resetPeakResident();
        m_start = peakResidentKilobytes();
    }
    void end() { m_mostMB = std::max(m_mostMB, double(peakResidentKilobytes() - m_start) / 1024); }
    double mostMB() const { return m_mostMB; }

private:
    long m_start = 0;
    double m_mostMB = 0;
};

} // namespace tdrbench
