// tandrel-preview INPUT OUTPUT: the preview of a board file, as a PNG at one pixel per point or a
// one-page PDF of the preview's size, by OUTPUT's extension; or nothing, with an exit code of its
// own for each kind of failure (CommandSupport.h).
#include "CommandSupport.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace tdr::commands;
    static const char* const line = "tandrel-preview INPUT OUTPUT.png|OUTPUT.pdf";
    if (argc != 3)
        return usage(line);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const bool pdf = output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!pdf && !output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return usage(line);
    const std::unique_ptr<QApplication> application = startOffscreenApplication(argv, output);
    return producePicture(QLRequestKindPreview, pdf ? QLRequestOutputPDF : QLRequestOutputBitmap, CGSize{0, 0},
                          QString::fromLocal8Bit(argv[1]), output);
}
