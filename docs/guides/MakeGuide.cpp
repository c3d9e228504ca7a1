// Build step: renders a guide written in Markdown into a PDF file.
//   tandrel_make_guide <input.md> <output.pdf> <title>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    // argc counts the program's own name, so 4 means exactly three arguments; a title with spaces
    // has to be quoted. Wrong usage exits with 2, an unreadable guide with 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: tandrel_make_guide <input.md> <output.pdf> <title>\n");
        return 2;
    }
    // No display is needed to lay out text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads QT_QPA_PLATFORM while this object is constructed, so the variable has to be set
    // before it, and fonts and text layout need the object to exist first.
    QGuiApplication application(argc, argv);
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tandrel_make_guide: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    document.setMarkdown(QString::fromUtf8(input.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("Tandrel"));
    // Set before printing, because the pages are broken to the writer's layout. A4 is 210 by 297
    // mm, so the margins leave a paintable area of 170 by 257 mm.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    document.print(&writer);
    return 0;
}
