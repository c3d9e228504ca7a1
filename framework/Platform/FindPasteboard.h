#pragma once
// The find pasteboard: the one search text the programs of the desktop share. It is the
// clipboard's find buffer where the platform has one (QClipboard::FindBuffer); Linux has none, so
// there it is a value shared by the whole process. Plain text only.
//
// The process value may be used from any thread; the platform's buffer only from the main thread
// of a GUI application.
#include <QString>
#include <optional>

namespace tdr::FindPasteboard {

// The plain text the pasteboard holds; none when it holds no plain text.
std::optional<QString> string();
// Clears the pasteboard and puts `text` on it as its one plain text.
void setString(const QString& text);
// Empties it (no plain text).
void clear();

} // namespace tdr::FindPasteboard
