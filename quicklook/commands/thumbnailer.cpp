// tandrel-thumbnailer -s SIZE INPUT OUTPUT: the freedesktop thumbnailer of board files. Writes a
// PNG of the board whose longer side is at most SIZE pixels (never more than one pixel per point),
// or nothing, with an exit code of its own for each kind of failure (CommandSupport.h).
#include "CommandSupport.h"
#include "QuickLookService.h"

#include <QApplication>

#include <cstring>

int main(int argc, char** argv)
{
    using namespace tdr::commands;
    static const char* const line = "tandrel-thumbnailer -s SIZE INPUT OUTPUT";
    if (argc != 5 || std::strcmp(argv[1], "-s") != 0)
        return usage(line);
    bool isNumber = false;
    const int size = QByteArray(argv[2]).toInt(&isNumber);
    if (!isNumber || size < 1 || size > 4096)
        return usage(line);
    const QString output = QString::fromLocal8Bit(argv[4]);
    const std::unique_ptr<QApplication> application = startOffscreenApplication(argv, output);
    // One picture, then the process ends: its board is not taken apart first.
    tdr::setLeavesBoardsToProcessExit(true);
    return producePicture(QLRequestKindThumbnail, QLRequestOutputBitmap, CGSize{double(size), double(size)},
                          QString::fromLocal8Bit(argv[3]), output);
}
