#pragma once
// Cleaning a proposed file name or path so it can be written under chosen compatibility rules.
#include <QFlags>
#include <QString>

namespace tdr {

enum class FilenameCompatibilityOption : int {
    extensive = 1, // the wider set of invalid characters, and no trailing spaces or dots
    unhidden = 2,  // no leading dot
    dropbox = 4,   // no characters beyond the Basic Multilingual Plane
    all = 5,       // extensive and dropbox; not unhidden
};
Q_DECLARE_FLAGS(FilenameCompatibility, FilenameCompatibilityOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilenameCompatibility)

// Without options: the text with every ":", "/" and NUL removed.
// With options: the text is a path and only the base name of its last component is cleaned
// (directories and the extension stay as written, except that NUL never stays); an empty base name
// becomes "Untitled" (localised). Characters are only ever removed, never replaced.
// Either way the last component is never "." or "..": such a name becomes "Untitled", so a name
// taken from a document can never point at a directory.
QString removingInvalidFilenameCharacters(const QString& text, FilenameCompatibility options = {});

// The extension of a path's last component, split by the same rule as the cleaning above: the
// text after its last dot, unless that dot is one of the name's leading dots or its last
// character. Empty when there is none.
QString pathExtension(const QString& path);
// The path without that extension and its dot; unchanged when it has none.
QString deletingPathExtension(const QString& path);

} // namespace tdr
