#pragma once
// Where the build put the plug-in module and the commands the tests run.
#include <QString>

namespace tdrtest {

QString quickLookPluginPath();
QString thumbnailerPath();
QString previewCommandPath();
QString sourceDirectory();
QString binaryDirectory();

} // namespace tdrtest
