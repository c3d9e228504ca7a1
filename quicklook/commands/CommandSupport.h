#pragma once
// What the thumbnailer and the preview command share: their limits, their exit codes, and the run
// of one request through the plug-in's entry points, writing the picture only when one was made.
#include "QuickLookHost.h"

#include <QString>

#include <chrono>
#include <memory>

class QApplication;

namespace tdr::commands {

// Each kind of failure has its own code; nothing is written unless the code is success.
enum ExitCode : int {
    success = 0,
    usageError = 2,       // arguments the command does not take
    inputUnreadable = 3,  // no such file, not a file, unreadable, or over maximumInputBytes
    notABoard = 4,        // the file is no board (not XML, another root, refused by the XML layer)
    timedOut = 5,         // the request did not finish within the deadline
    noPicture = 6,        // no picture could be made (too large for a bitmap, a board of more notes or a longer
                          // text than a picture is made of, or cancelled)
    outputUnwritable = 7, // the picture could not be written
};

// A board file larger than this is not read.
inline constexpr qint64 maximumInputBytes = qint64(64) << 20;
// The address space the process may take (not under sanitizers, which reserve far more).
inline constexpr quint64 addressSpaceLimitBytes = quint64(4) << 30;
// A request still running after this is cancelled and the command ends without output.
inline constexpr std::chrono::seconds deadline{20};

// Starts a command: limits the process's address space, gives it the runtime and cache folders
// its environment lacks (ProcessFolders.h; beside `outputPath` at worst), then makes the offscreen
// QApplication named "Tandrel" that the canvas needs (no display is used).
std::unique_ptr<QApplication> startOffscreenApplication(char** argv, const QString& outputPath);

// The request for the board at `input`, through the module's entry points; on success the
// picture's bytes replace `output` atomically. Starts the deadline. Needs the QApplication.
int producePicture(QLRequestKind kind, QLRequestOutput output, CGSize maximumSize, const QString& input,
                   const QString& outputPath);

// Prints the usage line to standard error and answers usageError.
int usage(const char* line);

} // namespace tdr::commands
