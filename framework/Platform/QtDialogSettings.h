#pragma once
// Qt's own per-user settings, which its dialogs read as they open and write as they go (the file
// dialogs' history, sidebar and last folder in "QtProject.conf"), kept as the program's other
// settings files are (Platform/StagedSettings.h): Qt is pointed at the staging folder for every
// QSettings of the user's scope, so it never opens the user's real file, and the user's file is
// brought in once and written back after each dialog closes and at the end. Every Qt program of
// the user's writes that file: a write back changes in it only the keys our dialogs changed. When
// no copy can be staged, Qt is pointed where nothing can be made, at the user's values held in
// memory, and nothing is written back.
#include <QString>

namespace tdr::QtDialogSettings {

// Points QSettings' user scope (native and INI forms) at the staging folder, brings the user's
// "QtProject.conf" in, and, with an application, writes it back each time a dialog closes. Before
// any dialog is made; only the first call does anything.
void stage();
// Whether stage() has pointed Qt away from the user's settings folder.
bool isStaged();
// Writes "QtProject.conf" back when Qt has changed it since; true when nothing needed writing or it
// was written (a refusal is logged; false too while the values are held in memory).
bool writeBack();
// The user's file, as it was when staged; empty before.
QString realPath();

} // namespace tdr::QtDialogSettings
