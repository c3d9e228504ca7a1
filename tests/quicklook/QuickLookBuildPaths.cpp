/*
 * Fixes the tests' paths at compile time: each macro must be defined as a quoted string literal,
 * since QStringLiteral takes nothing else.
 */
#include "quicklook/QuickLookBuildPaths.h"

namespace tdrtest {

QString quickLookPluginPath() { return QStringLiteral(TANDREL_QUICKLOOK_PLUGIN); }
QString thumbnailerPath() { return QStringLiteral(TANDREL_THUMBNAILER); }
QString previewCommandPath() { return QStringLiteral(TANDREL_PREVIEW); }
QString sourceDirectory() { return QStringLiteral(TANDREL_SOURCE_DIR); }
QString binaryDirectory() { return QStringLiteral(TANDREL_BINARY_DIR); }

} // namespace tdrtest
