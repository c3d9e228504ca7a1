#include "Platform/SettingsValues.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSettings>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdr {

namespace {

// Values of a kind without its own comparison (a custom type Qt stored whole) compare by the
// bytes Qt streams them as.
QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

bool isSameValue(const QVariant& one, const QVariant& other)
{
    return one.metaType() == other.metaType() && (one == other || streamed(one) == streamed(other));
}

bool writeAll(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t piece = ::write(descriptor, data, size_t(left));
        if (piece < 0 && errno == EINTR)
            continue;
        if (piece <= 0)
            return false;
        data += piece;
        left -= piece;
    }
    return true;
}

} // namespace

SettingsValues settingsValues(const QSettings& settings)
{
    SettingsValues values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

std::optional<SettingsValues> settingsValues(const QByteArray& bytes, QString& reason)
{
    const int descriptor = ::memfd_create("tandrel-settings", MFD_CLOEXEC);
    if (descriptor < 0 || !writeAll(descriptor, bytes)) {
        reason = qt_error_string(errno);
        if (descriptor >= 0)
            ::close(descriptor);
        return std::nullopt;
    }
    // Qt keeps what it read of a path and takes it again, unread, for a file there of the same
    // size and time: the numbers of memory files come back, so each is given a time of its own.
    static std::atomic<qint64> reads{0};
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(++reads), 0}};
    ::futimens(descriptor, times);
    SettingsValues values;
    {
        const QSettings settings(QStringLiteral("/proc/self/fd/%1").arg(descriptor), QSettings::IniFormat);
        values = settingsValues(settings);
    }
    ::close(descriptor);
    return values;
}

SettingsChanges settingsChanges(const SettingsValues& before, const SettingsValues& after)
{
    SettingsChanges changes;
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
        const auto earlier = before.constFind(entry.key());
        if (earlier == before.cend() || !isSameValue(*earlier, entry.value()))
            changes.insert(entry.key(), entry.value());
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        if (!after.contains(entry.key()))
            changes.insert(entry.key(), std::nullopt);
    return changes;
}

void applySettingsChanges(const SettingsChanges& changes, QSettings& settings)
{
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change.value())
            settings.setValue(change.key(), *change.value());
        else
            settings.remove(change.key());
    }
}

} // namespace tdr
