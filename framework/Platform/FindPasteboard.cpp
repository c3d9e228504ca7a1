/*
 * Keeps one search text, in the clipboard's find buffer or in a mutex-guarded value of this
 * process. Reading, setting and clearing each ask platformFindBuffer() anew which of the two to
 * use, and nothing is copied from one to the other.
 */
#include "Platform/FindPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <mutex>

namespace tdr::FindPasteboard {

namespace {

std::mutex processValueMutex;
std::optional<QString> processValue;

// The platform's find buffer, when there is one and this is the thread that may use it.
QClipboard* platformFindBuffer()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application, or off its thread, the clipboard is left alone and the caller
    // falls through to the process value.
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && clipboard->supportsFindBuffer() ? clipboard : nullptr;
}

} // namespace

std::optional<QString> string()
{
    if (QClipboard* clipboard = platformFindBuffer()) {
        const QMimeData* data = clipboard->mimeData(QClipboard::FindBuffer);
        // A find buffer holding something other than text reads as none, not as an empty string.
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }
    const std::lock_guard lock(processValueMutex);
    return processValue;
}

void setString(const QString& text)
{
    if (QClipboard* clipboard = platformFindBuffer()) {
        clipboard->setText(text, QClipboard::FindBuffer);
        return;
    }
    const std::lock_guard lock(processValueMutex);
    processValue = text;
}

void clear()
{
    if (QClipboard* clipboard = platformFindBuffer()) {
        clipboard->clear(QClipboard::FindBuffer);
        return;
    }
    const std::lock_guard lock(processValueMutex);
    processValue.reset();
}

} // namespace tdr::FindPasteboard
