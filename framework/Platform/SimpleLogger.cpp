/*
 * Sends log lines to Qt's logging categories according to the source file of the caller. The
 * logging methods put their prefix before the message and pass it, with the call site taken as a
 * default argument, to write, which asks SimpleLogger::category for the category and emits through
 * a QMessageLogger carrying that site. The category comes from a table of folder paths searched in
 * order, so the order of the table decides which subsystem a file belongs to.
 */
#include "Platform/SimpleLogger.h"

#include <QLoggingCategory>

#include <cstring>

namespace tdr {

namespace {

// Informational lines are off unless a rule turns them on; warnings and errors are on.
Q_LOGGING_CATEGORY(generalLog, "tandrel", QtWarningMsg)
Q_LOGGING_CATEGORY(foundationLog, "tandrel.foundation", QtWarningMsg)
Q_LOGGING_CATEGORY(modelLog, "tandrel.model", QtWarningMsg)
Q_LOGGING_CATEGORY(documentLog, "tandrel.document", QtWarningMsg)
Q_LOGGING_CATEGORY(preferencesLog, "tandrel.preferences", QtWarningMsg)
Q_LOGGING_CATEGORY(canvasLog, "tandrel.canvas", QtWarningMsg)
Q_LOGGING_CATEGORY(editorLog, "tandrel.editor", QtWarningMsg)
Q_LOGGING_CATEGORY(findLog, "tandrel.find", QtWarningMsg)
Q_LOGGING_CATEGORY(coordinatorLog, "tandrel.coordinator", QtWarningMsg)
Q_LOGGING_CATEGORY(appLog, "tandrel.app", QtWarningMsg)
Q_LOGGING_CATEGORY(previewLog, "tandrel.preview", QtWarningMsg)

struct Subsystem {
    const char* folder;
    // Q_LOGGING_CATEGORY defines a function, not an object, so the table keeps its address and
    // calls it for the category.
    const QLoggingCategory& (*category)();
};

// Most specific folder first. The paths are the compiler's (absolute, or relative to the build).
const Subsystem subsystems[] = {
    {"framework/Classes/Models/", modelLog},
    {"framework/Classes/DataManager/", documentLog},
    {"framework/Classes/Preferences/", preferencesLog},
    {"framework/Classes/Views/TDRNoteEditor/", editorLog},
    {"framework/Classes/Views/FindPanel/", findLog},
    {"framework/Classes/Views/", canvasLog},
    {"framework/Classes/", coordinatorLog},
    {"framework/", foundationLog},
    {"quicklook/", previewLog},
    {"app/", appLog},
};

enum class Level { info, warning, error };

void write(Level level, const QString& line, const SimpleLogger::Where& where)
{
    const QLoggingCategory& category = SimpleLogger::category(where.file_name());
    const QMessageLogger output(where.file_name(), int(where.line()), where.function_name(), category.categoryName());
    switch (level) {
    case Level::info:
        output.info(category).noquote() << line;
        break;
    case Level::warning:
        output.warning(category).noquote() << line;
        break;
    case Level::error:
        output.critical(category).noquote() << line;
        break;
    }
}

} // namespace

const QLoggingCategory& SimpleLogger::category(const char* sourceFile)
{
    if (sourceFile) {
        for (const Subsystem& subsystem : subsystems) {
            // A match anywhere in the path counts, so absolute and relative paths both work. A
            // file under framework/Classes/Views/FindPanel/ also contains three later entries, and
            // gets findLog because that entry comes first.
            if (std::strstr(sourceFile, subsystem.folder))
                return subsystem.category();
        }
    }
    return generalLog();
}

void SimpleLogger::error(const QString& message, Where where) const
{
    write(Level::error, QStringLiteral("Error: ") + message, where);
}
void SimpleLogger::warning(const QString& message, Where where) const
{
    write(Level::warning, QStringLiteral("Warning: ") + message, where);
}
void SimpleLogger::info(Where where) const { write(Level::info, QStringLiteral("Flag"), where); }
void SimpleLogger::info(const QString& message, Where where) const
{
    write(Level::info, QStringLiteral("Info: ") + message, where);
}
void SimpleLogger::critical(const QString& message, Where where) const
{
    // Goes out at the same level as error(), so only the prefix tells the two apart.
    write(Level::error, QStringLiteral("Critical: ") + message, where);
}

} // namespace tdr
