#pragma once
// Settings kept in memory alone, for a settings file of which no copy could be staged (the staging
// folder could not be made, or is full): reads give the file's values, changes are seen for the
// rest of the run, and nothing is ever written, so the user's file stays as it is.
//
// Such a QSettings lives at a path under `nowhereSettingsFolder`, a folder that can never be
// made: Qt opens and creates nothing there and keeps every value it is given in memory. Every
// QSettings at one such path in the process shares its values (Qt's own sharing of a file), so
// what one use changed the next one sees; the values stay for the life of the process.
#include <QByteArray>
#include <QString>

#include <memory>

class QSettings;

namespace tdr {

// Under /dev/null, which is no folder: nothing can ever be opened or made below it.
inline constexpr char nowhereSettingsFolder[] = "/dev/null/tandrel-settings";

// The path under nowhereSettingsFolder that holds the values of the settings file at `realPath`.
QString heldSettingsPath(const QString& realPath);

// A QSettings at `heldPath` (a path under nowhereSettingsFolder) holding the values Qt reads from
// `realBytes`, the settings file's bytes as just read. The first one for a path takes them; a
// later one shares what is held, and when the file's bytes are no longer those the values were
// taken from (another program wrote it), the held values become the new bytes' with what this
// process changed put back over them.
std::unique_ptr<QSettings> settingsHeldInMemory(const QString& heldPath, const QByteArray& realBytes);
// Whether values are held at the path: once a file is held, it is for the rest of the run.
bool hasSettingsHeldInMemory(const QString& heldPath);

} // namespace tdr
